// What a launch asks of the panel from the command line: the values, their limits, the status line.
#pragma once

#include "core/Color.h"
#include "core/state.h"
#include "core/warmth.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duskwell {

// The program's exit codes, as scripts and launchers see them.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;   // no Duskwell to ask, or it did not answer
inline constexpr int kExitBadUsage = 2; // nothing was sent, nothing changed

enum class SwitchChange { Keep, On, Off, Toggle };

// A pause's length in minutes: up to a day.
inline constexpr int kPauseMinutesMin = 1;
inline constexpr int kPauseMinutesMax = kLongestPauseMinutes;

// A change to the panel's controls and, optionally, a question about them. Whatever order the
// options came in, they apply in the order of these members: My Tint's colour first (so a tint
// change in the same call draws with it), then the tint, the darkness, the steps, the warmth and
// its steps, the switch (so turning the tint on draws once, with everything else already set) or
// the pause, which excludes a switch option, and the status line last, reporting the panel after
// the change.
struct Command {
    std::optional<Color> customTint; // --color: My Tint's colour, set as the swatch sets it
    std::optional<int> tint;         // --tint: a row of the tint menu, an index into kTintNames
    std::optional<int> darkness;     // --darkness: kDarknessMin..kDarknessMax
    // --darker counts +1, --brighter -1; each step is kDarknessPageStep of darkness. Kept within
    // -kMaxSteps..kMaxSteps, which already crosses the whole range.
    int darknessSteps = 0;
    std::optional<int> warmth; // --warmth: kelvin, kWarmthMin..kWarmthNeutral
    // --warmer counts +1, --cooler -1; each is one of kWarmthSteps. Kept within
    // -kMaxWarmthSteps..kMaxWarmthSteps, which already crosses all of them.
    int warmthSteps = 0;
    SwitchChange switchTo = SwitchChange::Keep;
    std::optional<int> pauseMinutes; // --pause: off now, on again after kPauseMinutesMin..Max
    bool status = false;             // --status
    // --hidden: a Duskwell this launch starts opens no panel, and a running one is not brought
    // to the front.
    bool hidden = false;

    static constexpr int kMaxSteps = (kDarknessMax - kDarknessMin) / kDarknessPageStep;
    static constexpr int kMaxWarmthSteps = int(kWarmthSteps.size()) - 1;

    // Whether applying it would touch a control (a plain launch or a bare --status does not).
    bool changesPanel() const;
    // Whether a running Duskwell is sent the command rather than asked to show its panel.
    bool sendsCommand() const;
    bool operator==(const Command&) const = default;
};

// What each valued option takes, as usage messages and the help say it.
std::string darknessRule();
std::string tintRule();
std::string colorRule();
std::string pauseRule();
std::string warmthRule();

// An option's value, or one line naming the problem and the values allowed.
template <typename T> struct Checked {
    std::optional<T> value;
    std::string problem;
};

// A whole decimal number from kDarknessMin to kDarknessMax, nothing around it.
Checked<int> readDarkness(std::string_view text);
// A tint menu row's name, ignoring case; the row's index.
Checked<int> readTint(std::string_view text);
// Whole minutes from kPauseMinutesMin to kPauseMinutesMax, nothing around them.
Checked<int> readPause(std::string_view text);
// "R,G,B", three whole numbers from 0 to 255; blanks around each number are allowed.
Checked<Color> readColor(std::string_view text);
// Whole kelvin from kWarmthMin to kWarmthNeutral, nothing around them.
Checked<int> readWarmth(std::string_view text);

// The slider's value after the command, from its value before: the new darkness, then the steps,
// kept within the slider's range.
int darknessAfter(int current, const Command& command);
// The warmth after the command, from the warmth before: the new warmth, then the steps, each to
// the next of kWarmthSteps, stopping at either end.
int warmthAfter(int current, const Command& command);
// The switch after the command, from its state before.
bool switchAfter(bool on, SwitchChange change);

// The command as the canonical options that read back to it, in the order they apply.
std::vector<std::string> commandArguments(const Command& command);

// One line for a status bar: the switch, the tint menu's text and the darkness, e.g. "On Gray 85".
// The first word is always the switch; the tint is one word or two ("My Tint", "No Tint"), or "-"
// for a menu showing no row (a saved tint that matches none); the darkness is the first word of
// digits. During a pause, pausedUntil is its end as a local clock reads it, and the line reads
// "Paused Gray 85 until 22:15". A warmth that is not neutral follows the darkness as digits and
// "K": "On Gray 85 3400K", "Paused Gray 85 3400K until 22:15". When that warmth cannot reach the
// screen, warmthNote says why, last and in parentheses: "On Gray 85 3400K (not shown: ...)".
std::string statusLine(bool on, std::string_view tint, int darkness,
                       std::string_view pausedUntil = {}, int warmth = kWarmthNeutral,
                       std::string_view warmthNote = {});

} // namespace duskwell
