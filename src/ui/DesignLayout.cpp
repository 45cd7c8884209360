// Keeps a window's drawn arrangement of controls, scaled up as a whole when a larger font needs it.
#include "ui/DesignLayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace duskwell {

DesignLayout::DesignLayout(QWidget* parent, QSize designSize)
    : QLayout(parent), m_design(designSize)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

DesignLayout::~DesignLayout()
{
    for (const Entry& entry : m_entries)
        delete entry.item;
}

void DesignLayout::addWidget(QWidget* widget, QRect design, Need need)
{
    addChildWidget(widget);
    m_entries.push_back({new QWidgetItem(widget), design, std::move(need)});
    invalidate();
}

void DesignLayout::addItem(QLayoutItem* item)
{
    // Only addWidget() knows where a widget belongs; anything else keeps its own geometry.
    m_entries.push_back({item, item->geometry(), {}});
}

int DesignLayout::count() const
{
    return static_cast<int>(m_entries.size());
}

QLayoutItem* DesignLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem* DesignLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem* item = m_entries[index].item;
    m_entries.removeAt(index);
    return item;
}

qreal DesignLayout::scale() const
{
    qreal factor = 1.0;
    for (const Entry& entry : m_entries) {
        QWidget* widget = entry.item->widget();
        if (!entry.need || !widget || entry.design.isEmpty())
            continue;
        const QSize need = entry.need(*widget);
        factor = std::max({factor, qreal(need.width()) / entry.design.width(),
                           qreal(need.height()) / entry.design.height()});
    }
    return factor;
}

bool DesignLayout::fits(const QList<QWidget*>& widgets) const
{
    for (const Entry& entry : m_entries) {
        QWidget* widget = entry.item->widget();
        if (entry.need && widgets.contains(widget)) {
            const QSize need = entry.need(*widget);
            if (need.width() > entry.design.width() || need.height() > entry.design.height())
                return false;
        }
    }
    return true;
}

void DesignLayout::condense(const QList<QWidget*>& widgets, qreal limit)
{
    if (fits(widgets))
        return;
    QList<QFont> fonts;
    for (QWidget* widget : widgets)
        fonts.push_back(widget->font());
    // In small steps, all together, so the group keeps one size; past the limit the text would be
    // too small to read, and the window grows instead.
    for (qreal factor = 0.98; factor >= limit; factor -= 0.02) {
        for (qsizetype i = 0; i < widgets.size(); ++i) {
            QFont font = fonts[i];
            if (font.pixelSize() > 0)
                font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor)));
            else
                font.setPointSizeF(font.pointSizeF() * factor);
            widgets[i]->setFont(font);
        }
        if (fits(widgets))
            return;
    }
    for (qsizetype i = 0; i < widgets.size(); ++i)
        widgets[i]->setFont(fonts[i]);
}

QRect DesignLayout::scaled(const QRect& design, qreal factor) const
{
    if (factor == 1.0)
        return design;
    // Edges are scaled, not sizes, so neighbours that touched in the drawing still touch.
    auto at = [factor](int v) { return static_cast<int>(std::ceil(v * factor)); };
    const int left = at(design.left()), top = at(design.top());
    return {left, top, at(design.left() + design.width()) - left,
            at(design.top() + design.height()) - top};
}

QSize DesignLayout::sizeHint() const
{
    const qreal factor = scale();
    return {static_cast<int>(std::ceil(m_design.width() * factor)),
            static_cast<int>(std::ceil(m_design.height() * factor))};
}

QSize DesignLayout::minimumSize() const
{
    return sizeHint();
}

QSize DesignLayout::maximumSize() const
{
    return sizeHint();
}

void DesignLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const qreal factor = scale();
    for (const Entry& entry : m_entries) {
        // Straight onto the widget: the drawing's rectangle is kept even where a widget's size
        // policy would narrow it to its own hint.
        if (QWidget* widget = entry.item->widget())
            widget->setGeometry(scaled(entry.design, factor).translated(rect.topLeft()));
    }
}

int DesignLayout::followingFont(int designPixels, const QFont& font)
{
    const int pixels = QFontInfo(font).pixelSize();
    return std::max(designPixels, static_cast<int>(std::lround(designPixels * pixels / 12.0)));
}

QSize DesignLayout::textNeed(const QWidget& widget, const QString& text, int padWidth,
                             int padHeight)
{
    const QFontMetrics metrics = widget.fontMetrics();
    const QRect box =
        metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text);
    return {box.width() + padWidth, std::max(box.height(), metrics.height()) + padHeight};
}

DesignLayout::Need DesignLayout::labelNeed()
{
    return [](const QWidget& widget) {
        const auto& label = static_cast<const QLabel&>(widget);
        return textNeed(label, label.text(), 0, 0);
    };
}

DesignLayout::Need DesignLayout::buttonNeed()
{
    return [](const QWidget& widget) {
        const auto& button = static_cast<const QAbstractButton&>(widget);
        // Room for the button's own frame and padding on both sides.
        return textNeed(button, button.text(), 12, 4);
    };
}

DesignLayout::Need DesignLayout::comboNeed()
{
    return [](const QWidget& widget) {
        const auto& combo = static_cast<const QComboBox&>(widget);
        int widest = 0;
        for (int row = 0; row < combo.count(); ++row)
            widest = std::max(widest, combo.fontMetrics().horizontalAdvance(combo.itemText(row)));
        // The style's full hint for the width (frame, padding and arrow); for the height only the
        // text and the frame, as the drawing gave the menu a slimmer height than styles ask for.
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        const QSize full = combo.style()->sizeFromContents(
            QStyle::CT_ComboBox, &option, QSize(widest, combo.fontMetrics().height()), &combo);
        return QSize(full.width(), combo.fontMetrics().height() + 4);
    };
}

} // namespace duskwell
