// What a launch asks of the panel from the command line: the values, their limits, the status line.
#include "command/command.h"

#include "core/text.h"
#include "tint/tint.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace duskwell {

namespace {

// A value echoed in a message stays on one line and short, whatever was typed.
std::string quoted(std::string_view text)
{
    // The quoted value shows at most 40 bytes of the typed text. A control character (below 0x20,
    // or DEL) becomes '?' so it cannot break or garble the one-line message. A 50-character value
    // shows its first 40 characters, then "...".
    constexpr std::size_t kMaxShown = 40;
    std::string shown;
    for (char c : text.substr(0, kMaxShown))
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > kMaxShown)
        shown += "...";
    return '\'' + shown + '\'';
}

std::string_view trimmedBlanks(std::string_view text)
{
    // Only spaces and tabs are trimmed. An empty or all-blank text gives an empty view, which
    // wholeNumber refuses, so " 12\t" reads as 12 but " " is not a number.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Digits only, the whole text; anything else (a sign, a fraction, a blank) is not a number here.
std::optional<int> wholeNumber(std::string_view text)
{
    // The digit-only check comes before from_chars, which alone would accept a leading '-'. This
    // is how "-5" and "+5" are refused.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    // from_chars fails with result_out_of_range on something like "99999999999". That case ends in
    // nullopt too, not a wrapped value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt; // too long for an int: out of every range here anyway
    return value;
}

} // namespace

std::string darknessRule()
{
    return "--darkness takes a whole number from " + std::to_string(kDarknessMin) + " to " +
           std::to_string(kDarknessMax);
}

std::string tintRule()
{
    return "--tint takes Gray, Blue, Yellow, Pink, \"My Tint\" or none (\"No Tint\"), in any case";
}

std::string colorRule()
{
    return "--color takes R,G,B, three whole numbers from 0 to 255";
}

std::string pauseRule()
{
    return "--pause takes whole minutes from " + std::to_string(kPauseMinutesMin) + " to " +
           std::to_string(kPauseMinutesMax);
}

std::string warmthRule()
{
    return "--warmth takes whole kelvin from " + std::to_string(kWarmthMin) + " to " +
           std::to_string(kWarmthNeutral);
}

bool Command::changesPanel() const
{
    // Every member except status and hidden counts as a change, so a launch with only --status or
    // --hidden leaves every control as it was.
    return customTint || tint || darkness || darknessSteps != 0 || warmth || warmthSteps != 0 ||
           switchTo != SwitchChange::Keep || pauseMinutes;
}

bool Command::sendsCommand() const
{
    // Adding status and hidden means a bare --status or --hidden is still sent as a command.
    return changesPanel() || status || hidden;
}

Checked<int> readDarkness(std::string_view text)
{
    const auto value = wholeNumber(text);
    // The range check applies only when the text parsed; a failed parse and an out-of-range value
    // both give the same one-line problem.
    if (value && *value >= kDarknessMin && *value <= kDarknessMax)
        return {value, {}};
    return {std::nullopt, darknessRule() + ", not " + quoted(text)};
}

Checked<int> readTint(std::string_view text)
{
    // A name the tint menu knows is tried first, and "none" is mapped to kNoTintRow only when
    // tintIndex finds no row.
    if (const auto index = tintIndex(text))
        return {index, {}};
    // The word a script would type for warmth without a tint.
    if (equalsIgnoreCase(text, "none"))
        return {kNoTintRow, {}};
    return {std::nullopt, "unknown tint " + quoted(text) + ": " + tintRule()};
}

Checked<int> readPause(std::string_view text)
{
    const auto value = wholeNumber(text);
    if (value && *value >= kPauseMinutesMin && *value <= kPauseMinutesMax)
        return {value, {}};
    return {std::nullopt, pauseRule() + ", not " + quoted(text)};
}

Checked<Color> readColor(std::string_view text)
{
    // Each pass takes the text up to the next comma. For "10, 20,30": pass 0 reads "10"; pass 1
    // reads " 20", trimmed to 20; pass 2 reads "30", with no comma left. "1,2" fails on pass 1,
    // which finds no comma; "1,2,3,4" fails on pass 2, which finds one.
    int parts[3] = {};
    std::string_view rest = text;
    bool fits = true;
    for (int i = 0; i < 3 && fits; ++i) {
        const auto comma = rest.find(',');
        const bool last = i == 2;
        // Exactly three fields: a comma after each of the first two, none after the third.
        if (last != (comma == std::string_view::npos)) {
            fits = false;
            break;
        }
        const auto number = wholeNumber(trimmedBlanks(rest.substr(0, comma)));
        fits = number && *number <= 255;
        parts[i] = number.value_or(0);
        rest = last ? std::string_view() : rest.substr(comma + 1);
    }
    if (fits)
        return {RGB(parts[0], parts[1], parts[2]), {}};
    return {std::nullopt, colorRule() + ", not " + quoted(text)};
}

