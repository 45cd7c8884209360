// The overlay as translucent Qt windows, one per display it covers: the portable implementation.
#include "platform/qt/WidgetOverlay.h"

#include "core/Rect.h"
#include "platform/Screens.h"

#include <QGuiApplication>
#include <QPainter>

namespace duskwell::platform {

TintWidget::TintWidget()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                           Qt::X11BypassWindowManagerHint)
{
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
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), m_tint);
}

int WidgetOverlay::Create(int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1;
    // Only the parts on a real display get a window: the layer's look is the same, and its
    // memory stays bounded by the displays instead of the requested bounds.
    std::vector<Rect> displays;
    for (const Display& d : m_screens.displays())
        displays.push_back({d.left, d.top, d.width, d.height});
    for (const Rect& part : visibleParts({left, top, width, height}, displays)) {
        auto widget = std::make_unique<TintWidget>();
        widget->setGeometry(part.left, part.top, part.width, part.height);
        m_parts.push_back(std::move(widget));
    }
    setSize(width, height);
    return 0;
}

void WidgetOverlay::Show()
{
    for (auto& part : m_parts) {
        part->show();
        part->raise();
    }
}

void WidgetOverlay::Hide()
{
    for (auto& part : m_parts)
        part->hide();
}

void WidgetOverlay::Flush()
{
    const Rgba c = colour();
    const QColor tint = QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                                         static_cast<float>(c.blue), static_cast<float>(c.alpha));
    for (auto& part : m_parts)
        part->setTint(tint);
}

} // namespace duskwell::platform
