// Tint arithmetic: which colour a tint name stands for, and the fill colour it is drawn with.
#pragma once

#include "core/Color.h"

#include <array>
#include <optional>
#include <string_view>

namespace duskwell {

// The tint menu's rows, in the order the menu shows them and the renderer tests them. The last,
// "No Tint", lays no layer at all: the screen shows only the warmth. It comes after the first five
// so their rows keep their places; a settings file naming it is read by an older version as a
// name it does not know (no row selected, the name kept and written back).
inline constexpr std::array<std::string_view, 6> kTintNames = {"Gray", "Blue",    "Yellow",
                                                               "Pink", "My Tint", "No Tint"};
inline constexpr int kNoTintRow = 5;

// Whether the text names the "No Tint" row, ignoring case.
bool isNoTint(std::string_view name);

// Index of the first tint row whose name equals the text, ignoring case.
std::optional<int> tintIndex(std::string_view name);

// Colour of the first row matching the menu text; "My Tint" gives the custom colour, "No Tint"
// none (nothing is drawn).
std::optional<Color> tintColor(std::string_view menuText, Color customColor);

struct FillColor {
    double red = 0, green = 0, blue = 0, alpha = 0; // 0..1, alpha not clamped
};

// Components from the colour's bits; alpha is darkness / 255, unclamped.
FillColor fillColor(Color c, int darkness);

} // namespace duskwell
