// The overlay as translucent Qt windows, one per display it covers: the portable implementation.
#pragma once

#include "platform/OverlayWindow.h"
#include "tint/uniformLayer.h"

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

class WidgetOverlay : public OverlayWindow {
public:
    int Create(int left, int top, int width, int height) override;
    void Show() override;
    void Hide() override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void ClearRect(const OverlayRect& rect) override;
    void SetRGBFillColor(double red, double green, double blue, double alpha) override;
    void FillRect(const OverlayRect& rect) override;
    void Flush() override;

private:
    std::vector<std::unique_ptr<TintWidget>> m_parts;
    int m_width = 0, m_height = 0;
    UniformLayer m_layer; // what the next flush puts on the screen
};

} // namespace duskwell::platform
