// Check boxes and radio buttons a user can see and hit.
#include "ui/ClearIndicator.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace duskwell {

namespace {

double luminance(const QColor& c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mix(const QColor& from, const QColor& to, double part)
{
    return QColor::fromRgbF(
        static_cast<float>(from.redF() + (to.redF() - from.redF()) * part),
        static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * part),
        static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * part));
}

// The application's style, with the indicators' size and outline made plain. Made without a base
// so it draws with whichever style the application has.
class IndicatorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight: {
            // The style's 14 px suit the usual 12 px font (9 pt); a larger font gets a box as
            // much larger.
            const QFont font = widget ? widget->font() : QFont();
            return std::max(base,
                            static_cast<int>(std::lround(QFontInfo(font).pixelSize() * 14 / 12.0)));
        }
        default:
            return base;
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
            return;
        // Over the style's own edge, so its look stays and only the outline gains contrast.
        const qreal width = std::max(1.0, option->rect.width() / 14.0);
        const QRectF box =
            QRectF(option->rect).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        QColor colour = outlineColor(option->palette);
        if (!(option->state & State_Enabled))
            colour = mix(option->palette.color(QPalette::Window), colour, 0.6);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, element == PE_IndicatorRadioButton);
        painter->setPen(QPen(colour, width));
        painter->setBrush(Qt::NoBrush);
        if (element == PE_IndicatorRadioButton)
            painter->drawEllipse(box);
        else
            painter->drawRect(box);
        painter->restore();
    }
};

class ClickThrough : public QObject {
public:
    ClickThrough(QLabel* label, QAbstractButton* button) : QObject(label), m_button(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = static_cast<QLabel*>(watched);
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Released off the label, the press is abandoned, as on a button.
            if (mouse->button() == Qt::LeftButton &&
                label->rect().contains(mouse->position().toPoint()) && m_button &&
                m_button->isEnabled()) {
                if (m_button->focusPolicy() & Qt::ClickFocus)
                    m_button->setFocus(Qt::MouseFocusReason);
                m_button->click();
            }
            return mouse->button() == Qt::LeftButton;
        }
        return false;
    }

private:
    // The label may outlive its button while the window is taken down.
    QPointer<QAbstractButton> m_button;
};

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor outlineColor(const QPalette& palette, double ratio)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // The lightest step towards the window that still stands out; the text itself if none does.
    for (int step = 20; step > 0; --step) {
        const QColor candidate = mix(text, window, step / 20.0);
        if (contrastRatio(candidate, window) >= ratio)
            return candidate;
    }
    return text;
}

void makeIndicatorClear(QAbstractButton* button)
{
    auto* style = new IndicatorStyle;
    style->setParent(button);
    button->setStyle(style);
}

void clickThrough(QLabel* label, QAbstractButton* button)
{
    label->installEventFilter(new ClickThrough(label, button));
}

} // namespace duskwell
