// Sunrise and sunset at a place, computed locally with the NOAA solar equations.
#include "schedule/sunTimes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace duskwell {

namespace {

constexpr double kDayMs = 86400000.0;
constexpr double kMsPerMinute = 60000.0;
// The sun's centre 50 arc minutes below the horizon: its radius plus the mean refraction.
constexpr double kZenithDegrees = 90.833;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}
double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double sane(double value, double limit)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, -limit, limit);
}

struct SolarPosition {
    double declination = 0;    // degrees
    double equationOfTime = 0; // minutes the sundial runs ahead of mean solar time
};

SolarPosition solarPositionAt(double ms)
{
    const double julianDay = ms / kDayMs + 2440587.5;
    const double t = (julianDay - 2451545.0) / 36525.0; // Julian centuries since J2000.0
    const double meanLongitude = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double m = radians(meanAnomaly);
    const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                          std::sin(2 * m) * (0.019993 - 0.000101 * t) + std::sin(3 * m) * 0.000289;
    const double omega = radians(125.04 - 1934.136 * t);
    const double apparentLongitude = meanLongitude + centre - 0.00569 - 0.00478 * std::sin(omega);
    const double meanObliquity =
        23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = radians(meanObliquity + 0.00256 * std::cos(omega));

    SolarPosition position;
    position.declination =
        degrees(std::asin(std::sin(obliquity) * std::sin(radians(apparentLongitude))));
    const double y = std::pow(std::tan(obliquity / 2), 2);
    const double l0 = radians(meanLongitude);
    position.equationOfTime = 4.0 * degrees(y * std::sin(2 * l0) - 2 * eccentricity * std::sin(m) +
                                            4 * eccentricity * y * std::sin(m) * std::cos(2 * l0) -
                                            0.5 * y * y * std::sin(4 * l0) -
                                            1.25 * eccentricity * eccentricity * std::sin(2 * m));
    return position;
}

// Cosine of the hour angle at which the sun's upper edge meets the horizon; above 1 it stays
// below all day, below -1 it stays above.
double cosHourAngle(double latitude, double declination)
{
    const double phi = radians(latitude);
    const double delta = radians(declination);
    return std::cos(radians(kZenithDegrees)) / (std::cos(phi) * std::cos(delta)) -
           std::tan(phi) * std::tan(delta);
}

// Solar noon of the UTC day that starts at dayStartMs, with the equation of time at `at`.
double noonOf(double dayStartMs, double longitude, double at)
{
    const double minutes = 720.0 - 4.0 * longitude - solarPositionAt(at).equationOfTime;
    return dayStartMs + minutes * kMsPerMinute;
}

// Rise (sign -1) or set (sign +1), refined twice with the sun's position at the event itself.
double eventOf(double dayStartMs, double latitude, double longitude, double noon, int sign)
{
    double event = noon;
    for (int i = 0; i < 3; ++i) {
        const SolarPosition p = solarPositionAt(event);
        const double c = std::clamp(cosHourAngle(latitude, p.declination), -1.0, 1.0);
        const double hourAngle = degrees(std::acos(c));
        event = noonOf(dayStartMs, longitude, event) + sign * 4.0 * hourAngle * kMsPerMinute;
    }
    return event;
}

} // namespace

SunDay sunDayNear(std::int64_t ms, double latitude, double longitude)
{
    latitude = sane(latitude, 90.0);
    longitude = sane(longitude, 180.0);
    const double at = static_cast<double>(ms);

    // Noon falls at the same UTC minute of every day, give or take the equation of time: pick
    // the UTC day whose noon is nearest, then settle the noon with the sun's position at it.
    const double firstGuess = noonOf(0.0, longitude, at);
    const double dayStart = std::round((at - firstGuess) / kDayMs) * kDayMs;
    double noon = noonOf(dayStart, longitude, at);
    noon = noonOf(dayStart, longitude, noon);

    SunDay day;
    day.noonMs = std::llround(noon);
    const double c = cosHourAngle(latitude, solarPositionAt(noon).declination);
    if (c > 1.0) {
        day.kind = SunDayKind::AlwaysDown;
        return day;
    }
    if (c < -1.0) {
        day.kind = SunDayKind::AlwaysUp;
        return day;
    }
    day.riseMs = std::llround(eventOf(dayStart, latitude, longitude, noon, -1));
    day.setMs = std::llround(eventOf(dayStart, latitude, longitude, noon, +1));
    return day;
}

} // namespace duskwell
