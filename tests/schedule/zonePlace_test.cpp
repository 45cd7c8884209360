// The time zone's place: tzdata's tables and links read, unsafe names refused, and the system's
// zone named as the C library would.
#include "schedule/zonePlace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace duskwell;

namespace {

// Lines copied from tzdata (public domain): the tables and link lines the rows below rely on.
const std::string kFixture = DUSKWELL_ZONE_FIXTURE;

// Degrees from a table's sign, degrees, minutes and seconds, so each expectation shows the text
// it comes from.
double dms(int sign, int degrees, int minutes, int seconds = 0)
{
    return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}

struct ZoneRow {
    const char* zone;
    std::optional<Place> expected;
};

// The zones the issue names, with the coordinates zone1970.tab writes for them.
const std::vector<ZoneRow>& zoneRows()
{
    static const std::vector<ZoneRow> rows = {
        {"Europe/Berlin", Place{dms(+1, 52, 30), dms(+1, 13, 22)}},           // +5230+01322
        {"America/New_York", Place{dms(+1, 40, 42, 51), dms(-1, 74, 0, 23)}}, // +404251-0740023
        {"US/Eastern", Place{dms(+1, 40, 42, 51), dms(-1, 74, 0, 23)}},       // a link
        {"Asia/Kolkata", Place{dms(+1, 22, 32), dms(+1, 88, 22)}},            // +2232+08822
        {"Australia/Adelaide", Place{dms(-1, 34, 55), dms(+1, 138, 35)}},     // -3455+13835
        {"Pacific/Chatham", Place{dms(-1, 43, 57), dms(-1, 176, 33)}},        // -4357-17633
        {"Antarctica/Troll", Place{dms(-1, 72, 0, 41), dms(+1, 2, 32, 6)}},   // -720041+0023206
        {"UTC", std::nullopt},
        {"Etc/GMT+3", std::nullopt},
        {"Mars/Olympus_Mons", std::nullopt},
    };
    return rows;
}

void expectPlace(const std::optional<Place>& found, const std::optional<Place>& expected)
{
    ASSERT_EQ(found.has_value(), expected.has_value());
    if (expected) {
        EXPECT_NEAR(found->latitude, expected->latitude, 1e-9);
        EXPECT_NEAR(found->longitude, expected->longitude, 1e-9);
    }
}

} // namespace

TEST(ZonePlace, GivesEachZoneTheTablesOwnCoordinates)
{
    for (const ZoneRow& row : zoneRows()) {
        SCOPED_TRACE(row.zone);
        expectPlace(zonePlace(kFixture, row.zone), row.expected);
    }
}

// The same rows against this machine's tzdata, the files Duskwell reads when it runs.
TEST(ZonePlace, ReadsTheSystemsZoneTables)
{
    const std::string system = "/usr/share/zoneinfo";
    if (!std::filesystem::exists(system + "/zone1970.tab"))
        GTEST_SKIP() << "no zone1970.tab on this system";
    for (const ZoneRow& row : zoneRows()) {
        SCOPED_TRACE(row.zone);
        expectPlace(zonePlace(system, row.zone), row.expected);
    }
}

TEST(ZonePlace, FollowsLinksAndPrefersAZonesOwnPlace)
{
    // Merged into Brussels in zone1970.tab; zone.tab keeps Amsterdam's own place.
    expectPlace(zonePlace(kFixture, "Europe/Amsterdam"), Place{dms(+1, 52, 22), dms(+1, 4, 54)});
    // An old name, through tzdata.zi's link line.
    expectPlace(zonePlace(kFixture, "Asia/Calcutta"), Place{dms(+1, 22, 32), dms(+1, 88, 22)});

    // Where the data has no link lines, the other names are symbolic links in the folder.
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("duskwell-zones-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Pacific");
    fs::create_directories(folder / "US");
    fs::copy_file(kFixture + "/zone1970.tab", folder / "zone1970.tab");
    std::ofstream(folder / "Pacific/Chatham") << "TZif";
    fs::create_symlink("Pacific/Chatham", folder / "NZ-CHAT");
    fs::create_symlink("../Pacific/Chatham", folder / "US/Chatham");
    // A link leading out of the folder, or round in a circle, gives nothing.
    fs::create_symlink("/etc/passwd", folder / "Outside");
    fs::create_symlink("Loop2", folder / "Loop1");
    fs::create_symlink("Loop1", folder / "Loop2");
    const Place chatham{dms(-1, 43, 57), dms(-1, 176, 33)};
    expectPlace(zonePlace(folder.string(), "NZ-CHAT"), chatham);
    expectPlace(zonePlace(folder.string(), "US/Chatham"), chatham);
    expectPlace(zonePlace(folder.string(), "Outside"), std::nullopt);
    expectPlace(zonePlace(folder.string(), "Loop1"), std::nullopt);
    // No tables at all: no place, and no crash.
    expectPlace(zonePlace((folder / "Pacific").string(), "Europe/Berlin"), std::nullopt);
    fs::remove_all(folder);
}

