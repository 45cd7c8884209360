// The crash record of our gamma ramps: what is written reads back, anything damaged reads as none.
#include "platform/gammaRecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace duskwell::platform;

namespace {

// Red rises from start, green from start * 2, and blue falls from 65535. The casts wrap, so
// rampsFrom(65534, 2) gives red 65534, 65535, green 65532, 65533 and blue 65535, 65534. Ramps that
// fall still survive a write and read.
GammaRamps rampsFrom(std::uint16_t start, std::size_t n)
{
    GammaRamps r;
    for (std::size_t i = 0; i < n; ++i) {
        r.red.push_back(static_cast<std::uint16_t>(start + i));
        r.green.push_back(static_cast<std::uint16_t>(start * 2 + i));
        r.blue.push_back(static_cast<std::uint16_t>(65535 - i));
    }
    return r;
}

// CRTC 63 has 256-entry ramps. CRTC 64 has a two-entry all-zero found ramp and set ramps starting
// at 65534, which is fffe in hexadecimal: the value the damage rows look for after set-red.
GammaRecord twoCrtcs()
{
    return {{{63, rampsFrom(0, 256), rampsFrom(1000, 256)},
             {64, GammaRamps{{0, 0}, {0, 0}, {0, 0}}, rampsFrom(65534, 2)}}};
}

} // namespace

TEST(GammaRecord, ReadsBackWhatWasWritten)
{
    // The empty record is one of the rows: a record with no CRTCs must read back as a record, not
    // as none.
    const GammaRecord rows[] = {{}, twoCrtcs(), {{{7, rampsFrom(9, 1024), rampsFrom(3, 1024)}}}};
    for (const GammaRecord& record : rows) {
        SCOPED_TRACE(record.crtcs.size());
        EXPECT_EQ(readGammaRecord(writeGammaRecord(record)), record);
    }
}

TEST(GammaRecord, LeavesOutCrtcsThatCannotBeReadBack)
{
    GammaRecord record = twoCrtcs();
    record.crtcs[0].set.blue.pop_back(); // sizes disagree
    record.crtcs.push_back({9, {}, {}}); // no entries
    // One CRTC has sizes that disagree and the other has no entries, so after a write and read
    // only CRTC 64 remains, unchanged.
    const auto back = readGammaRecord(writeGammaRecord(record));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->crtcs.size(), 1u);
    EXPECT_EQ(back->crtcs[0], twoCrtcs().crtcs[1]);
}

TEST(GammaRecord, DamagedTextReadsAsNone)
{
    const std::string good = writeGammaRecord(twoCrtcs());
    // The written text heads each CRTC with a line giving its id and entry count. Finding CRTC
    // 64's headline lets a row cut the text 20 characters into its ramps.
    const std::string headline = "crtc 64 2\n";
    const std::size_t second = good.find(headline);
    ASSERT_NE(second, std::string::npos);
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        // Only the first occurrence is replaced. Each from passed below must occur in the text,
        // because a find that returns npos would make replace throw.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Row {
        const char* name;
        std::string text;
    };
    // 4294967296 is one past the largest 32-bit value, and 65536 is one past the largest 16-bit
    // count. The first found-green is under CRTC 63.
    const Row rows[] = {
        {"empty", ""},
        {"header only, no end", "duskwell-gamma 1\n"},
        {"other version", replaced("duskwell-gamma 1", "duskwell-gamma 2")},
        {"cut in the middle of a ramp", good.substr(0, second + headline.size() + 20)},
        {"cut before the end line", good.substr(0, good.size() - 4)},
        {"text after the end line", good + "crtc 1 1\n"},
        {"size zero", replaced("crtc 64 2", "crtc 64 0")},
        {"size beyond 16 bits", replaced("crtc 64 2", "crtc 64 65536")},
        {"size disagrees with the ramps", replaced("crtc 64 2", "crtc 64 3")},
        {"crtc id not a number", replaced("crtc 64 2", "crtc x4 2")},
        {"crtc id too large", replaced("crtc 64 2", "crtc 4294967296 2")},
        {"negative crtc id", replaced("crtc 64 2", "crtc -64 2")},
        {"ramp out of order", replaced("found-green", "found-bluee")},
        {"not hexadecimal", replaced("set-red fffe", "set-red fxfe")},
        {"a sign inside a value", replaced("set-red fffe", "set-red -ffe")},
        {"missing space after a ramp name", replaced("set-red fffe", "set-redfffe ")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Damage anywhere makes the whole read give none, not a record with just the damaged CRTC
        // dropped.
        EXPECT_FALSE(readGammaRecord(row.text));
    }
}

