// The settings reader, number reading and the restored panel position, without any file.
#include "settings/directives.h"
#include "settings/panelPosition.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

using namespace duskwell;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>; // name, text

// Runs the text through extractDirectives into an empty list and flattens each directive to a name
// and text pair, in the order they were appended, so a whole table row compares with one
// EXPECT_EQ.
Pairs read(std::string_view text)
{
    std::vector<directiveClass> directives;
    extractDirectives(text, directives);
    Pairs pairs;
    for (const directiveClass& d : directives)
        pairs.emplace_back(d.name, d.text);
    return pairs;
}

// What a file of these lines gives a fresh launch.
PrefModule reloaded(const std::vector<std::string>& lines)
{
    // Each line ends in LF, the last one included, as savePrefs writes them.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    // Fresh objects, so whatever the lines do not set keeps what a default-constructed PrefModule
    // and Module1 hold; extracting comes first because applyDirectives is handed the gathered
    // list.
    PrefModule prefs;
    Module1 module1;
    extractDirectives(text, prefs.gDirectives);
    applyDirectives(prefs.gDirectives, module1, prefs);
    return prefs;
}

} // namespace

// Reading stops at the first line that is empty or starts with neither "#" nor "'", so such a line
// hides every directive after it, while comment lines are passed over. A directive splits at its
// first space only, its name is lower-cased, and its value is kept byte for byte. A "#" line with
// no space is dropped without stopping the reading.
TEST(ExtractDirectives, ReadsDirectiveLinesUntilTheFirstLineThatIsNeither)
{
    struct Row {
        const char* name;
        std::string text;
        Pairs expected;
    };
    // Worked cases: "#A 1\r\r#B 2\r" yields only a, because the second CR ends an empty line.
    // "#A\t1\n#B 2\n" yields only b, because a tab does not split and the first line has no space.
    const std::vector<Row> rows = {
        {"empty text", "", {}},
        {"written form",
         "#Window1Position 70,10\n#MyTint Gray\n#Darkness 85\n",
         {{"window1position", "70,10"}, {"mytint", "Gray"}, {"darkness", "85"}}},
        {"last line without line end", "#Darkness 85", {{"darkness", "85"}}},
        // Where reading stops.
        {"empty first line", "\n#Darkness 85\n", {}},
        {"first line starts with a space", " #Darkness 85\n", {}},
        {"empty line between directives", "#Darkness 85\n\n#Glasses Off\n", {{"darkness", "85"}}},
        {"plain text line", "#Darkness 85\nhello\n#Glasses Off\n", {{"darkness", "85"}}},
        {"comments before, between and after",
         "'a\n#Darkness 85\n' b\n#Glasses Off\n'c\n",
         {{"darkness", "85"}, {"glasses", "Off"}}},
        // How a line splits.
        {"only the first space splits", "#MyTint My Tint\n", {{"mytint", "My Tint"}}},
        {"trailing space kept", "#Glasses On \n", {{"glasses", "On "}}},
        {"empty value", "#Darkness \n", {{"darkness", ""}}},
        {"no space: skipped, reading goes on", "#Darkness\n#Glasses On\n", {{"glasses", "On"}}},
        {"lone #", "#\n#Glasses On\n", {{"glasses", "On"}}},
        {"empty name", "# 85\n", {{"", "85"}}},
        {"name lower-cased, value not",
         "#DARKNESS ABC\n#darkness x\n",
         {{"darkness", "ABC"}, {"darkness", "x"}}},
        {"duplicates all kept in order",
         "#Darkness 1\n#Darkness 2\n",
         {{"darkness", "1"}, {"darkness", "2"}}},
        // Line ends.
        {"CR LF", "#Darkness 85\r\n#Glasses On\r\n", {{"darkness", "85"}, {"glasses", "On"}}},
        {"CR", "#Darkness 85\r#Glasses On\r", {{"darkness", "85"}, {"glasses", "On"}}},
        {"mixed", "#A 1\r\n#B 2\r#C 3\n", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"CR CR is an empty line", "#A 1\r\r#B 2\r", {{"a", "1"}}},
        {"LF CR is an empty line", "#A 1\n\r#B 2\n", {{"a", "1"}}},
        {"tab is not a separator", "#A\t1\n#B 2\n", {{"b", "2"}}},
        {"NUL kept in the value", std::string("#A x\0y\n", 7), {{"a", std::string("x\0y", 3)}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(read(row.text), row.expected);
    }
}

// extractDirectives appends rather than replacing, so the entry placed beforehand stays at index
// 0. A caller that wants only one text's directives must start from an empty list, as every other
// test here does.
TEST(ExtractDirectives, AppendsToWhatTheListAlreadyHolds)
{
    std::vector<directiveClass> directives{{"x", "first"}};
    extractDirectives("#Darkness 85\n", directives);
    ASSERT_EQ(directives.size(), 2u);
    EXPECT_EQ(directives[1].name, "darkness");
}

// SettingsText gathers a file in chunks of any size and hands the reader one text. A line longer
// than kMaxLineBytes is not kept whole, yet it keeps its kind: an overlong directive is dropped,
// an overlong comment is still passed over, and an overlong other line still ends the reading.
TEST(SettingsText, GivesTheReaderWhatTheWholeTextGivesInAnyChunks)
{
    // One byte more than kMaxLineBytes, so any line holding it is overlong. The last row uses
    // substr(4), kMaxLineBytes - 3 bytes, so "#A " plus it is exactly kMaxLineBytes long and is
    // still read whole.
    const std::string longValue(SettingsText::kMaxLineBytes + 1, 'v');
    struct Row {
        const char* name;
        std::string text;
        Pairs expected;
    };
    const Row rows[] = {
        {"LF, CR LF and CR ends, a comment, a line without a space",
         "#A 1\r\n'note\r#B 2\n#C\n#D 4", {{"a", "1"}, {"b", "2"}, {"d", "4"}}},
        {"an empty line ends the reading, also right after CR LF",
         "#A 1\r\n\r\n#B 2\n", {{"a", "1"}}},
        {"a line that is neither ends the reading", "#A 1\nX\n#B 2\n", {{"a", "1"}}},
        {"an overlong directive is skipped", "#A " + longValue + "\n#B 2\n", {{"b", "2"}}},
        {"an overlong comment stays a comment", "'" + longValue + "\r\n#B 2\n", {{"b", "2"}}},
        {"an overlong other line still ends the reading", longValue + "\n#B 2\n", {}},
        {"a line of the longest length kept is read whole",
         "#A " + longValue.substr(4) + "\n", {{"a", longValue.substr(4)}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Whole, and a byte at a time, so that a CR LF split between two reads stays one line end.
        SettingsText whole;
        whole.add(row.text);
        SettingsText byBytes;
        // Feeds one byte per call, so every possible split point, including the one between CR and
        // LF, is crossed.
        for (const char c : row.text)
            byBytes.add(std::string_view(&c, 1));
        EXPECT_EQ(read(whole.text()), row.expected);
        // Chunking must not change the gathered text at all, not only the directives read from it.
        EXPECT_EQ(byBytes.text(), whole.text());
        EXPECT_FALSE(whole.tooLarge());
    }
}

// The five lines come in a fixed order: position, tint, darkness, Glasses, colour. The position
// writes Window1Top before Window1Left, so top -5 and left INT_MIN give "-5,-2147483648" with the
// int minimum in full. Texts go out unchanged, trailing space included.
TEST(PrefsLines, WritesTheFiveLinesInOrder)
{
    Module1 module1;
    // The colour is written as red, green, blue, so RGB(1, 2, 255) becomes "1,2,255".
    module1.c1 = RGB(1, 2, 255);
    PrefModule prefs;
    prefs.MyTint = "My Tint";
    prefs.Darkness = 130;
    prefs.Glasses = "Off ";
    prefs.Window1Top = -5;
    prefs.Window1Left = INT_MIN;
    const std::vector<std::string> expected = {"#Window1Position -5,-2147483648", "#MyTint My Tint",
                                               "#Darkness 130", "#Glasses Off ",
                                               "#MyColor 1,2,255"};
    EXPECT_EQ(prefsLines(module1, prefs), expected);
}

// The schedule's two lines come after the five, and only when a schedule or a fade is set.
TEST(PrefsLines, ScheduleAndFadeRoundTrip)
{
    struct Row {
        const char* name;
        std::string schedule; // as written in the file
        int fade;
        std::vector<std::string> extraLines;
    };
    // With "Off" and a fade of 20 nothing is added. Any other schedule or fade writes both lines,
    // so a fade of 90 is kept even while the schedule is off.
    const std::vector<Row> rows = {
        {"no schedule, default fade: the five lines only", "Off", 20, {}},
        {"fixed times", "20:00-07:00", 20, {"#Schedule 20:00-07:00", "#Fade 20"}},
        {"sun", "Sun 52.52,13.4", 0, {"#Schedule Sun 52.52,13.4", "#Fade 0"}},
        {"no schedule but a fade kept for later", "Off", 90, {"#Schedule Off", "#Fade 90"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Module1 module1;
        PrefModule prefs;
        prefs.schedule = parseSchedule(row.schedule);
        prefs.fadeMinutes = row.fade;
        const std::vector<std::string> lines = prefsLines(module1, prefs);
        // The five lines always come first, whatever else is set, and the extra lines are compared
        // from index 5 on.
        ASSERT_EQ(lines.size(), 5 + row.extraLines.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), row.extraLines);

        // Reading the written lines back must give the same schedule and fade, so nothing is lost
        // in the written form.
        const PrefModule back = reloaded(lines);
        EXPECT_EQ(back.schedule, prefs.schedule);
        EXPECT_EQ(back.fadeMinutes, prefs.fadeMinutes);
    }
}

// Each name matches in any case, and the last occurrence wins. Out-of-range values are clamped,
// not refused: "25:00-07:99" becomes "23:00-07:59", a fade of 500 becomes 120 and one of -1
// becomes 0, and a latitude of -95 becomes -90. An unreadable schedule reads as Off and an
// unreadable fade as 20, neither disturbing the other.
TEST(ApplyDirectives, ScheduleAndFadeFromAnyText)
{
    struct Row {
        const char* name;
        std::string text;
        std::string schedule; // as scheduleText writes it
        int fade;
    };
    const std::vector<Row> rows = {
        {"missing: off, 20 minutes", "#Darkness 85\n", "Off", 20},
        {"an older version's file: the five lines",
         "#Window1Position 70,10\n#MyTint Gray\n"
         "#Darkness 85\n#Glasses On\n#MyColor 125,125,93\n",
         "Off", 20},
        {"written form", "#Schedule 20:00-07:00\n#Fade 45\n", "20:00-07:00", 45},
        {"names in any case", "#SCHEDULE sun 52.52,13.40\n#fade 5\n", "Sun 52.52,13.4", 5},
        {"the last one wins", "#Schedule 20:00-07:00\n#Schedule Off\n", "Off", 20},
        {"out of range: clamped", "#Schedule 25:00-07:99\n#Fade 500\n", "23:00-07:59", 120},
        {"south of the pole: clamped", "#Schedule Sun -95,13\n#Fade -1\n", "Sun -90,13", 0},
        {"unreadable schedule: off", "#Schedule tonight\n#Fade 30\n", "Off", 30},
        {"unreadable fade: 20", "#Schedule 20:00-07:00\n#Fade soon\n", "20:00-07:00", 20},
        {"empty values", "#Schedule \n#Fade \n", "Off", 20},
        {"line ends of other systems", "#Schedule 20:00-07:00\r\n#Fade 10\r", "20:00-07:00", 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Module1 module1;
        PrefModule prefs;
        extractDirectives(row.text, prefs.gDirectives);
        applyDirectives(prefs.gDirectives, module1, prefs);
        // Compares through scheduleText, so a row states the schedule in its normalised written
        // form, where "sun 52.52,13.40" comes back as "Sun 52.52,13.4".
        EXPECT_EQ(scheduleText(prefs.schedule), row.schedule);
        EXPECT_EQ(prefs.fadeMinutes, row.fade);
    }
}

// The file holds whole seconds and pausedUntil holds milliseconds, so 1796163300 reads as
// 1796163300000. Only a bare run of digits within range is taken. A sign, a fraction, an extra
// blank, an empty value, a number past the year 9999 or one too long for any integer all give 0,
// which these rows treat as no pause.
TEST(ApplyDirectives, APauseEndIsWholeSecondsOrNoPause)
{
    struct Row {
        const char* name;
        std::string text;
        std::int64_t pausedUntil; // milliseconds
    };
    const std::vector<Row> rows = {
        {"written form", "#PausedUntil 1796163300\n", 1796163300000},
        {"missing: no pause", "#Darkness 85\n", 0},
        {"negative", "#PausedUntil -5\n", 0},
        {"a fraction", "#PausedUntil 1796163300.5\n", 0},
        {"with a blank", "#PausedUntil  1796163300\n", 0},
        {"past the year 9999", "#PausedUntil 253402300800\n", 0},
        {"too long for any integer", "#PausedUntil 99999999999999999999999\n", 0},
        {"empty", "#PausedUntil \n", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Module1 module1;
        PrefModule prefs;
        extractDirectives(row.text, prefs.gDirectives);
        applyDirectives(prefs.gDirectives, module1, prefs);
        EXPECT_EQ(prefs.pausedUntil, row.pausedUntil);
    }
}

// Default prefs write no pause line, and a set pause adds exactly one, placed last. Milliseconds
// are rounded up to whole seconds, so 1796163300001 is written as 1796163301 and the reloaded
// pause ends a moment later, never earlier.
TEST(PrefsLines, APauseIsWrittenOnlyWhileItRunsAndNeverEndsEarlier)
{
    Module1 module1;
    PrefModule prefs;
    // Counts the lines of the same prefs without a pause, so the check holds however many other
    // optional lines the defaults give.
    const std::size_t without = prefsLines(module1, prefs).size();
    prefs.pausedUntil = 1796163300001; // a millisecond into a second: rounded up
    const std::vector<std::string> lines = prefsLines(module1, prefs);
    ASSERT_EQ(lines.size(), without + 1);
    EXPECT_EQ(lines.back(), "#PausedUntil 1796163301");
}

// A warmth is taken only as a bare run of digits from 1900 to 6500, both ends included, as the
// rows 1899, 1900, 6500 and 6501 show. Anything else, whether a unit, fraction, sign, extra blank
// or word, leaves 6500. Warmth and NightWarmth are read independently of each other.
TEST(ApplyDirectives, AWarmthIsWholeKelvinInRangeOrNeutral)
{
    struct Row {
        const char* name;
        std::string text;
        int warmth;
        int nightWarmth;
    };
    const std::vector<Row> rows = {
        {"missing: neutral", "#Darkness 85\n", 6500, 6500},
        {"written form", "#Warmth 3400\n#NightWarmth 2700\n", 3400, 2700},
        {"names in any case", "#WARMTH 1900\n#nightwarmth 6500\n", 1900, 6500},
        {"between the steps", "#Warmth 5000\n", 5000, 6500},
        {"the last one wins", "#Warmth 3400\n#Warmth 4000\n", 4000, 6500},
        {"just below the range", "#Warmth 1899\n", 6500, 6500},
        {"just above the range", "#Warmth 6501\n#NightWarmth 100000\n", 6500, 6500},
        {"negative", "#Warmth -3400\n", 6500, 6500},
        {"a fraction", "#Warmth 3400.5\n", 6500, 6500},
        {"a unit", "#Warmth 3400K\n", 6500, 6500},
        {"with a blank", "#Warmth  3400\n", 6500, 6500},
        {"too long for any integer", "#Warmth 99999999999999999999\n", 6500, 6500},
        // Read digit by digit into an int, this would wrap around to 3400.
        {"2^32 + 3400", "#Warmth 4294970696\n#NightWarmth 4294970696\n", 6500, 6500},
        {"empty", "#Warmth \n", 6500, 6500},
        {"a word", "#Warmth warm\n", 6500, 6500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Module1 module1;
        PrefModule prefs;
        extractDirectives(row.text, prefs.gDirectives);
        applyDirectives(prefs.gDirectives, module1, prefs);
        EXPECT_EQ(prefs.warmth, row.warmth);
        EXPECT_EQ(prefs.nightWarmth, row.nightWarmth);
    }
    // A bad warmth leaves the lines after it readable.
    PrefModule prefs;
    Module1 module1;
    // A rejected warmth must not stop the directives after it from being applied, so Darkness 99
    // on the next line still arrives.
    extractDirectives("#Warmth x\n#Darkness 99\n", prefs.gDirectives);
    applyDirectives(prefs.gDirectives, module1, prefs);
    EXPECT_EQ(prefs.Darkness, 99);
}

// A user who never chose a warmth keeps the file older versions write; a chosen one reads back.
TEST(PrefsLines, AWarmthIsWrittenOnlyWhenNotNeutral)
{
    // A warmth line is added only for a value that isWarmth accepts and that differs from 6500,
    // with Warmth before NightWarmth. Values such as 100 and 7000 write nothing.
    struct Row {
        const char* name;
        int warmth;
        int nightWarmth;
        std::vector<std::string> extraLines;
    };
    const std::vector<Row> rows = {
        {"neutral: the five lines only", 6500, 6500, {}},
        {"a warmth", 3400, 6500, {"#Warmth 3400"}},
        {"a night warmth", 6500, 1900, {"#NightWarmth 1900"}},
        {"both", 2700, 4000, {"#Warmth 2700", "#NightWarmth 4000"}},
        {"out of range is never written", 100, 7000, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Module1 module1;
        PrefModule prefs;
        prefs.warmth = row.warmth;
        prefs.nightWarmth = row.nightWarmth;
        const std::vector<std::string> lines = prefsLines(module1, prefs);
        ASSERT_EQ(lines.size(), 5 + row.extraLines.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), row.extraLines);

        const PrefModule back = reloaded(lines);
        // After the round trip, an accepted value comes back as it was and any other reads as the
        // neutral 6500.
        EXPECT_EQ(back.warmth, isWarmth(row.warmth) ? row.warmth : 6500);
        EXPECT_EQ(back.nightWarmth, isWarmth(row.nightWarmth) ? row.nightWarmth : 6500);
    }
}

// The title bar, the strip of 20 rows above the saved inside, must stay within reach.
TEST(PanelPosition, KeepsAPositionWhoseTitleBarIsStillPartlyOnADisplay)
{
    // As the rows use them, a Rect's four numbers are left, top, width and height: leftOfMain
    // spans x -1280 to -1, and belowPanel starts 30 rows down.
    const Rect main{0, 0, 1440, 900};
    const Rect leftOfMain{-1280, 100, 1280, 1024};
    const Rect belowPanel{0, 30, 1440, 870}; // a top panel takes the first 30 rows
    struct Row {
        const char* name;
        PanelPosition saved;
        std::vector<Rect> areas;
        PanelPosition expected;
    };
    // Any visible pixel of the title bar, on any one of the reported areas, keeps the saved
    // position. Otherwise, including no areas, a zero-sized area or the int extremes, the default
    // 70, 10 comes back. For {900, 0} the bar covers rows 880 to 899, the last row of the display;
    // for {30, 0} under the panel it covers rows 10 to 29, all hidden.
    const std::vector<Row> rows = {
        {"inside", {200, 300}, {main}, {200, 300}},
        {"title bar's top row at the screen's top", {20, 0}, {main}, {20, 0}},
        {"title bar partly above the top", {1, -100}, {main}, {1, -100}},
        {"no position line in the file: 0, 0", {0, 0}, {main}, {70, 10}},
        {"title bar just above the top, body on the screen", {-5, 300}, {main}, {70, 10}},
        {"one pixel visible at the right", {200, 1439}, {main}, {200, 1439}},
        {"just past the right edge", {200, 1440}, {main}, {70, 10}},
        {"just left of the left edge", {200, -300}, {main}, {70, 10}},
        {"title bar in the last row", {900, 0}, {main}, {900, 0}},
        {"just past the bottom edge", {921, 0}, {main}, {70, 10}},
        {"title bar under a top panel only", {30, 0}, {belowPanel}, {70, 10}},
        {"on a second display left of the main one", {500, -900}, {main, leftOfMain}, {500, -900}},
        {"on a display that is gone", {500, -900}, {main}, {70, 10}},
        {"no display reported", {200, 300}, {}, {70, 10}},
        {"int max", {INT_MAX, INT_MAX}, {main}, {70, 10}},
        {"int min", {INT_MIN, INT_MIN}, {main}, {70, 10}},
        {"zero-sized display", {10, 0}, {{0, 0, 0, 0}}, {70, 10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // In the rows' terms, 300 is the panel's width and 20 the title bar's height. Left -300
        // puts the bar at x -300 to -1, off the screen, while left 1439 leaves one column visible.
        // Saved 0, 0 puts the bar at rows -20 to -1, which is why a file without a position gets
        // the default.
        const PanelPosition at = panelPosition(row.saved, 300, 20, row.areas);
        EXPECT_EQ(at.top, row.expected.top);
        EXPECT_EQ(at.left, row.expected.left);
    }
}
