// The colour a uniformly tinted layer ends up with after clear and fill operations.
#include "platform/uniformLayer.h"

#include <algorithm>

namespace duskwell {

void UniformLayer::resize(int width, int height)
{
    m_width = width;
    m_height = height;
}

bool UniformLayer::coversAll(const platform::OverlayRect& rect) const
{
    // Counts as the whole layer only if the rectangle reaches every edge; on a 1920x1080 layer, a
    // rectangle at 0,0 that is 1919 wide fails.
    return rect.left <= 0 && rect.top <= 0 && rect.left + rect.width >= m_width &&
           rect.top + rect.height >= m_height;
}

void UniformLayer::clearRect(const platform::OverlayRect& rect)
{
    if (coversAll(rect))
        m_colour = {};
}

void UniformLayer::setFillColor(double red, double green, double blue, double alpha)
{
    m_fill = {std::clamp(red, 0.0, 1.0), std::clamp(green, 0.0, 1.0), std::clamp(blue, 0.0, 1.0),
              std::clamp(alpha, 0.0, 1.0)};
}

void UniformLayer::fillRect(const platform::OverlayRect& rect)
{
    if (!coversAll(rect))
        return;
    // Source-over alpha: a 0.5 fill over a 0.5 colour gives 0.5 + 0.5 * 0.5 = 0.75.
    const double a = m_fill.alpha + m_colour.alpha * (1 - m_fill.alpha);
    // Both colours are fully transparent, and dividing by a would be by zero.
    if (a <= 0) {
        m_colour = {};
        return;
    }
    auto mix = [&](double src, double dst) {
        // Weights each colour by its share of a, then divides by a so the result stays straight.
        return (src * m_fill.alpha + dst * m_colour.alpha * (1 - m_fill.alpha)) / a;
    };
    m_colour = {mix(m_fill.red, m_colour.red), mix(m_fill.green, m_colour.green),
                mix(m_fill.blue, m_colour.blue), a};
}

} // namespace duskwell
