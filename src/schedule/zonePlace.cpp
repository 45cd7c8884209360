// Where a time zone is: the place tzdata's tables give for the zone's principal city, following
// the zone's other names (US/Eastern is America/New_York).
#include "schedule/zonePlace.h"

#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace duskwell {

namespace {

// The zone tables are a few tens of kilobytes; anything much larger is no zone table.
constexpr std::uintmax_t kLargestTable = 4 * 1024 * 1024;
// US/Eastern -> America/New_York is one step; a loop of links ends here.
constexpr int kMostLinkSteps = 4;

// One ISO 6709 coordinate: a sign, then degDigits of degrees, two of minutes, perhaps two of
// seconds; in degrees, or nothing.
std::optional<double> isoCoordinate(std::string_view text, std::size_t degDigits)
{
    if (text.size() != 1 + degDigits + 2 && text.size() != 1 + degDigits + 4)
        return std::nullopt;
    if (text[0] != '+' && text[0] != '-')
        return std::nullopt;
    if (!std::all_of(text.begin() + 1, text.end(), isAsciiDigit))
        return std::nullopt;
    const auto field = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const int degrees = field(1, degDigits);
    const int minutes = field(1 + degDigits, 2);
    const int seconds = text.size() == 1 + degDigits + 4 ? field(3 + degDigits, 2) : 0;
    if (minutes > 59 || seconds > 59)
        return std::nullopt;
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return text[0] == '-' ? -value : value;
}

// The next line of text, without its line end; text moves past it.
std::string_view nextTableLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The fields of a line split at runs of blanks and tabs, up to a "#".
std::vector<std::string_view> fieldsOf(std::string_view line)
{
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

// The whole of a small file, or nothing.
std::optional<std::string> readSmallFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestTable)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (text.size() > kLargestTable)
        return std::nullopt;
    return text;
}

// The place the folder's tables give for the zone named exactly.
std::optional<Place> placeInTables(const std::filesystem::path& folder, std::string_view zone)
{
    for (const char* table : {"zone1970.tab", "zone.tab"}) {
        if (const auto text = readSmallFile(folder / table)) {
            if (const auto place = placeInZoneTable(*text, zone))
                return place;
        }
    }
    return std::nullopt;
}

// The zone the name is another name of, by tzdata's link lines or the zone file being a link.
std::optional<std::string> nextZone(const std::filesystem::path& folder, const std::string& zone)
{
    for (const char* links : {"tzdata.zi", "backward"}) {
        if (const auto text = readSmallFile(folder / links)) {
            if (auto target = linkTarget(*text, zone); target && isZoneName(*target))
                return target;
        }
    }
    // Where the data comes without link lines, the other names are symbolic links, often
    // relative ("../America/New_York"); the target counts only inside the folder.
    std::error_code error;
    const std::filesystem::path file = folder / zone;
    if (!std::filesystem::is_symlink(file, error))
        return std::nullopt;
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return std::nullopt;
    const std::string relative = target.lexically_relative(base).generic_string();
    if (!isZoneName(relative))
        return std::nullopt;
    return relative;
}

// The part of a path after its last "zoneinfo/" folder, or nothing.
std::optional<std::string> afterZoneinfo(std::string_view path)
{
    constexpr std::string_view kMark = "zoneinfo/";
    const std::size_t at = path.rfind(kMark);
    if (at == std::string_view::npos || (at != 0 && path[at - 1] != '/'))
        return std::nullopt;
    return std::string(path.substr(at + kMark.size()));
}

} // namespace

std::optional<Place> parseIso6709(std::string_view text)
{
    // The longitude starts at the second sign.
    const std::size_t split = text.find_first_of("+-", 1);
    if (split == std::string_view::npos)
        return std::nullopt;
    const auto latitude = isoCoordinate(text.substr(0, split), 2);
    const auto longitude = isoCoordinate(text.substr(split), 3);
    if (!latitude || !longitude || std::abs(*latitude) > 90.0 || std::abs(*longitude) > 180.0)
        return std::nullopt;
    return Place{*latitude, *longitude};
}

std::optional<Place> placeInZoneTable(std::string_view table, std::string_view zone)
{
    while (!table.empty()) {
        const std::string_view line = nextTableLine(table);
        if (line.empty() || line.front() == '#')
            continue;
        // Columns are separated by single tabs: codes, coordinates, zone, comment.
        const std::size_t first = line.find('\t');
        if (first == std::string_view::npos)
            continue;
        const std::size_t second = line.find('\t', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::size_t third = line.find('\t', second + 1);
        const std::string_view name =
            line.substr(second + 1, third == std::string_view::npos ? std::string_view::npos
                                                                    : third - second - 1);
        if (name == zone)
            return parseIso6709(line.substr(first + 1, second - first - 1));
    }
    return std::nullopt;
}

std::optional<std::string> linkTarget(std::string_view text, std::string_view zone)
{
    while (!text.empty()) {
        const std::vector<std::string_view> fields = fieldsOf(nextTableLine(text));
        if (fields.size() >= 3 && (fields[0] == "L" || fields[0] == "Link") && fields[2] == zone)
            return std::string(fields[1]);
    }
    return std::nullopt;
}

bool isZoneName(std::string_view zone)
{
    if (zone.empty() || zone.size() > 255)
        return false;
    std::size_t start = 0;
    while (start <= zone.size()) {
        const std::size_t end = std::min(zone.find('/', start), zone.size());
        const std::string_view part = zone.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        for (const char c : part) {
            const bool allowed = isAsciiDigit(c) || (c >= 'a' && c <= 'z') ||
                                 (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == '+';
            if (!allowed)
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::string zoneFolder()
{
    const char* tzdir = std::getenv("TZDIR");
    if (tzdir && tzdir[0] == '/')
        return tzdir;
    return "/usr/share/zoneinfo";
}

std::optional<Place> zonePlace(const std::string& folder, std::string_view zone)
{
    if (!isZoneName(zone))
        return std::nullopt;
    std::string name(zone);
    for (int step = 0; step <= kMostLinkSteps; ++step) {
        if (const auto place = placeInTables(folder, name))
            return place;
        const auto next = nextZone(folder, name);
        if (!next || *next == name)
            return std::nullopt;
        name = *next;
    }
    return std::nullopt;
}

std::string zoneNameOf(const ZoneClues& clues)
{
    if (clues.tz) {
        std::string_view tz = *clues.tz;
        if (tz.empty())
            return "UTC";
        if (tz.front() == ':')
            tz.remove_prefix(1);
        if (!tz.empty() && tz.front() == '/')
            return afterZoneinfo(tz).value_or(std::string());
        return std::string(tz);
    }
    if (clues.localtimeLink) {
        if (auto name = afterZoneinfo(*clues.localtimeLink))
            return *name;
    }
    if (clues.timezoneFile) {
        std::string_view text = *clues.timezoneFile;
        const std::vector<std::string_view> fields = fieldsOf(nextTableLine(text));
        if (fields.size() == 1)
            return std::string(fields[0]);
    }
    return {};
}

ZoneClues systemZoneClues()
{
    ZoneClues clues;
    if (const char* tz = std::getenv("TZ"))
        clues.tz = tz;
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error)
        clues.localtimeLink = link.generic_string();
    clues.timezoneFile = readSmallFile("/etc/timezone");
    return clues;
}

} // namespace duskwell
