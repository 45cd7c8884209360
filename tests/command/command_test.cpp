// What a command does to the panel's values, the status line, and the messages between launches.
#include "command/command.h"
#include "command/instanceMessages.h"
#include "command/launch.h"
#include "command/options.h"

#include <gtest/gtest.h>

#include <climits>

using namespace duskwell;

// Darkness stays within 30..130 and moves by 10 per step. A new darkness is applied first and the
// steps after it: 60 plus 2 steps gives 80. A current value off the slider is clamped before
// stepping, so 0 becomes 30 and one step gives 40. INT_MIN steps end at 30 without overflow.
TEST(Command, DarknessAfterSetsThenStepsWithinTheSlidersRange)
{
    struct Row {
        const char* name;
        int current;
        std::optional<int> darkness;
        int steps;
        int expected;
    };
    const Row rows[] = {
        {"nothing asked keeps the value", 85, std::nullopt, 0, 85},
        {"a new darkness replaces it", 85, 60, 0, 60},
        {"darker is 10 more", 85, std::nullopt, 1, 95},
        {"brighter is 10 less", 85, std::nullopt, -1, 75},
        {"steps start from the new darkness", 85, 60, 2, 80},
        {"darker stops at the top", 125, std::nullopt, 1, 130},
        {"brighter stops at the bottom", 35, std::nullopt, -1, 30},
        {"at the top darker stays", 130, std::nullopt, 3, 130},
        {"many steps cross the range and stop", 30, std::nullopt, 1000, 130},
        {"a step count from elsewhere cannot overflow", 85, std::nullopt, INT_MIN, 30},
        {"a value off the slider is first brought onto it", 0, std::nullopt, 1, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Command command;
        command.darkness = row.darkness;
        command.darknessSteps = row.steps;
        EXPECT_EQ(darknessAfter(row.current, command), row.expected);
    }
}

// The warmth steps are 6500, 5500, 4500, 4000, 3400, 2700 and 1900 K. A positive step moves toward
// the warmer, lower value, so 4500 plus 2 passes 4000 and gives 3400. From 5000, which lies
// between steps, one step lands on the neighbour in that direction. The ends clamp, and 6 steps
// cross the whole range.
TEST(Command, WarmthAfterSetsThenStepsAlongTheNamedSteps)
{
    struct Row {
        const char* name;
        int current;
        std::optional<int> warmth;
        int steps;
        int expected;
    };
    const Row rows[] = {
        {"nothing asked keeps the value", 3400, std::nullopt, 0, 3400},
        {"a new warmth replaces it", 6500, 2700, 0, 2700},
        {"warmer from neutral", 6500, std::nullopt, 1, 5500},
        {"cooler back to neutral", 5500, std::nullopt, -1, 6500},
        {"steps start from the new warmth", 6500, 4500, 2, 3400},
        {"warmer from between two steps goes to the lower one", 5000, std::nullopt, 1, 4500},
        {"cooler from between two steps goes to the higher one", 5000, std::nullopt, -1, 5500},
        {"warmer stops at the warmest", 1900, std::nullopt, 1, 1900},
        {"cooler stops at neutral", 6500, std::nullopt, -3, 6500},
        {"every step crosses the whole range", 6500, std::nullopt, 6, 1900},
        {"a step count from elsewhere cannot run long", 1900, std::nullopt, INT_MIN, 6500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Command command;
        command.warmth = row.warmth;
        command.warmthSteps = row.steps;
        EXPECT_EQ(warmthAfter(row.current, command), row.expected);
    }
    // A warmth step alone is enough for a command to count as changing the panel.
    Command warmer;
    warmer.warmthSteps = 1;
    EXPECT_TRUE(warmer.changesPanel());
}

// Keep returns the current state, On and Off give a fixed result, and Toggle inverts the current
// state.
TEST(Command, SwitchAfter)
{
    EXPECT_TRUE(switchAfter(true, SwitchChange::Keep));
    EXPECT_FALSE(switchAfter(false, SwitchChange::Keep));
    EXPECT_TRUE(switchAfter(false, SwitchChange::On));
    EXPECT_TRUE(switchAfter(true, SwitchChange::On));
    EXPECT_FALSE(switchAfter(true, SwitchChange::Off));
    EXPECT_FALSE(switchAfter(false, SwitchChange::Off));
    EXPECT_FALSE(switchAfter(true, SwitchChange::Toggle));
    EXPECT_TRUE(switchAfter(false, SwitchChange::Toggle));
}

TEST(Command, OnlyAChangeTouchesThePanel)
{
    // A default Command changes nothing, and asking only for the status changes nothing either.
    // Any darkness step or pause does change the panel.
    Command command;
    EXPECT_FALSE(command.changesPanel());
    command.status = true;
    EXPECT_FALSE(command.changesPanel());
    command.darknessSteps = -1;
    EXPECT_TRUE(command.changesPanel());

    // --hidden changes nothing, yet must reach a running Duskwell: sent as a plain launch it
    // would bring the panel to the front.
    Command hidden;
    hidden.hidden = true;
    EXPECT_FALSE(hidden.changesPanel());
    EXPECT_TRUE(hidden.sendsCommand());
    // A default Command sends nothing, which is what lets a bare launch go out as a raise.
    EXPECT_FALSE(Command{}.sendsCommand());
    Command pause;
    pause.pauseMinutes = 5;
    EXPECT_TRUE(pause.changesPanel());
}

TEST(Launch, OnlyAPlainLaunchAsksTheRunningOneToShowItsPanel)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        InstanceRequest expected;
    };
    using Kind = InstanceRequest::Kind;
    // Only the bare launch gives a Raise, and it carries no arguments. Every option becomes a
    // Command in canonical form, so "--pause 30" is sent as "--pause=30".
    const Row rows[] = {
        {"a plain launch", {"duskwell"}, {Kind::Raise, {}}},
        // It changes nothing there, and the panel stays where it is rather than coming forward.
        {"--hidden alone", {"duskwell", "--hidden"}, {Kind::Command, {"--hidden"}}},
        {"--pause", {"duskwell", "--pause", "30"}, {Kind::Command, {"--pause=30"}}},
        {"--status", {"duskwell", "--status"}, {Kind::Command, {"--status"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each command line must parse as Run; any other action would carry no command to turn
        // into a request.
        const CommandLine line = parseArguments(row.arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Run);
        EXPECT_EQ(instanceRequest(line.command), row.expected);
    }
}

TEST(Command, StatusLineShowsSwitchTintAndDarkness)
{
    // The words are On or Off, then the tint name, or "-" when it is empty, then the darkness. A
    // given pause end turns the first word into "Paused" and adds "until" with that time.
    EXPECT_EQ(statusLine(true, "Gray", 85), "On Gray 85");
    EXPECT_EQ(statusLine(false, "Blue", 60), "Off Blue 60");
    EXPECT_EQ(statusLine(true, "My Tint", 130), "On My Tint 130");
    EXPECT_EQ(statusLine(true, "", 30), "On - 30");
    EXPECT_EQ(statusLine(false, "Gray", 85, "22:15"), "Paused Gray 85 until 22:15");
    EXPECT_EQ(statusLine(false, "Pink", 40, "01:10 tomorrow"),
              "Paused Pink 40 until 01:10 tomorrow");
    // A warmth is a fourth word, only when it is not neutral: the first three stay as they were.
    EXPECT_EQ(statusLine(true, "Gray", 85, {}, 6500), "On Gray 85");
    // A warmth other than 6500 is added as digits followed by K, placed before any "until" part.
    EXPECT_EQ(statusLine(true, "Gray", 85, {}, 3400), "On Gray 85 3400K");
    EXPECT_EQ(statusLine(false, "", 30, {}, 1900), "Off - 30 1900K");
    EXPECT_EQ(statusLine(false, "Gray", 85, "22:15", 2700), "Paused Gray 85 2700K until 22:15");
    // Two-word tints keep their blank: the darkness is the first word of digits, the warmth the
    // word of digits ending in K.
    EXPECT_EQ(statusLine(true, "My Tint", 85, {}, 3400), "On My Tint 85 3400K");
    EXPECT_EQ(statusLine(true, "No Tint", 85, {}, 2700), "On No Tint 85 2700K");
    // Why a warmth does not show comes last, so every word before stays where it was; a neutral
    // warmth has nothing to explain.
    EXPECT_EQ(statusLine(true, "Gray", 85, {}, 3400, "not shown: another night light is on"),
              "On Gray 85 3400K (not shown: another night light is on)");
    EXPECT_EQ(statusLine(false, "Gray", 85, "22:15", 3400, "not shown: x"),
              "Paused Gray 85 3400K until 22:15 (not shown: x)");
    EXPECT_EQ(statusLine(true, "Gray", 85, {}, 6500, "not shown: x"), "On Gray 85");
}

TEST(InstanceMessages, EveryMessageSurvivesTheLine)
{
    // Covers a default request, a Command with arguments that contain a blank, and a Command with
    // no arguments.
    const InstanceRequest requests[] = {
        {},
        {InstanceRequest::Kind::Command, {"--tint=My Tint", "--darker", "--status"}},
        {InstanceRequest::Kind::Command, {}},
    };
    for (const InstanceRequest& request : requests) {
        const std::string line = encodeRequest(request);
        SCOPED_TRACE(line);
        // The newline found first must also be the last byte, so every encoded message is exactly
        // one line.
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_EQ(decodeRequest(line), request);
    }
    const InstanceReply replies[] = {
        {},
        {InstanceReply::Kind::Applied, {}},
        {InstanceReply::Kind::Status, "On My Tint 85"},
        {InstanceReply::Kind::Refused, "no panel yet"},
    };
    for (const InstanceReply& reply : replies) {
        const std::string line = encodeReply(reply);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_EQ(decodeReply(line), reply);
    }
}

TEST(InstanceMessages, AnArgumentCannotSplitTheMessage)
{
    // Tab, newline and carriage return inside an argument each become a blank. Decoding therefore
    // returns "--tint=a b raise " as one argument rather than a second message.
    const InstanceRequest sneaky{InstanceRequest::Kind::Command, {"--tint=a\tb\nraise\r"}};
    const auto decoded = decodeRequest(encodeRequest(sneaky));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->arguments, std::vector<std::string>{"--tint=a b raise "});
    const auto reply = decodeReply(encodeReply({InstanceReply::Kind::Refused, "a\nb"}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text, "a b");
}

TEST(InstanceMessages, AReplysTextComesPrintableAndBounded)
{
    struct Row {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Row rows[] = {
        {"a status line as it is", "On Gray 85", "On Gray 85"},
        {"a terminal's title escape", "\x1b]0;owned\x07On", "?]0;owned?On"},
        {"bytes beyond ASCII", "Gr\xc3\xa4y\x7f", "Gr??y?"},
        {"a long text cut", std::string(kMaxShownReply + 1, 'a'),
         std::string(kMaxShownReply, 'a') + "..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* kind : {"status\t", "refused\t"}) {
            // A reply line is its kind word, a tab, the text and a newline. Both status and
            // refused replies get the same cleanup.
            const auto reply = decodeReply(kind + row.text + "\n");
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->text, row.shown);
        }
    }
}

TEST(InstanceMessages, AnythingElseIsNoMessage)
{
    // Keywords must match case and spelling exactly. Extra tab fields, a carriage return before
    // the newline, a newline inside the keyword and a leading blank are all refused.
    const char* requests[] = {
        "",          "\n",        "raise\textra\n", "Raise\n", "raised\n", "commands\t--on\n",
        "raise\r\n", "ra\nise\n", " raise\n",
    };
    for (const char* line : requests) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(decodeRequest(line));
    }
    const char* replies[] = {
        "", "raise\n", "applied\tyes\n", "status\n", "status\ta\tb\n", "refused\n", "ok\n",
    };
    for (const char* line : replies) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(decodeReply(line));
    }
    // "command\t" is eight bytes. So the line at 704 is exactly kMaxMessageLength long and
    // decodes, while this one is eight bytes over and is refused.
    EXPECT_FALSE(decodeRequest("command\t" + std::string(kMaxMessageLength, 'a')));
    EXPECT_TRUE(decodeRequest("command\t" + std::string(kMaxMessageLength - 8, 'a')));
}
