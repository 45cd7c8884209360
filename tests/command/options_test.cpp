// The option reader the command front shares with the full program, on what only raw argv gives:
// bytes that are no Qt string, and several mistakes at once.
#include "command/options.h"

#include <gtest/gtest.h>

using namespace duskwell;

// Each row is a command line holding at least one mistake, and the expected text is the one
// message line the parser prints, so the rows also fix which mistake wins when there are several:
// with "--dim --on=1", the value after the known "--on" is named and the unknown "dim" is not.
TEST(Options, MessagesNameWhatWasTypedWhole)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    };
    // The row with "-\xc3\xa9" passes two bytes that make up one UTF-8 character, and expects them
    // named together as one option, not split into two unknown single-byte options.
    const Row rows[] = {
        {"several unknown options are named together",
         {"duskwell", "--dim", "-xy"},
         "duskwell: Unknown options: dim, x, y. Try 'duskwell --help'."},
        {"a problem with a known option's value wins over unknown ones",
         {"duskwell", "--dim", "--on=1"},
         "duskwell: Unexpected value after '--on'. Try 'duskwell --help'."},
        {"a short switch takes no value",
         {"duskwell", "-h=1"},
         "duskwell: Unexpected value after '-h'. Try 'duskwell --help'."},
        {"a short option beyond ASCII is named as one character",
         {"duskwell", "-\xc3\xa9"},
         "duskwell: Unknown option '\xc3\xa9'. Try 'duskwell --help'."},
        {"a lone dash is a word, not an option",
         {"duskwell", "-"},
         "duskwell: unexpected argument '-': every setting is given by an option. Try 'duskwell "
         "--help'."},
        {"a word of dashes only is an unknown option, named whole",
         {"duskwell", "---"},
         "duskwell: Unknown option '---'. Try 'duskwell --help'."},
        {"so is a longer one among good options",
         {"duskwell", "--on", "-----", "--darkness", "40"},
         "duskwell: Unknown option '-----'. Try 'duskwell --help'."},
        {"dashes after an equals sign name no option either",
         {"duskwell", "---=x"},
         "duskwell: Unknown option '-'. Try 'duskwell --help'."},
        {"dashes as a value are a bad value",
         {"duskwell", "--pause=---"},
         "duskwell: --pause takes whole minutes from 1 to 1440, not '---'"},
        {"Qt's platform option points to the variable that chooses the platform",
         {"duskwell", "--on", "-platform", "xcb"},
         "duskwell: '-platform' is an option of Qt's, which Duskwell does not take: set "
         "QT_QPA_PLATFORM instead, as in 'QT_QPA_PLATFORM=xcb duskwell'."},
        {"so does its long spelling with a value",
         {"duskwell", "--platform=wayland"},
         "duskwell: '--platform' is an option of Qt's, which Duskwell does not take: set "
         "QT_QPA_PLATFORM instead, as in 'QT_QPA_PLATFORM=xcb duskwell'."},
        {"Qt's display option names DISPLAY",
         {"duskwell", "-display", ":1"},
         "duskwell: '-display' is an option of Qt's, which Duskwell does not take: set DISPLAY "
         "instead, as in 'DISPLAY=:0 duskwell'."},
        {"the darkness is checked before the tint, whatever the order",
         {"duskwell", "--tint=Red", "--darkness=1"},
         "duskwell: --darkness takes a whole number from 30 to 130, not '1'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLine line = parseArguments(row.arguments);
        EXPECT_EQ(line.action, CommandLine::Action::BadUsage);
        // The message is compared with a newline added, so BadUsage text must be exactly one full
        // line ending in a line break.
        EXPECT_EQ(line.text, std::string(row.message) + '\n');
    }
}

// Walks the help text line by line and checks the one wrapped description whose continuation must
// line up under the text of its first line.
TEST(Options, HelpKeepsEveryLineWithinATerminal)
{
    const std::string help = parseArguments({"duskwell", "--help"}).text;
    std::size_t start = 0;
    // Each pass takes the line from start up to its newline; end - start is the line's length
    // without the break.
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        // The help must end in a newline: text after the last break would make find return npos,
        // and the ASSERT stops the test there.
        ASSERT_NE(end, std::string::npos);
        // The limit is 79 bytes per line, counted in bytes rather than characters, and a failing
        // line is printed.
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        start = end + 1;
    }
    // A wrapped description continues in its column, under the first line's text.
    EXPECT_NE(
        help.find(
            "  --tint <NAME>      Choose the tint: Gray, Blue, Yellow, Pink, \"My Tint\" (any\n"
            "                     case), or none: no tint layer at all, only the warmth.\n"),
        std::string::npos)
        << help;
}

// The ends of every range an option takes, read by the same reader the command front uses
// without Qt: each end is taken, one past it is refused.
TEST(Options, EachValueTakesItsWholeRangeAndNoMore)
{
    // field points at the Command member the option fills, so one loop checks that each option's
    // parsed value lands in its own field.
    struct Row {
        const char* option;
        int low, high;
        std::optional<int> Command::* field;
    };
    const Row rows[] = {
        {"--darkness", kDarknessMin, kDarknessMax, &Command::darkness},
        {"--pause", kPauseMinutesMin, kPauseMinutesMax, &Command::pauseMinutes},
        {"--warmth", kWarmthMin, kWarmthNeutral, &Command::warmth},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        // Each end is passed as a separate word after the option, as in "--pause 1440", and must
        // give Run with that exact value stored.
        for (const int value : {row.low, row.high}) {
            const CommandLine line = parseArguments({"duskwell", row.option, std::to_string(value)});
            // ASSERT stops the whole test on the first refused end and prints the value with the
            // parser's text.
            ASSERT_EQ(line.action, CommandLine::Action::Run) << value << ": " << line.text;
            EXPECT_EQ(line.command.*row.field, value);
        }
        // One past each end must be refused; for --warmth the top is kWarmthNeutral, so one kelvin
        // above neutral is BadUsage.
        for (const int value : {row.low - 1, row.high + 1})
            EXPECT_EQ(parseArguments({"duskwell", row.option, std::to_string(value)}).action,
                      CommandLine::Action::BadUsage)
                << value;
    }
}
