// The command line as a user types it: what each option asks for, and every way to misuse it.
#include "app/commandLine.h"

#include "core/buildinfo.h"

#include <gtest/gtest.h>

using namespace duskwell;
using Action = CommandLine::Action;

namespace {

CommandLine parse(std::initializer_list<const char*> options)
{
    // The first entry takes the place of argv[0], so parseCommandLine sees the typed options from
    // the second entry on, as it would for a real launch.
    QStringList arguments{QStringLiteral("/usr/bin/duskwell")};
    // Each option is decoded as UTF-8 here; the ArgvIsReadAsLocalText test covers the argc/argv
    // overload instead.
    for (const char* option : options)
        arguments.append(QString::fromUtf8(option));
    return parseCommandLine(arguments);
}

// Builds a Command that asks only for a tint row. The rows the tests pin down are 0 Gray, 1 Blue,
// 2 Yellow, 3 Pink, 4 "My Tint" and 5 none.
Command withTint(int row)
{
    Command c;
    c.tint = row;
    return c;
}

} // namespace

// Each row pairs typed options with the exact Command they must produce. Comparing whole Commands
// also checks that every field the row does not name stays at its default.
TEST(CommandLine, EachOptionAsksForItsChange)
{
    struct Row {
        const char* name;
        std::initializer_list<const char*> options;
        // The Command the row must yield; {} means a launch that asks for no change at all.
        Command expected;
    };
    // Starts from a default Command and applies one lambda, so a row states only the fields it
    // expects to differ from the defaults.
    const auto make = [](auto change) {
        Command c;
        change(c);
        return c;
    };
    // The rows spell each option both as '--opt value' and as '--opt=value', hit both inclusive
    // ends of each range, and repeat options: a later valid value replaces an earlier one, while
    // step options add up and cancel.
    const Row rows[] = {
        {"a plain launch asks for nothing", {}, {}},
        {"--on", {"--on"}, make([](Command& c) { c.switchTo = SwitchChange::On; })},
        {"--off", {"--off"}, make([](Command& c) { c.switchTo = SwitchChange::Off; })},
        {"--toggle", {"--toggle"}, make([](Command& c) { c.switchTo = SwitchChange::Toggle; })},
        {"the same switch twice", {"--off", "--off"}, make([](Command& c) {
             // Repeating the same switch is not a conflict; only different switches exclude each
             // other, as the BadUsage table shows.
             c.switchTo = SwitchChange::Off;
         })},
        {"--darkness N", {"--darkness", "60"}, make([](Command& c) { c.darkness = 60; })},
        {"--darkness=N", {"--darkness=60"}, make([](Command& c) { c.darkness = 60; })},
        {"lowest darkness", {"--darkness=30"}, make([](Command& c) { c.darkness = 30; })},
        {"highest darkness", {"--darkness=130"}, make([](Command& c) { c.darkness = 130; })},
        {"leading zeros are still the number", {"--darkness=060"}, make([](Command& c) {
             // 060 is read as decimal sixty.
             c.darkness = 60;
         })},
        {"the last --darkness counts", {"--darkness=40", "--darkness=90"}, make([](Command& c) {
             // The later value wins only when both are valid; an invalid earlier value still
             // fails, as the BadUsage table shows.
             c.darkness = 90;
         })},
        {"--darker", {"--darker"}, make([](Command& c) { c.darknessSteps = 1; })},
        {"--brighter", {"--brighter"}, make([](Command& c) { c.darknessSteps = -1; })},
        {"--darker repeats", {"--darker", "--darker", "--darker"}, make([](Command& c) {
             // Each --darker adds one step and each --brighter subtracts one, so three --darker
             // give 3. Past the limit the sum is clamped, so twelve --brighter give -kMaxSteps
             // rather than -12.
             c.darknessSteps = 3;
         })},
        {"--darker and --brighter cancel", {"--darker", "--brighter"}, {}},
        {"steps past the whole range are the whole range",
         {"--brighter", "--brighter", "--brighter", "--brighter", "--brighter", "--brighter",
          "--brighter", "--brighter", "--brighter", "--brighter", "--brighter", "--brighter"},
         make([](Command& c) { c.darknessSteps = -Command::kMaxSteps; })},
        {"--tint Gray", {"--tint", "Gray"}, withTint(0)},
        {"--tint blue, any case", {"--tint=bLUE"}, withTint(1)},
        {"--tint yellow", {"--tint=yellow"}, withTint(2)},
        {"--tint PINK", {"--tint=PINK"}, withTint(3)},
        {"--tint \"my tint\"", {"--tint", "my tint"}, withTint(4)},
        {"--tint none: warmth alone", {"--tint=none"}, withTint(5)},
        {"--tint NONE, any case", {"--tint", "NONE"}, withTint(5)},
        {"--tint \"No Tint\", the menu's name", {"--tint=No Tint"}, withTint(5)},
        {"--color", {"--color", "255,128,0"}, make([](Command& c) {
             // --color sets only the custom colour. It does not select My Tint, so tint stays at
             // its default.
             c.customTint = RGB(255, 128, 0);
         })},
        {"--color with blanks", {"--color= 0 , 0,7 "}, make([](Command& c) {
             // Blanks around each of the three numbers are dropped, so " 0 , 0,7 " gives 0, 0, 7.
             // Blanks used as separators still fail, as '1 2 3' does in the BadUsage table.
             c.customTint = RGB(0, 0, 7);
         })},
        {"--color at its limits", {"--color=0,255,0"}, make([](Command& c) {
             // 0 and 255 are both accepted, so the channel range is inclusive at both ends.
             c.customTint = RGB(0, 255, 0);
         })},
        {"--status", {"--status"}, make([](Command& c) { c.status = true; })},
        {"--pause, shortest", {"--pause", "1"}, make([](Command& c) { c.pauseMinutes = 1; })},
        {"--pause, a whole day", {"--pause=1440"}, make([](Command& c) { c.pauseMinutes = 1440; })},
        {"--pause with changes to the tint", {"--pause=60", "--tint=blue"}, make([](Command& c) {
             // --pause combines with tint changes; it conflicts only with the switch options.
             c.pauseMinutes = 60;
             c.tint = 1;
         })},
        {"--hidden", {"--hidden"}, make([](Command& c) { c.hidden = true; })},
        {"--warmth K", {"--warmth", "3400"}, make([](Command& c) { c.warmth = 3400; })},
        {"warmest", {"--warmth=1900"}, make([](Command& c) { c.warmth = 1900; })},
        {"neutral", {"--warmth=6500"}, make([](Command& c) { c.warmth = 6500; })},
        {"a warmth between the steps", {"--warmth=5000"}, make([](Command& c) {
             // Any whole kelvin from 1900 to 6500 is kept as typed: 5000 stays 5000.
             c.warmth = 5000;
         })},
        {"--warmer repeats", {"--warmer", "--warmer"}, make([](Command& c) { c.warmthSteps = 2; })},
        {"--cooler", {"--cooler"}, make([](Command& c) { c.warmthSteps = -1; })},
        {"--warmer and --cooler cancel", {"--cooler", "--warmer"}, {}},
        {"warmth steps past every step are all of them",
         {"--cooler", "--cooler", "--cooler", "--cooler", "--cooler", "--cooler", "--cooler",
          "--cooler", "--cooler"},
         make([](Command& c) { c.warmthSteps = -Command::kMaxWarmthSteps; })},
        {"everything at once, in any order",
         {"--status", "--off", "--brighter", "--darkness=100", "--tint=my tint", "--color=1,2,3"},
         make([](Command& c) {
             // The fields are set in a different order from the options. The result does not
             // depend on where each option appears, and "--tint=my tint" with --color sets both
             // tint 4 and the colour.
             c.customTint = RGB(1, 2, 3);
             c.tint = 4;
             // An absolute darkness and a darkness step are both kept, each in its own field,
             // rather than merged into one value.
             c.darkness = 100;
             c.darknessSteps = -1;
             c.switchTo = SwitchChange::Off;
             c.status = true;
         })},
        {"-- ends the options, with nothing after", {"--on", "--"}, make([](Command& c) {
             // A trailing -- is accepted. Only a word that follows it fails, as a bare argument.
             c.switchTo = SwitchChange::On;
         })},
    };
    // All rows share one set of assertions, so SCOPED_TRACE tags each failure with the row's name.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLine line = parse(row.options);
        // Streaming line.text prints the parser's complaint if a row that should run is rejected.
        EXPECT_EQ(line.action, Action::Run) << line.text;
        EXPECT_EQ(line.command, row.expected);
        // A launch that runs carries no text to print.
        EXPECT_EQ(line.text, "");
    }
}

