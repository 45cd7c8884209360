// Help: the help window: the fixed help text in a read-only area, with a menu bar of its own.
#pragma once

#include "platform/Platform.h"

#include <QMainWindow>
#include <QMetaObject>

#include <functional>
#include <vector>

class QTextEdit;

namespace duskwell {

class Help : public QMainWindow {
    Q_OBJECT
public:
    // The open help window or, when none is open, a new one, shown. quit ends the program the
    // way closing the control panel does, so the settings are saved.
    static Help* instance(const platform::Platform& platform, std::function<void()> quit);
    // The open help window, or null; never opens one.
    static Help* openInstance();
    // Closes the help window if one is open; used when the control panel is restored.
    static void closeInstance();

    QTextEdit* TextArea1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Help(const platform::Platform& platform, std::function<void()> quit);
    ~Help() override;

    void CreateControls();
    void AddMenuHandlers();
    void releaseMenuBar();

    platform::Platform m_platform;
    std::function<void()> m_quit;
    std::vector<QMetaObject::Connection> m_menuHandlers;
};

} // namespace duskwell
