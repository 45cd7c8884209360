// The custom-tint swatch: a filled square with a one-pixel border that reports clicks.
#include "panel/Swatch.h"

#include <QKeyEvent>
#include <QPainter>

namespace duskwell {

namespace {

QColor toQColor(Color c)
{
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

} // namespace

Swatch::Swatch(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("My Tint"));
    // A screen reader's press arrives as a click.
    connect(this, &QAbstractButton::clicked, this, [this] { emit activated(false); });
    setFillColor(m_fill);
}

void Swatch::setFillColor(Color colour)
{
    m_fill = colour;
    setAccessibleDescription(QStringLiteral("Red %1, green %2, blue %3")
                                 .arg(redOf(colour))
                                 .arg(greenOf(colour))
                                 .arg(blueOf(colour)));
    update();
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_fill));
    // The border in the text colour stands out on the window in light and dark themes alike.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        // Focus shows as a ring in the theme's highlight inside the border.
        QPen ring(palette().color(QPalette::Highlight), 2);
        painter.setPen(ring);
        painter.drawRect(rect().adjusted(2, 2, -2, -2));
    }
}

void Swatch::mousePressEvent(QMouseEvent*)
{
    m_pressed = true;
    emit mouseDown();
}

void Swatch::mouseReleaseEvent(QMouseEvent*)
{
    // A release only counts after a press that the swatch accepted.
    if (!m_pressed)
        return;
    m_pressed = false;
    emit mouseUp();
}

void Swatch::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            emit activated(event->modifiers().testFlag(Qt::ShiftModifier));
        event->accept();
        return;
    default:
        // Tab, arrows and the rest move focus or go to the window as for any control.
        QWidget::keyPressEvent(event);
    }
}

void Swatch::keyReleaseEvent(QKeyEvent* event)
{
    // The button's own Space handling would click a second time.
    QWidget::keyReleaseEvent(event);
}

} // namespace duskwell