// Each misuse must give BadUsage and exactly one line: the program name, the problem with the
// offending text quoted, and then either the allowed values or a pointer to --help.
TEST(CommandLine, BadUsageNamesTheProblemAndWhatIsAllowedOnOneLine)
{
    struct Row {
        const char* name;
        std::initializer_list<const char*> options;
        // The expected text without its final newline, which the loop appends.
        const char* message;
    };
    // A value-taking option takes the next word even when it looks like an option. A line break
    // inside an option is shown as '?', and a long tint name is cut and ends in '...'. A "Missing
    // value" message ends with a full sentence and a period, while a bad-value message ends with
    // the quoted value. The first bad value is reported even if a good one follows, and even when
    // --help is also given.
    const Row rows[] = {
        // Options the program does not have.
        {"unknown option",
         {"--brightness"},
         "duskwell: Unknown option 'brightness'. Try 'duskwell --help'."},
        {"unknown short option", {"-x"}, "duskwell: Unknown option 'x'. Try 'duskwell --help'."},
        {"an option is not abbreviated",
         {"--dark"},
         "duskwell: Unknown option 'dark'. Try 'duskwell --help'."},
        {"options are case-sensitive",
         {"--ON"},
         "duskwell: Unknown option 'ON'. Try 'duskwell --help'."},
        {"a switch takes no value",
         {"--on=1"},
         "duskwell: Unexpected value after '--on'. Try 'duskwell --help'."},
        {"a bare word",
         {"blue"},
         "duskwell: unexpected argument 'blue': every setting is given by an option. Try "
         "'duskwell --help'."},
        {"a word after --",
         {"--", "--on"},
         "duskwell: unexpected argument '--on': every setting is given by an option. Try "
         "'duskwell --help'."},
        {"a line break typed into an option stays on one line",
         {"--a\nb"},
         "duskwell: Unknown option 'a?b'. Try 'duskwell --help'."},
        // The darkness.
        {"darkness missing",
         {"--darkness"},
         "duskwell: Missing value after '--darkness'. --darkness takes a whole number from 30 "
         "to 130."},
        {"darkness empty",
         {"--darkness="},
         "duskwell: --darkness takes a whole number from 30 to 130, not ''"},
        {"darkness below the range",
         {"--darkness", "29"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '29'"},
        {"darkness above the range",
         {"--darkness=131"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '131'"},
        {"darkness negative",
         {"--darkness", "-60"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '-60'"},
        {"darkness with a plus",
         {"--darkness=+60"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '+60'"},
        {"darkness not a number",
         {"--darkness=dark"},
         "duskwell: --darkness takes a whole number from 30 to 130, not 'dark'"},
        {"darkness with a fraction",
         {"--darkness=60.5"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '60.5'"},
        {"darkness with a blank",
         {"--darkness= 60"},
         "duskwell: --darkness takes a whole number from 30 to 130, not ' 60'"},
        {"darkness too long for any integer",
         {"--darkness=99999999999999999999"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '99999999999999999999'"},
        {"a bad darkness is not hidden by a later good one",
         {"--darkness=0", "--darkness=60"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '0'"},
        {"the option after --darkness is taken as its value",
         {"--darkness", "--on"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '--on'"},
        // The tint.
        {"tint missing",
         {"--tint"},
         "duskwell: Missing value after '--tint'. --tint takes Gray, Blue, Yellow, Pink, "
         "\"My Tint\" or none (\"No Tint\"), in any case."},
        {"unknown tint",
         {"--tint=Red"},
         "duskwell: unknown tint 'Red': --tint takes Gray, Blue, Yellow, Pink, \"My Tint\" or "
         "none (\"No Tint\"), in any case"},
        {"tint without its blank",
         {"--tint=MyTint"},
         "duskwell: unknown tint 'MyTint': --tint takes Gray, Blue, Yellow, Pink, \"My Tint\" "
         "or none (\"No Tint\"), in any case"},
        {"tint with a trailing blank",
         {"--tint=Blue "},
         "duskwell: unknown tint 'Blue ': --tint takes Gray, Blue, Yellow, Pink, \"My Tint\" "
         "or none (\"No Tint\"), in any case"},
        {"a long tint is cut in the message",
         {"--tint=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
         "duskwell: unknown tint 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...': --tint takes Gray, "
         "Blue, Yellow, Pink, \"My Tint\" or none (\"No Tint\"), in any case"},
        // My Tint's colour.
        {"colour missing",
         {"--color"},
         "duskwell: Missing value after '--color'. --color takes R,G,B, three whole numbers from "
         "0 to 255."},
        {"colour with two parts",
         {"--color=1,2"},
         "duskwell: --color takes R,G,B, three whole numbers from 0 to 255, not '1,2'"},
        {"colour with four parts",
         {"--color=1,2,3,4"},
         "duskwell: --color takes R,G,B, three whole numbers from 0 to 255, not '1,2,3,4'"},
        {"colour with a trailing comma",
         {"--color=1,2,3,"},
         "duskwell: --color takes R,G,B, three whole numbers from 0 to 255, not '1,2,3,'"},
        {"colour with an empty part",
         {"--color=1,,3"},
         "duskwell: --color takes R,G,B, three whole numbers from 0 to 255, not '1,,3'"},
        {"colour part above 255",
         {"--color=0,256,0"},
         "duskwell: --color takes R,G,B, three whole numbers from 0 to 255, not '0,256,0'"},
        {"colour part negative",
         {"--color=-1,0,0"},
         "duskwell: --color takes R,G,B, three whole numbers from 0 to 255, not '-1,0,0'"},
        {"colour in hexadecimal",
         {"--color=#ff8000"},
         "duskwell: --color takes R,G,B, three whole numbers from 0 to 255, not '#ff8000'"},
        {"colour separated by blanks",
         {"--color=1 2 3"},
         "duskwell: --color takes R,G,B, three whole numbers from 0 to 255, not '1 2 3'"},
        // Options that contradict each other.
        {"--on with --off",
         {"--on", "--off"},
         "duskwell: --on, --off and --toggle exclude each other: give one of them."},
        {"--toggle with --on",
         {"--toggle", "--on"},
         "duskwell: --on, --off and --toggle exclude each other: give one of them."},
        {"--pause with --on",
         {"--on", "--pause=10"},
         "duskwell: --pause sets the switch itself: give it without --on, --off or --toggle."},
        // The pause.
        {"pause of no minutes",
         {"--pause=0"},
         "duskwell: --pause takes whole minutes from 1 to 1440, not '0'"},
        {"pause longer than a day",
         {"--pause=1441"},
         "duskwell: --pause takes whole minutes from 1 to 1440, not '1441'"},
        {"pause with a unit",
         {"--pause=1h"},
         "duskwell: --pause takes whole minutes from 1 to 1440, not '1h'"},
        {"pause missing",
         {"--pause"},
         "duskwell: Missing value after '--pause'. --pause takes whole minutes from 1 to 1440."},
        // The warmth.
        {"warmth missing",
         {"--warmth"},
         "duskwell: Missing value after '--warmth'. --warmth takes whole kelvin from 1900 to "
         "6500."},
        {"warmth below the range",
         {"--warmth=1899"},
         "duskwell: --warmth takes whole kelvin from 1900 to 6500, not '1899'"},
        {"warmth above the range",
         {"--warmth", "6501"},
         "duskwell: --warmth takes whole kelvin from 1900 to 6500, not '6501'"},
        {"warmth with a unit",
         {"--warmth=3400K"},
         "duskwell: --warmth takes whole kelvin from 1900 to 6500, not '3400K'"},
        {"warmth negative",
         {"--warmth=-3400"},
         "duskwell: --warmth takes whole kelvin from 1900 to 6500, not '-3400'"},
        {"warmth with a fraction",
         {"--warmth=3400.5"},
         "duskwell: --warmth takes whole kelvin from 1900 to 6500, not '3400.5'"},
        {"warmth by name",
         {"--warmth=candle"},
         "duskwell: --warmth takes whole kelvin from 1900 to 6500, not 'candle'"},
        {"a bad warmth is not hidden by a later good one",
         {"--warmth=0", "--warmth=3400"},
         "duskwell: --warmth takes whole kelvin from 1900 to 6500, not '0'"},
        {"--warmer takes no value",
         {"--warmer=2"},
         "duskwell: Unexpected value after '--warmer'. Try 'duskwell --help'."},
        {"a usage error wins over --help",
         {"--help", "--darkness=1"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '1'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLine line = parse(row.options);
        EXPECT_EQ(line.action, Action::BadUsage);
        // The message must end in exactly one newline.
        EXPECT_EQ(line.text, std::string(row.message) + '\n');
        // Counting the newlines shows that no line break typed into an option reaches the output,
        // as the '--a\nb' row checks.
        EXPECT_EQ(std::count(line.text.begin(), line.text.end(), '\n'), 1);
    }
}

// --help and --version give text and an empty Command, dropping other changes such as --off or
// --on. When both appear after --help, as here, the result is still Help.
TEST(CommandLine, HelpAndVersionAnswerWithoutAskingForAChange)
{
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const CommandLine line = parse({"--off", help, "--version"});
        EXPECT_EQ(line.action, Action::Help);
        EXPECT_EQ(line.command, Command{});
        // rfind from position 0 can match only at the start, so this checks that the help text
        // begins with the usage line.
        EXPECT_EQ(line.text.rfind("Usage: duskwell [options]\n", 0), 0u) << line.text;
        // Each option with its placeholder, and the exit-status note, must appear somewhere in the
        // help text.
        for (const char* option :
             {"--on", "--off", "--toggle", "--darkness <N>", "--darker", "--brighter",
              "--tint <NAME>", "--color <R,G,B>", "--pause <MINUTES>", "--hidden", "--status",
              "--warmth <KELVIN>", "--warmer", "--cooler", "--version", "Exit status: 0"})
            EXPECT_NE(line.text.find(option), std::string::npos) << option;
    }
    const CommandLine version = parse({"--on", "--version"});
    EXPECT_EQ(version.action, Action::Version);
    EXPECT_EQ(version.command, Command{});
    // The version text is the product name followed by the build's short version, on one line.
    EXPECT_EQ(version.text, std::string("Duskwell ") + build::kShortVersion + '\n');
}

// commandArguments writes a Command out as argument strings, and parsing them must give back the
// same Command. A field added to one side without the other breaks this test.
TEST(CommandLine, CanonicalArgumentsReadBackToTheSameCommand)
{
    // full sets most fields at once, with darkness at its lowest value and negative steps. It
    // leaves out pauseMinutes because --pause may not be combined with a switch change.
    Command full;
    full.customTint = RGB(255, 0, 9);
    full.tint = 4;
    full.darkness = 30;
    full.darknessSteps = -3;
    full.warmth = 2700;
    full.warmthSteps = -2;
    full.switchTo = SwitchChange::Toggle;
    full.status = true;
    // darker and warmer sit at the step limits, so the largest count written out must read back
    // without being clamped again.
    Command darker;
    darker.darknessSteps = Command::kMaxSteps;
    Command statusOnly;
    statusOnly.status = true;
    // paused covers --pause, which may not appear with a switch, together with --hidden and a
    // tint.
    Command paused;
    paused.pauseMinutes = 90;
    paused.hidden = true;
    paused.tint = 2;
    Command warmer;
    warmer.warmthSteps = Command::kMaxWarmthSteps;
    for (const Command& command :
         {Command{}, full, darker, statusOnly, withTint(0), withTint(5), paused, warmer}) {
        // The program name goes first, because commandArguments gives only the options and the
        // parser treats the first entry as the program.
        QStringList arguments{QStringLiteral("duskwell")};
        for (const std::string& argument : commandArguments(command))
            arguments.append(QString::fromStdString(argument));
        // If a round trip fails, the trace shows the written argument line joined by blanks.
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CommandLine line = parseCommandLine(arguments);
        EXPECT_EQ(line.action, Action::Run);
        EXPECT_EQ(line.command, command);
    }
}

TEST(CommandLine, ArgvIsReadAsLocalText)
{
    // The argv entries include a tint name that contains a blank, followed by one more option, so
    // "My Tint" must stay a single value.
    const char* argv[] = {"duskwell", "--tint", "My Tint", "--darker"};
    const CommandLine line = parseCommandLine(4, argv);
    Command expected = withTint(4);
    expected.darknessSteps = 1;
    EXPECT_EQ(line.command, expected);
    // argc 0 with a null argv is accepted and asks for nothing.
    EXPECT_EQ(parseCommandLine(0, nullptr).action, Action::Run);
}
