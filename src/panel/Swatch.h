// The custom-tint swatch of the control panel.
#pragma once

#include "core/Color.h"

#include <QFrame>

namespace duskwell {

// The custom-tint swatch: a filled square with a one-pixel black border that reports clicks.
class Swatch : public QFrame {
    Q_OBJECT
public:
    explicit Swatch(QWidget* parent = nullptr);
    void setFillColor(Color colour);
    Color fillColor() const { return m_fill; }

signals:
    void mouseDown();
    void mouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Color m_fill = RGB(255, 255, 255);
    bool m_pressed = false;
};

} // namespace duskwell
