// The overlay as translucent Qt windows, one per display it covers: the portable implementation.
#pragma once

#include "core/Rect.h"
#include "platform/qt/UniformOverlay.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <vector>

namespace duskwell::platform {

// One frameless, click-through, always-on-top window filled with a single colour.
class TintWidget : public QWidget {
public:
    TintWidget();
    void setTint(const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint = Qt::transparent;
};

class Screens;

class WidgetOverlay : public UniformOverlay {
public:
    // screens must outlive the overlay.
    explicit WidgetOverlay(Screens& screens) : m_screens(screens) {}

    int Create(int left, int top, int width, int height) override;
    void Show() override;
    void Hide() override;
    void Flush() override;
    void coverDisplays() override;

private:
    void addPart(const Rect& part);

    Screens& m_screens;
    std::vector<std::unique_ptr<TintWidget>> m_parts;
    bool m_made = false;
    bool m_shown = false;
    QColor m_tint = Qt::transparent;
};

} // namespace duskwell::platform
