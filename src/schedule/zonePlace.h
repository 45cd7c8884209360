// Where a time zone is: the place tzdata's tables give for the zone's principal city, following
// the zone's other names (US/Eastern is America/New_York).
#pragma once

#include "core/Schedule.h"

#include <optional>
#include <string>
#include <string_view>

namespace duskwell {

// An ISO 6709 point as the zone tables write it: ±DDMM±DDDMM or ±DDMMSS±DDDMMSS, latitude first.
// Nothing for any other text, or minutes or seconds past 59, or degrees past the poles.
std::optional<Place> parseIso6709(std::string_view text);

// The place a zone table (zone1970.tab or zone.tab: tab-separated lines of country codes,
// coordinates, zone name and comment; "#" lines are comments) gives for the zone named exactly.
std::optional<Place> placeInZoneTable(std::string_view table, std::string_view zone);

// The zone a link names, from link lines of tzdata's files: "L TARGET LINK" (tzdata.zi) or
// "Link TARGET LINK" (the backward file), blanks or tabs between the fields, "#" comments after.
std::optional<std::string> linkTarget(std::string_view text, std::string_view zone);

// Whether text can name a zone file: a relative path of letters, digits, "_", "-", "+" and "/",
// no "." or ".." part, no leading or doubled "/". Keeps a name from the environment from reaching
// outside the zone folder.
bool isZoneName(std::string_view zone);

// The folder of the system's zone files: $TZDIR when it is an absolute path, else
// /usr/share/zoneinfo, as the C library reads it.
std::string zoneFolder();

// The place of the named zone from the tables in folder (zone1970.tab first, then zone.tab, which
// keeps its own place for zones the newer table merged, such as Europe/Amsterdam). A name found
// in neither is followed as a link: tzdata.zi's and the backward file's link lines, then the
// zone file being a symbolic link within the folder; a few steps at most. Nothing for a zone
// with no place (UTC, Etc/GMT+3, a rule such as "CET-1CEST") or one the system does not know.
std::optional<Place> zonePlace(const std::string& folder, std::string_view zone);

// What tells which zone the system is in, each nothing when absent: $TZ, the target of the
// /etc/localtime link, and the first line of /etc/timezone.
struct ZoneClues {
    std::optional<std::string> tz;
    std::optional<std::string> localtimeLink;
    std::optional<std::string> timezoneFile;
};

// The zone's name by the C library's rule: $TZ when set (without a leading ":"; a path into a
// zoneinfo folder gives the part after it; an empty $TZ is UTC), else the part of /etc/localtime's
// target after "zoneinfo/", else /etc/timezone's line. Empty when none names one.
std::string zoneNameOf(const ZoneClues& clues);

// The clues as this system has them now.
ZoneClues systemZoneClues();

} // namespace duskwell
