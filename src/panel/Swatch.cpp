// The custom-tint swatch: a filled square with a one-pixel black border that reports clicks.
#include "panel/Swatch.h"

#include <QPainter>

namespace duskwell {

namespace {

QColor toQColor(Color c)
{
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

} // namespace

Swatch::Swatch(QWidget* parent) : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Swatch::setFillColor(Color colour)
{
    m_fill = colour;
    update();
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_fill));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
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

} // namespace duskwell
