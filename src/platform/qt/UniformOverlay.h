// The drawing calls shared by overlays whose layer is one colour: they only track that colour.
#pragma once

#include "platform/OverlayWindow.h"
#include "platform/uniformLayer.h"

namespace duskwell::platform {

// Width and height are the overlay's requested size, which the drawing rectangle is made from;
// the implementation's windows may cover less of it. Flush() puts colour() on the screen.
class UniformOverlay : public OverlayWindow {
public:
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void ClearRect(const OverlayRect& rect) override { m_layer.clearRect(rect); }
    void SetRGBFillColor(double red, double green, double blue, double alpha) override
    {
        m_layer.setFillColor(red, green, blue, alpha);
    }
    void FillRect(const OverlayRect& rect) override { m_layer.fillRect(rect); }

protected:
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
        m_layer.resize(width, height);
    }
    // What the next flush puts on the screen.
    Rgba colour() const { return m_layer.colour(); }

private:
    int m_width = 0, m_height = 0;
    UniformLayer m_layer;
};

} // namespace duskwell::platform
