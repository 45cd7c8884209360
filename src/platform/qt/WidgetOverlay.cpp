// The overlay as translucent Qt windows, one per display it covers: the portable implementation.
#include "platform/qt/WidgetOverlay.h"

#include "tint/geometry.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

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
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        displays.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    for (const Rect& part : visibleParts({left, top, width, height}, displays)) {
        auto widget = std::make_unique<TintWidget>();
        widget->setGeometry(part.left, part.top, part.width, part.height);
        m_parts.push_back(std::move(widget));
    }
    m_width = width;
    m_height = height;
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

bool WidgetOverlay::coversAll(const OverlayRect& rect) const
{
    return rect.left <= 0 && rect.top <= 0 && rect.left + rect.width >= m_width &&
           rect.top + rect.height >= m_height;
}

void WidgetOverlay::ClearRect(const OverlayRect& rect)
{
    if (coversAll(rect))
        m_pending = Qt::transparent;
}

void WidgetOverlay::SetRGBFillColor(double red, double green, double blue, double alpha)
{
    m_fill = QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                              static_cast<float>(blue), static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

void WidgetOverlay::FillRect(const OverlayRect& rect)
{
    if (!coversAll(rect))
        return;
    // Source-over onto what is already pending, as painting a translucent colour would.
    const double a = m_fill.alphaF() + m_pending.alphaF() * (1 - m_fill.alphaF());
    if (a <= 0) {
        m_pending = Qt::transparent;
        return;
    }
    auto mix = [&](double src, double dst) {
        return (src * m_fill.alphaF() + dst * m_pending.alphaF() * (1 - m_fill.alphaF())) / a;
    };
    m_pending = QColor::fromRgbF(static_cast<float>(mix(m_fill.redF(), m_pending.redF())),
                                 static_cast<float>(mix(m_fill.greenF(), m_pending.greenF())),
                                 static_cast<float>(mix(m_fill.blueF(), m_pending.blueF())),
                                 static_cast<float>(a));
}

void WidgetOverlay::Flush()
{
    for (auto& part : m_parts)
        part->setTint(m_pending);
}

} // namespace duskwell::platform
