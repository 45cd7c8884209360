// The custom-tint swatch of the control panel.
#pragma once

#include "core/Color.h"

#include <QAbstractButton>

namespace duskwell {

// The custom-tint swatch: a filled square with a one-pixel border that reports clicks. A button
// to the keyboard and to screen readers: it takes focus, Space or Return activates it and
// Shift+Return asks for the original tint back.
class Swatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Swatch(QWidget* parent = nullptr);
    void setFillColor(Color colour);
    Color fillColor() const { return m_fill; }
    QSize sizeHint() const override { return {22, 22}; }

signals:
    void mouseDown();
    void mouseUp();
    // From a key or a screen reader's press; restoreDefault for Shift+Return or Shift+Space.
    void activated(bool restoreDefault);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    Color m_fill = RGB(255, 255, 255);
    bool m_pressed = false;
};

} // namespace duskwell