// What a start puts back after a crash, whoever wrote the record: the display's own ramps when
// the record can be believed, otherwise the identity wherever our ramps may still be.
TEST(GammaRecovery, PutsBackFoundRampsOnlyWhereTheRecordCanBeBelieved)
{
    const std::size_t n = 256;
    const GammaRamps identity = identityRamps(n);
    GammaRamps calibration = identity; // the display's own: a curve, each channel rising
    GammaRamps warmed = identity;      // what a run with warmth set over it
    GammaRamps other = identity;       // another program's ramps on a second CRTC
    GammaRamps dark = identity;        // rising, but to 600 of 65535
    for (std::size_t i = 0; i < n; ++i) {
        calibration.red[i] = static_cast<std::uint16_t>(i * i * 65535 / ((n - 1) * (n - 1)));
        warmed.blue[i] = static_cast<std::uint16_t>(i * 30000 / (n - 1));
        other.green[i] = static_cast<std::uint16_t>(i * 50000 / (n - 1));
        dark.red[i] = dark.green[i] = dark.blue[i] = static_cast<std::uint16_t>(i * 600 / (n - 1));
    }
    const GammaRamps unset{std::vector<std::uint16_t>(n), std::vector<std::uint16_t>(n),
                           std::vector<std::uint16_t>(n)};
    // The screen at start: 63 shows our warmed ramps, 64 another program's, 65 the identity, and
    // 66 all zeros.
    const std::vector<std::pair<std::uint32_t, GammaRamps>> shown = {
        {63, warmed}, {64, other}, {65, identity}, {66, unset}};
    const auto record = [](std::uint32_t crtc, GammaRamps found, GammaRamps set) {
        return std::optional<GammaRecord>(GammaRecord{{{crtc, std::move(found), std::move(set)}}});
    };
    struct Row {
        const char* name;
        std::optional<GammaRecord> record;
        std::vector<RampsPutBack> putBack;
        bool doubted;
    };
    // Where the record is doubted, the identity goes only to 63 and 64; 65 and 66 are never
    // listed. When 63 still shows the record's set ramps but its found ramps rise only to 600,
    // only 63 gets the identity and 64 is left alone.
    const Row rows[] = {
        {"our ramps still on: the display's own back, the other CRTCs left alone",
         record(63, calibration, warmed), {{63, calibration, false}}, false},
        {"set since by someone else: left alone", record(63, calibration, other), {}, false},
        {"found ramps that rise only to 600: the identity", record(63, dark, warmed),
         {{63, identity, true}}, true},
        {"found equal to set: the identity there, and wherever else ours may be",
         record(63, warmed, warmed), {{63, identity, true}, {64, identity, true}}, true},
        {"a CRTC the screen lacks: the identity wherever ours may be",
         record(99, calibration, warmed), {{63, identity, true}, {64, identity, true}}, true},
        {"a record that cannot be read: the same", std::nullopt,
         {{63, identity, true}, {64, identity, true}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Recovery recovery = recoveryFor(row.record, shown);
        EXPECT_EQ(recovery.putBack, row.putBack);
        // doubt is text, printed on failure. The rows expect it to be nonempty exactly where
        // identity ramps are put back.
        EXPECT_EQ(!recovery.doubt.empty(), row.doubted) << recovery.doubt;
    }
}
