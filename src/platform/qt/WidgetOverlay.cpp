// The overlay as translucent Qt windows, one per display it covers: the portable implementation.
#include "platform/qt/WidgetOverlay.h"

#include "core/Rect.h"
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QPainter>

namespace duskwell::platform {

// A tool window with no frame, kept on top, letting clicks through and taking no focus; on X11 it
// also bypasses the window manager.
TintWidget::TintWidget()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                           Qt::X11BypassWindowManagerHint)
{
    // The translucent background lets the tint's alpha show the desktop under it, and showing
    // without activating leaves the user's focused window alone.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Duskwell tint"));
}

void TintWidget::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void TintWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces each pixel with the tint, alpha included, instead of blending it over
    // the last frame, so a fainter tint after a stronger one really gets fainter.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), m_tint);
}

int WidgetOverlay::Create(int left, int top, int width, int height)
{
    // An empty request makes nothing and leaves m_made false, so a later coverDisplays() does
    // nothing either.
    if (width <= 0 || height <= 0)
        return 1;
    // Only the parts on a real display get a window: the layer's look is the same, and its
    // memory stays bounded by the displays instead of the requested bounds.
    std::vector<Rect> displays;
    for (const Display& d : m_screens.displays())
        displays.push_back({d.left, d.top, d.width, d.height});
    for (const Rect& part : visibleParts({left, top, width, height}, displays))
        addPart(part);
    setSize(width, height);
    m_made = true;
    return 0;
}

void WidgetOverlay::addPart(const Rect& part)
{
    auto widget = std::make_unique<TintWidget>();
    widget->setGeometry(part.left, part.top, part.width, part.height);
    // A new part starts with the last flushed tint, so windows rebuilt after a display change keep
    // the colour without another Flush.
    widget->setTint(m_tint);
    // A part added while the overlay is shown appears and rises at once; otherwise it waits for
    // Show().
    if (m_shown) {
        widget->show();
        widget->raise();
    }
    m_parts.push_back(std::move(widget));
}

// Does nothing before a successful Create. After one, it drops the old windows and covers each
// display whole, no longer clipped to the bounds Create was given.
void WidgetOverlay::coverDisplays()
{
    if (!m_made)
        return;
    m_parts.clear();
    for (const Display& d : m_screens.displays())
        addPart({d.left, d.top, d.width, d.height});
}

void WidgetOverlay::Show()
{
    m_shown = true;
    for (auto& part : m_parts) {
        part->show();
        part->raise();
    }
}

void WidgetOverlay::Hide()
{
    m_shown = false;
    for (auto& part : m_parts)
        part->hide();
}

void WidgetOverlay::Flush()
{
    const Rgba c = colour();
    // fromRgbF takes each component as a fraction from 0 to 1.
    m_tint = QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                              static_cast<float>(c.blue), static_cast<float>(c.alpha));
    // setTint only schedules a repaint, so the new colour reaches the screen on the next paint
    // event.
    for (auto& part : m_parts)
        part->setTint(m_tint);
}

} // namespace duskwell::platform
