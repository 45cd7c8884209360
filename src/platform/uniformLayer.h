// The colour a uniformly tinted layer ends up with after clear and fill operations.
#pragma once

#include "platform/OverlayWindow.h"

namespace duskwell {

// A colour with straight (not premultiplied) components, each 0 to 1.
struct Rgba {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

// The tint layer is one colour all over, so an overlay needs to know only that colour, never an
// image: clearing or filling the whole layer changes it, and rectangles that leave part of the
// layer out are ignored (the program never draws one).
class UniformLayer {
public:
    void resize(int width, int height);
    void clearRect(const platform::OverlayRect& rect);
    // Components and alpha are clamped to 0..1.
    void setFillColor(double red, double green, double blue, double alpha);
    // Paints the fill colour over the current colour (source over), as a translucent fill does.
    void fillRect(const platform::OverlayRect& rect);
    Rgba colour() const { return m_colour; }

private:
    bool coversAll(const platform::OverlayRect& rect) const;

    int m_width = 0, m_height = 0;
    Rgba m_fill;
    Rgba m_colour;
};

} // namespace duskwell
