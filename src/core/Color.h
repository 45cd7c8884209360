// The packed 24-bit colour value shared by the tint engine, the panel and the settings file.
#pragma once

#include <algorithm>
#include <cstdint>

namespace duskwell {

// Red in bits 16 to 23, green in bits 8 to 15, blue in bits 0 to 7.
using Color = std::uint32_t;

// Components outside 0..255 are clamped, so every input gives a valid colour.
constexpr Color RGB(int red, int green, int blue)
{
    auto byte = [](int v) { return static_cast<Color>(std::clamp(v, 0, 255)); };
    return (byte(red) << 16) | (byte(green) << 8) | byte(blue);
}

constexpr int redOf(Color c)
{
    return static_cast<int>((c >> 16) & 0xFFu);
}
constexpr int greenOf(Color c)
{
    return static_cast<int>((c >> 8) & 0xFFu);
}
constexpr int blueOf(Color c)
{
    return static_cast<int>(c & 0xFFu);
}

} // namespace duskwell
