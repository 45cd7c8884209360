// The schedule setting: when the tint layer turns itself on and off, and its text in the file.
#include "core/Schedule.h"

#include "core/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace duskwell {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole text of the form [+-]digits[.digits], blanks around it allowed; no exponent, no
// "inf" or "nan". A number too large for a double reads as an infinity, for the caller to clamp.
std::optional<double> number(std::string_view text)
{
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    const std::size_t intDigits = i;
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isAsciiDigit(text[i])) {
            ++i;
            ++fracDigits;
        }
    }
    if (i != text.size() || intDigits + fracDigits == 0)
        return std::nullopt;

    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too large when the whole part has a digit other than 0, otherwise too small.
        const std::string_view whole = text.substr(0, intDigits);
        const bool large = whole.find_first_not_of('0') != std::string_view::npos;
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

// "HH:MM" as minutes after midnight, hours clamped to 0..23 and minutes to 0..59.
std::optional<int> clockMinute(std::string_view text)
{
    text = trimmed(text);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view hours = text.substr(0, colon);
    const std::string_view minutes = text.substr(colon + 1);
    const auto allDigits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), isAsciiDigit);
    };
    if (!allDigits(hours) || !allDigits(minutes))
        return std::nullopt;
    const auto clamped = [](std::string_view digits, int most) {
        int value = 0;
        for (char c : digits)
            value = std::min(most + 1, value * 10 + (c - '0')); // saturates, never overflows
        return std::min(value, most);
    };
    return clamped(hours, 23) * 60 + clamped(minutes, 59);
}

std::string clockText(int minute)
{
    return twoDigits(minute / 60) + ":" + twoDigits(minute % 60);
}

// The shortest fixed-point text that reads back as the same double, whatever the locale.
std::string degreesText(double value)
{
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

double clampedDegrees(double value, double limit)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, -limit, limit);
}

} // namespace

Schedule parseSchedule(std::string_view text)
{
    text = trimmed(text);
    Schedule schedule;
    if (equalsIgnoreCase(text, "sun")) {
        schedule.kind = ScheduleKind::Sun;
        return schedule;
    }
    if (text.size() > 3 && equalsIgnoreCase(text.substr(0, 3), "sun") &&
        (text[3] == ' ' || text[3] == '\t')) {
        const std::string_view place = text.substr(4);
        const std::size_t comma = place.find(',');
        if (comma == std::string_view::npos)
            return {};
        const auto latitude = number(place.substr(0, comma));
        const auto longitude = number(place.substr(comma + 1));
        if (!latitude || !longitude)
            return {};
        schedule.kind = ScheduleKind::Sun;
        schedule.latitude = clampedDegrees(*latitude, 90.0);
        schedule.longitude = clampedDegrees(*longitude, 180.0);
        // The Gulf of Guinea, where no one lives, was the silent default before a place could
        // come from the system: such a file asks for the system's place, as the user meant.
        schedule.placeTyped = schedule.latitude != 0.0 || schedule.longitude != 0.0;
        if (!schedule.placeTyped)
            schedule.latitude = schedule.longitude = 0.0; // no "-0" written back
        return schedule;
    }
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        return {};
    const auto on = clockMinute(text.substr(0, dash));
    const auto off = clockMinute(text.substr(dash + 1));
    if (!on || !off)
        return {};
    schedule.kind = ScheduleKind::Fixed;
    schedule.onMinute = *on;
    schedule.offMinute = *off;
    return schedule;
}

std::string scheduleText(const Schedule& schedule)
{
    switch (schedule.kind) {
    case ScheduleKind::Fixed:
        return clockText(std::clamp(schedule.onMinute, 0, 1439)) + "-" +
               clockText(std::clamp(schedule.offMinute, 0, 1439));
    case ScheduleKind::Sun:
        if (!schedule.placeTyped)
            return "Sun";
        return "Sun " + degreesText(clampedDegrees(schedule.latitude, 90.0)) + "," +
               degreesText(clampedDegrees(schedule.longitude, 180.0));
    case ScheduleKind::Off:
        break;
    }
    return "Off";
}

int parseFade(std::string_view text)
{
    const auto value = number(text);
    if (!value)
        return kDefaultFadeMinutes;
    return static_cast<int>(std::clamp(*value, 0.0, static_cast<double>(kMaxFadeMinutes)));
}

} // namespace duskwell
