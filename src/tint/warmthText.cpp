// What the menus and notes say of warmth: the steps' names and why it cannot show, pure so every
// wording is checked without a display.
#include "tint/warmthText.h"

#include <algorithm>

namespace duskwell {

std::string warmthMenuText(int kelvin)
{
    // kWarmthStepNames has the same order as kWarmthSteps, so the found step's offset picks its
    // name; only an exact kelvin match counts as a step.
    const auto step = std::find(kWarmthSteps.begin(), kWarmthSteps.end(), kelvin);
    const std::string number = std::to_string(kelvin) + " K";
    if (step == kWarmthSteps.end())
        return number;
    return std::string(kWarmthStepNames[std::size_t(step - kWarmthSteps.begin())]) + " (" + number +
           ')';
}

std::string warmthText(int kelvin)
{
    std::string text = warmthMenuText(kelvin);
    // Strips every access-key mark, so "&Halogen (3400 K)" becomes "Halogen (3400 K)"; a warmth
    // between steps has none to strip.
    std::erase(text, '&');
    return text;
}

std::string warmthProblemLine(platform::WarmthProblem problem)
{
    switch (problem) {
    case platform::WarmthProblem::NoRoute:
        return "Not available on this desktop";
    case platform::WarmthProblem::OtherNightLight:
        return "Not shown: another night light is on";
    case platform::WarmthProblem::Withdrawn:
        return "Not shown: the desktop took it away";
    case platform::WarmthProblem::NoRamps:
        return "Not shown: the display has no colour ramps";
    }
    // A value outside the four enumerators leaves the switch and gets an empty line.
    return {};
}

std::string warmthProblemNote(platform::WarmthProblem problem)
{
    // Short: the panel shows it in a few lines under its controls, also at a large font.
    switch (problem) {
    case platform::WarmthProblem::NoRoute:
        return "Warmth is not available: this desktop lets no program change the screen's "
               "colours. Use the desktop's own night light.";
    case platform::WarmthProblem::OtherNightLight:
        return "Warmth is not shown: another night light sets the screen's colours. Turn it off "
               "to see Duskwell's.";
    case platform::WarmthProblem::Withdrawn:
        return "Warmth is not shown: the desktop took away the way to change the screen's "
               "colours. Switch Duskwell off and on to try again.";
    case platform::WarmthProblem::NoRamps:
        return "Warmth is not shown: this display has no colour ramps, or the compositor refused "
               "them.";
    }
    // As in warmthProblemLine, a value outside the enumerators gives an empty note.
    return {};
}

std::string warmthStatusNote(platform::WarmthProblem problem)
{
    std::string line = warmthProblemLine(problem);
    // Lower-cases only a leading ASCII capital, so "Not shown: …" becomes "not shown: …"; an empty
    // line stays empty.
    if (!line.empty() && line[0] >= 'A' && line[0] <= 'Z')
        line[0] = static_cast<char>(line[0] - 'A' + 'a');
    return line;
}

std::string warmthNowLine(int kelvin)
{
    // Uses the unmarked text, so a step reads "Now Halogen (3400 K), fading".
    return "Now " + warmthText(kelvin) + ", fading";
}

std::string warmthWaitsNote(int kelvin)
{
    // Unmarked too, so the panel never shows an access-key "&".
    return "Warmth " + warmthText(kelvin) + " shows when Duskwell is switched on.";
}

} // namespace duskwell
