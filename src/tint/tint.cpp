// Tint arithmetic: which colour a tint name stands for, and the fill colour it is drawn with.
#include "tint/tint.h"

#include "core/text.h"

namespace duskwell {

// Scans the rows in menu order and returns the first match, so the result is always a valid index
// into kTintNames.
std::optional<int> tintIndex(std::string_view name)
{
    for (std::size_t i = 0; i < kTintNames.size(); ++i) {
        if (equalsIgnoreCase(name, kTintNames[i]))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

bool isNoTint(std::string_view name)
{
    // An unknown name gives nullopt, which compares unequal to kNoTintRow, so only the "No Tint"
    // row counts here.
    return tintIndex(name) == kNoTintRow;
}

std::optional<Color> tintColor(std::string_view menuText, Color customColor)
{
    // Colours for the first four rows, in kTintNames order; "My Tint" (row 4) falls past this
    // array and takes the custom colour.
    static constexpr std::array<Color, 4> kFixed = {RGB(127, 127, 127), RGB(0, 0, 127),
                                                    RGB(127, 127, 0), RGB(127, 0, 0)};
    const auto index = tintIndex(menuText);
    if (!index || *index == kNoTintRow)
        return std::nullopt;
    return *index < static_cast<int>(kFixed.size()) ? kFixed[*index] : customColor;
}

FillColor fillColor(Color c, int darkness)
{
    // E.g. RGB(127, 0, 0) at darkness 85 gives about {0.498, 0, 0, 0.333}.
    return {redOf(c) / 255.0, greenOf(c) / 255.0, blueOf(c) / 255.0, darkness / 255.0};
}

} // namespace duskwell
