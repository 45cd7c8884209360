// The displays as Qt reports them.
#pragma once

#include "platform/Screens.h"

#include <QObject>
#include <QTimer>

#include <vector>

class QScreen;

namespace duskwell::platform {

class QtScreens : public Screens {
public:
    // Call after the QGuiApplication exists.
    QtScreens();

    std::vector<Display> displays() const override;
    void onChange(std::function<void()> changed) override;

private:
    void watch(QScreen* screen);

    QObject m_context; // the connections end with the screens
    QTimer m_settle;   // one call for Qt's several signals about one change
    std::vector<std::function<void()>> m_listeners;
};

} // namespace duskwell::platform
