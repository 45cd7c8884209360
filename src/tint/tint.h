// Tint arithmetic: which colour a tint name stands for, and the fill colour it is drawn with.
#pragma once

#include "core/Color.h"

#include <array>
#include <optional>
#include <string_view>

namespace duskwell {

// The tint menu's rows, in the order the menu shows them and the renderer tests them.
inline constexpr std::array<std::string_view, 5> kTintNames = {"Gray", "Blue", "Yellow", "Pink",
                                                               "My Tint"};

// Index of the first tint row whose name equals the text, ignoring case.
std::optional<int> tintIndex(std::string_view name);

// Colour of the first row matching the menu text; "My Tint" gives the custom colour.
std::optional<Color> tintColor(std::string_view menuText, Color customColor);

struct FillColor {
    double red = 0, green = 0, blue = 0, alpha = 0; // 0..1, alpha not clamped
};

// Components from the colour's bits; alpha is darkness / 255, unclamped.
FillColor fillColor(Color c, int darkness);

} // namespace duskwell