TEST(ZonePlace, RefusesNamesThatLeaveTheZoneFolder)
{
    for (const char* name :
         {"", "/etc/passwd", "../zoneinfo/Europe/Berlin", "Europe/../Berlin", "Europe//Berlin",
          "Europe/Berlin/", "./Europe/Berlin", "Europe/Ber lin", "Europe/Berlin\n"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isZoneName(name));
        EXPECT_FALSE(zonePlace(kFixture, name).has_value());
    }
    for (const char* name : {"Europe/Berlin", "America/Port-au-Prince", "Etc/GMT+3", "UTC"})
        EXPECT_TRUE(isZoneName(name)) << name;
}

TEST(ParseIso6709, ReadsBothPrecisionsAndRejectsMalformedPoints)
{
    struct Row {
        const char* text;
        std::optional<Place> expected;
    };
    const std::vector<Row> rows = {
        {"+5230+01322", Place{52.5, dms(+1, 13, 22)}},
        {"-3455+13835", Place{dms(-1, 34, 55), dms(+1, 138, 35)}},
        {"+404251-0740023", Place{dms(+1, 40, 42, 51), dms(-1, 74, 0, 23)}},
        {"-720041+0023206", Place{dms(-1, 72, 0, 41), dms(+1, 2, 32, 6)}},
        {"+0000+00000", Place{0, 0}},
        {"+9000-18000", Place{90, -180}},
        {"", std::nullopt},
        {"5230+01322", std::nullopt},   // no sign
        {"+5230", std::nullopt},        // no longitude
        {"+523+01322", std::nullopt},   // a digit short
        {"+5230+013220", std::nullopt}, // seconds without seconds in the latitude
        {"+5260+01322", std::nullopt},  // 60 minutes
        {"+9100+01322", std::nullopt},  // past the pole
        {"+5230+18100", std::nullopt},  // past the date line
        {"+52a0+01322", std::nullopt},  // not a digit
        {"+5230+01322 ", std::nullopt}, // trailing blank
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        expectPlace(parseIso6709(row.text), row.expected);
    }
}

TEST(ZoneTables, ReadOnlyWellFormedLinesOfExactlyTheZone)
{
    const std::string table = "# comment\tEurope/Berlin\n"
                              "DE\t+5230+01322\tEurope/Berlin\tmost of Germany\r\n"
                              "XX\tgarbage\tEurope/Broken\n"
                              "no tabs at all\n"
                              "US\t+404251-0740023\tAmerica/New_York";
    expectPlace(placeInZoneTable(table, "Europe/Berlin"), Place{52.5, dms(+1, 13, 22)});
    expectPlace(placeInZoneTable(table, "America/New_York"),
                Place{dms(+1, 40, 42, 51), dms(-1, 74, 0, 23)});
    expectPlace(placeInZoneTable(table, "Europe/Broken"), std::nullopt);
    expectPlace(placeInZoneTable(table, "Europe/Berli"), std::nullopt);
    expectPlace(placeInZoneTable(table, "Germany"), std::nullopt);

    const std::string links = "Link\tAmerica/New_York\t\tUS/Eastern\t# backward\n"
                              "L Asia/Kolkata Asia/Calcutta\n"
                              "Z Europe/Berlin 0:53:28 - LMT 1893 Ap\n"
                              "# L Europe/Paris Europe/Commented\n";
    EXPECT_EQ(linkTarget(links, "US/Eastern"), "America/New_York");
    EXPECT_EQ(linkTarget(links, "Asia/Calcutta"), "Asia/Kolkata");
    EXPECT_EQ(linkTarget(links, "Europe/Berlin"), std::nullopt);
    EXPECT_EQ(linkTarget(links, "Europe/Commented"), std::nullopt);
}

TEST(ZoneNameOf, FollowsTheCLibrarysOrderOfClues)
{
    struct Row {
        const char* name;
        ZoneClues clues;
        std::string expected;
    };
    const std::string berlin = "/usr/share/zoneinfo/Europe/Berlin";
    const std::vector<Row> rows = {
        {"TZ wins", {"Asia/Kolkata", berlin, "Europe/Paris\n"}, "Asia/Kolkata"},
        {"TZ with a colon", {":Pacific/Chatham", berlin, {}}, "Pacific/Chatham"},
        {"TZ as a path", {"/usr/share/zoneinfo/US/Eastern", {}, {}}, "US/Eastern"},
        {"TZ empty is UTC", {"", berlin, {}}, "UTC"},
        {"TZ a rule names no zone", {"CET-1CEST", berlin, {}}, "CET-1CEST"},
        {"TZ a path elsewhere", {"/home/me/zone", berlin, {}}, ""},
        {"the link, absolute", {{}, berlin, "Europe/Paris\n"}, "Europe/Berlin"},
        {"the link, relative",
         {{}, "../usr/share/zoneinfo/Australia/Adelaide", {}},
         "Australia/Adelaide"},
        {"a link outside zoneinfo", {{}, "/etc/myzone", "Europe/Paris\n"}, "Europe/Paris"},
        {"only /etc/timezone", {{}, {}, "Antarctica/Troll\n"}, "Antarctica/Troll"},
        {"/etc/timezone with junk", {{}, {}, "Europe/Paris and more\n"}, ""},
        {"nothing", {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(zoneNameOf(row.clues), row.expected);
    }
}