Checked<int> readWarmth(std::string_view text)
{
    const auto value = wholeNumber(text);
    if (value && isWarmth(*value))
        return {value, {}};
    return {std::nullopt, warmthRule() + ", not " + quoted(text)};
}

int warmthAfter(int current, const Command& command)
{
    // An absolute --warmth replaces the current value before any step applies. The clamp caps the
    // loop at kMaxWarmthSteps calls, enough to cross every step.
    int kelvin = command.warmth.value_or(current);
    const int steps =
        std::clamp(command.warmthSteps, -Command::kMaxWarmthSteps, Command::kMaxWarmthSteps);
    for (int i = 0; i < std::abs(steps); ++i)
        kelvin = steps > 0 ? warmerStep(kelvin) : coolerStep(kelvin);
    return kelvin;
}

int darknessAfter(int current, const Command& command)
{
    const int steps = std::clamp(command.darknessSteps, -Command::kMaxSteps, Command::kMaxSteps);
    // The current value is clamped into range only when no --darkness replaces it. The steps then
    // move by kDarknessPageStep each, and the result is clamped again, so two --darker from
    // kDarknessMax stay at kDarknessMax.
    const int start = command.darkness.value_or(std::clamp(current, kDarknessMin, kDarknessMax));
    return std::clamp(start + steps * kDarknessPageStep, kDarknessMin, kDarknessMax);
}

bool switchAfter(bool on, SwitchChange change)
{
    switch (change) {
    case SwitchChange::Keep:
        return on;
    case SwitchChange::On:
        return true;
    case SwitchChange::Off:
        return false;
    case SwitchChange::Toggle:
        return !on;
    }
    // Reached only for a value outside the four enumerators; the switch is then left as it was.
    return on;
}

std::vector<std::string> commandArguments(const Command& command)
{
    // Options are emitted in Command's apply order, so reading them back gives an equal Command. A
    // tint index outside kTintNames is left out. Steps become repeated flags after the same clamp,
    // so darknessSteps of -3 gives three "--brighter".
    std::vector<std::string> arguments;
    if (const auto c = command.customTint)
        arguments.push_back("--color=" + std::to_string(redOf(*c)) + ',' +
                            std::to_string(greenOf(*c)) + ',' + std::to_string(blueOf(*c)));
    if (command.tint && *command.tint >= 0 && *command.tint < int(kTintNames.size()))
        arguments.push_back("--tint=" + std::string(kTintNames[std::size_t(*command.tint)]));
    if (command.darkness)
        arguments.push_back("--darkness=" + std::to_string(*command.darkness));
    const int steps = std::clamp(command.darknessSteps, -Command::kMaxSteps, Command::kMaxSteps);
    for (int i = 0; i < std::abs(steps); ++i)
        arguments.emplace_back(steps > 0 ? "--darker" : "--brighter");
    if (command.warmth)
        arguments.push_back("--warmth=" + std::to_string(*command.warmth));
    const int warmthSteps =
        std::clamp(command.warmthSteps, -Command::kMaxWarmthSteps, Command::kMaxWarmthSteps);
    for (int i = 0; i < std::abs(warmthSteps); ++i)
        arguments.emplace_back(warmthSteps > 0 ? "--warmer" : "--cooler");
    switch (command.switchTo) {
    case SwitchChange::Keep:
        break;
    case SwitchChange::On:
        arguments.emplace_back("--on");
        break;
    case SwitchChange::Off:
        arguments.emplace_back("--off");
        break;
    case SwitchChange::Toggle:
        arguments.emplace_back("--toggle");
        break;
    }
    if (command.pauseMinutes)
        arguments.push_back("--pause=" + std::to_string(*command.pauseMinutes));
    if (command.hidden)
        arguments.emplace_back("--hidden");
    if (command.status)
        arguments.emplace_back("--status");
    return arguments;
}

std::string statusLine(bool on, std::string_view tint, int darkness, std::string_view pausedUntil,
                       int warmth, std::string_view warmthNote)
{
    // For on, "Gray", 85, warmth 3400 and no pause, the result is "On Gray 85 3400K". With
    // pausedUntil "22:15" it is "Paused Gray 85 3400K until 22:15": the pause replaces the On/Off
    // word. A neutral warmth adds nothing, and warmthNote is shown only alongside a warmth.
    std::string values = std::string(tint.empty() ? "-" : tint) + ' ' + std::to_string(darkness);
    const bool warm = warmth != kWarmthNeutral;
    if (warm)
        values += ' ' + std::to_string(warmth) + 'K';
    std::string line = !pausedUntil.empty()
                           ? "Paused " + values + " until " + std::string(pausedUntil)
                           : (on ? "On " : "Off ") + values;
    if (warm && !warmthNote.empty())
        line += " (" + std::string(warmthNote) + ')';
    return line;
}

} // namespace duskwell
