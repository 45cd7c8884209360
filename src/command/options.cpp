// The program's options, GNU style: read by both the small command front and the full program.
#include "command/options.h"

#include "core/buildinfo.h"

#include <algorithm>
#include <string_view>

namespace duskwell {

namespace {

constexpr char kProgram[] = "duskwell";

// Printed as they are: the line breaks keep them within a terminal's 80 columns.
const char kDescription[] =
    "Lays a translucent tint over the desktop. Without options it opens the control\n"
    "panel, or brings the running one to the front. With options it changes the\n"
    "running Duskwell as its panel's controls would, or starts one with the change\n"
    "made.";

const char kEpilogue[] =
    "\nOptions given together apply in this order, whatever order they come in:\n"
    "--color, --tint, --darkness, --darker and --brighter (each may repeat),\n"
    "--warmth, --warmer and --cooler (each may repeat), --on, --off, --toggle or\n"
    "--pause, then --status. The warmth shows only while Duskwell is on; with\n"
    "--tint none it shows alone, with no tint layer.\n"
    "\nExit status: 0 done; 1 no Duskwell runs (--status) or it did not answer;\n"
    "2 bad usage, nothing sent and nothing changed.\n";

enum class Id {
    Help,
    Version,
    On,
    Off,
    Toggle,
    Darkness,
    Darker,
    Brighter,
    Warmth,
    Warmer,
    Cooler,
    Tint,
    Color,
    Pause,
    Hidden,
    Status,
};

struct Option {
    Id id;
    std::string_view shortName; // one character, or empty
    std::string_view longName;
    std::string_view valueName; // empty: the option takes no value
    std::string description;
};

// The steps --warmer and --cooler move between: "6500, 5500, ... 1900 K".
std::string warmthStepsText()
{
    std::string text;
    for (const int kelvin : kWarmthSteps)
        text += (text.empty() ? "" : ", ") + std::to_string(kelvin);
    return text + " K";
}

// In the order the help lists them.
const std::vector<Option>& optionTable()
{
    static const std::vector<Option> table = {
        {Id::Help, "h", "help", {}, "Show this help and exit."},
        {Id::Version, {}, "version", {}, "Show the name and version and exit."},
        {Id::On, {}, "on", {}, "Switch the tint on."},
        {Id::Off, {}, "off", {}, "Switch the tint off."},
        {Id::Toggle, {}, "toggle", {}, "Switch the tint on if it is off, off if it is on."},
        {Id::Darkness,
         {},
         "darkness",
         "N",
         "Set the darkness, " + std::to_string(kDarknessMin) + " to " +
             std::to_string(kDarknessMax) + "."},
        {Id::Darker,
         {},
         "darker",
         {},
         "Darkness " + std::to_string(kDarknessPageStep) + " up, at most " +
             std::to_string(kDarknessMax) + "."},
        {Id::Brighter,
         {},
         "brighter",
         {},
         "Darkness " + std::to_string(kDarknessPageStep) + " down, at least " +
             std::to_string(kDarknessMin) + "."},
        {Id::Warmth,
         {},
         "warmth",
         "KELVIN",
         "Set the warmth of the screen's white, from " + std::to_string(kWarmthNeutral) +
             " (neutral, no warmth) down to " + std::to_string(kWarmthMin) +
             " (candle light); it multiplies the colours beside the tint."},
        {Id::Warmer, {}, "warmer", {}, "Warmth one step warmer: " + warmthStepsText() + "."},
        {Id::Cooler,
         {},
         "cooler",
         {},
         "Warmth one step cooler, up to " + std::to_string(kWarmthNeutral) + " (neutral)."},
        {Id::Tint,
         {},
         "tint",
         "NAME",
         "Choose the tint: Gray, Blue, Yellow, Pink, \"My Tint\" (any case), or none: no tint "
         "layer at all, only the warmth."},
        {Id::Color,
         {},
         "color",
         "R,G,B",
         "Set My Tint's colour, 0 to 255 each, as the swatch does; it shows at the next "
         "drawing."},
        {Id::Pause,
         {},
         "pause",
         "MINUTES",
         "Switch the tint off now and on again after MINUTES (" + std::to_string(kPauseMinutesMin) +
             " to " + std::to_string(kPauseMinutesMax) +
             "), or at the schedule's next change if that comes first."},
        {Id::Hidden,
         {},
         "hidden",
         {},
         "Start without showing the control panel; a running Duskwell's panel stays as it is."},
        {Id::Status,
         {},
         "status",
         {},
         "Print the switch, tint and darkness of the running Duskwell, e.g. \"On Gray 85\" or "
         "\"Paused Gray 85 until 22:15\", then the warmth on the screen when it is not neutral "
         "(\"On My Tint 85 3400K\"), and why when it cannot show (\"On Gray 85 3400K (not "
         "shown: another night light is on)\"). The first word is the switch; the tint may be "
         "two words; the darkness is the first number; the warmth ends in K. Never starts one."},
    };
    return table;
}

const Option* findOption(std::string_view name, bool isShort)
{
    for (const Option& option : optionTable()) {
        if ((isShort ? option.shortName : option.longName) == name)
            return &option;
    }
    return nullptr;
}

// What the words of a command line name, before any value is checked.
struct Scan {
    std::vector<Id> found;                          // every option, in the order given
    std::vector<std::pair<Id, std::string>> values; // every value, in the order given
    std::vector<std::string> positional;
    std::vector<std::string> unknown;
    std::string problem;  // the last problem with a known option's value
    std::string qtOption; // a message for the first of Qt's own options given
};

// Qt's own options, which other Qt programs take on their command lines, and the environment
// variable that does the same here: Duskwell reads its command line before Qt sees it.
std::string qtOptionMessage(std::string_view word)
{
    struct QtOption {
        std::string_view name;
        std::string_view variable;
        std::string_view example;
    };
    static constexpr QtOption kQtOptions[] = {
        {"platform", "QT_QPA_PLATFORM", "xcb"},
        {"platformtheme", "QT_QPA_PLATFORMTHEME", "gtk3"},
        {"platformpluginpath", "QT_QPA_PLATFORM_PLUGIN_PATH", "/usr/lib/qt6/plugins/platforms"},
        {"display", "DISPLAY", ":0"},
        {"style", "QT_STYLE_OVERRIDE", "fusion"},
    };
    const auto start = word.find_first_not_of('-');
    if (start == std::string_view::npos)
        return {}; // dashes only: no name at all
    std::string_view name = word.substr(start);
    name = name.substr(0, name.find('='));
    for (const QtOption& option : kQtOptions) {
        if (name == option.name)
            return "'" + std::string(word.substr(0, word.find('='))) +
                   "' is an option of Qt's, which Duskwell does not take: set " +
                   std::string(option.variable) + " instead, as in '" +
                   std::string(option.variable) + "=" + std::string(option.example) + " " +
                   kProgram + "'.";
    }
    return {};
}

// A valued option takes what follows its '=' in the same word, or else the next word, whatever
// that holds; a switch takes no value at all.
void takeValue(Scan& scan, const Option& option, const std::string& word,
               const std::vector<std::string>& words, std::size_t& next)
{
    const auto assign = word.find('=');
    if (!option.valueName.empty()) {
        if (assign != std::string::npos) {
            scan.values.emplace_back(option.id, word.substr(assign + 1));
        } else if (next + 1 < words.size()) {
            scan.values.emplace_back(option.id, words[++next]);
        } else {
            scan.problem = "Missing value after '" + word + "'.";
        }
    } else if (assign != std::string::npos) {
        scan.problem = "Unexpected value after '" + word.substr(0, assign) + "'.";
    }
}

// The length of the UTF-8 character that starts at text[at], so a name in a message is never a
// broken character.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    std::size_t length = 1;
    while (at + length < text.size() &&
           (static_cast<unsigned char>(text[at + length]) & 0xc0) == 0x80)
        ++length;
    return length;
}

void scanShortOptions(Scan& scan, const std::string& word, const std::vector<std::string>& words,
                      std::size_t& next)
{
    // "-abc" is "-a -b -c"; a valued short option takes the rest of the word as its value.
    std::string_view last;
    bool valueFound = false;
    for (std::size_t at = 1; at < word.size();) {
        const std::size_t length = characterLength(word, at);
        last = std::string_view(word).substr(at, length);
        const Option* option = findOption(last, true);
        if (!option) {
            scan.unknown.emplace_back(last);
            at += length;
            continue;
        }
        scan.found.push_back(option->id);
        const std::size_t after = at + length;
        if (!option->valueName.empty()) {
            if (after < word.size()) {
                scan.values.emplace_back(option->id,
                                         word.substr(word[after] == '=' ? after + 1 : after));
                valueFound = true;
            }
            break;
        }
        if (after < word.size() && word[after] == '=')
            break;
        at = after;
    }
    if (const Option* option = findOption(last, true); option && !valueFound)
        takeValue(scan, *option, word, words, next);
}

Scan scan(const std::vector<std::string>& words)
{
    Scan scan;
    bool onlyPositional = false;
    for (std::size_t next = 1; next < words.size(); ++next) {
        const std::string& word = words[next];
        if (onlyPositional || word.size() < 2 || word[0] != '-') {
            // A lone "-" is a word, as it names standard input elsewhere.
            scan.positional.push_back(word);
        } else if (word == "--") {
            onlyPositional = true;
        } else if (word.find_first_not_of('-') == std::string::npos) {
            // "---" and longer name no option; named whole, as "-" alone would read as a word.
            scan.unknown.push_back(word);
        } else if (std::string qt = qtOptionMessage(word); !qt.empty()) {
            if (scan.qtOption.empty())
                scan.qtOption = std::move(qt);
            // Its value, if given apart, belongs to it and is no argument of ours.
            if (word.find('=') == std::string::npos && next + 1 < words.size() &&
                words[next + 1].rfind('-', 0) != 0)
                ++next;
        } else if (word[1] == '-') {
            const std::string name = word.substr(2, word.find('=') - 2);
            if (const Option* option = findOption(name, false)) {
                scan.found.push_back(option->id);
                takeValue(scan, *option, word, words, next);
            } else {
                scan.unknown.push_back(name);
            }
        } else {
            scanShortOptions(scan, word, words, next);
        }
    }
    return scan;
}

CommandLine badUsage(std::string problem)
{
    // Messages echo what was typed; the message stays one line whatever that held.
    for (char& c : problem) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return {CommandLine::Action::BadUsage, {}, std::string(kProgram) + ": " + problem + '\n'};
}

// How the help names an option: "-h, --help", "--darkness <N>".
std::string namesOf(const Option& option)
{
    std::string names;
    if (!option.shortName.empty())
        names = "-" + std::string(option.shortName) + ", ";
    names += "--" + std::string(option.longName);
    if (!option.valueName.empty())
        names += " <" + std::string(option.valueName) + '>';
    return names;
}

// One option's lines: its names in a column of nameWidth, the description wrapped beside it.
std::string helpLines(const Option& option, std::size_t nameWidth)
{
    const std::string names = namesOf(option);
    constexpr std::size_t kLineWidth = 79;
    const std::size_t indent = 2 + nameWidth + 1;
    const std::size_t width = kLineWidth - indent;
    std::string lines;
    std::string_view rest = option.description;
    bool first = true;
    while (!rest.empty()) {
        std::size_t cut = rest.size();
        std::size_t skip = 0;
        if (rest.size() > width) {
            const auto blank = rest.substr(0, width + 1).rfind(' ');
            cut = blank == std::string_view::npos ? width : blank;
            skip = blank == std::string_view::npos ? 0 : 1;
        }
        std::string column = first ? names : std::string();
        column.resize(std::max(column.size(), nameWidth), ' ');
        lines += "  " + column + ' ' + std::string(rest.substr(0, cut)) + '\n';
        rest.remove_prefix(cut + skip);
        first = false;
    }
    return lines;
}

std::string helpText()
{
    std::size_t longest = 0;
    for (const Option& option : optionTable())
        longest = std::max(longest, namesOf(option).size());
    const std::size_t nameWidth = std::min<std::size_t>(50, longest + 1);
    std::string text =
        "Usage: " + std::string(kProgram) + " [options]\n" + kDescription + "\n\nOptions:\n";
    for (const Option& option : optionTable())
        text += helpLines(option, nameWidth);
    return text + kEpilogue;
}

std::string ruleFor(Id id)
{
    switch (id) {
    case Id::Darkness:
        return darknessRule();
    case Id::Tint:
        return tintRule();
    case Id::Color:
        return colorRule();
    case Id::Pause:
        return pauseRule();
    case Id::Warmth:
        return warmthRule();
    default:
        return {};
    }
}

} // namespace

CommandLine parseArguments(const std::vector<std::string>& arguments)
{
    const Scan found = scan(arguments);
    if (!found.qtOption.empty())
        return badUsage(found.qtOption);
    if (!found.problem.empty() || !found.unknown.empty()) {
        std::string problem = found.problem;
        if (problem.empty() && found.unknown.size() == 1) {
            problem = "Unknown option '" + found.unknown.front() + "'.";
        } else if (problem.empty()) {
            problem = "Unknown options: ";
            for (std::size_t i = 0; i < found.unknown.size(); ++i)
                problem += (i == 0 ? "" : ", ") + found.unknown[i];
            problem += '.';
        }
        // The message names the option; what it takes is ours to say.
        for (const Id id : {Id::Darkness, Id::Tint, Id::Color, Id::Pause, Id::Warmth}) {
            for (const Option& option : optionTable()) {
                if (option.id == id &&
                    problem.find("'--" + std::string(option.longName) + '\'') != std::string::npos)
                    return badUsage(problem + ' ' + ruleFor(id) + '.');
            }
        }
        return badUsage(problem + " Try '" + kProgram + " --help'.");
    }
    if (!found.positional.empty())
        return badUsage("unexpected argument '" + found.positional.front() +
                        "': every setting is given by an option. Try '" + kProgram + " --help'.");

    Command command;
    // Every occurrence is checked, so a bad value is never hidden by a later good one; the last
    // one counts, as with GNU tools. The darkness is checked first, then the tint, the pause, the
    // colour and the warmth, whatever order they came in, so the same mistakes always draw the
    // same message.
    for (const Id id : {Id::Darkness, Id::Tint, Id::Pause, Id::Color, Id::Warmth}) {
        for (const auto& [valueOf, value] : found.values) {
            if (valueOf != id)
                continue;
            if (id == Id::Darkness) {
                const Checked<int> read = readDarkness(value);
                if (!read.value)
                    return badUsage(read.problem);
                command.darkness = read.value;
            } else if (id == Id::Tint) {
                const Checked<int> read = readTint(value);
                if (!read.value)
                    return badUsage(read.problem);
                command.tint = read.value;
            } else if (id == Id::Pause) {
                const Checked<int> read = readPause(value);
                if (!read.value)
                    return badUsage(read.problem);
                command.pauseMinutes = read.value;
            } else if (id == Id::Warmth) {
                const Checked<int> read = readWarmth(value);
                if (!read.value)
                    return badUsage(read.problem);
                command.warmth = read.value;
            } else {
                const Checked<Color> read = readColor(value);
                if (!read.value)
                    return badUsage(read.problem);
                command.customTint = read.value;
            }
        }
    }

    const auto isSet = [&found](Id id) {
        return std::find(found.found.begin(), found.found.end(), id) != found.found.end();
    };
    command.darknessSteps = int(std::count(found.found.begin(), found.found.end(), Id::Darker)) -
                            int(std::count(found.found.begin(), found.found.end(), Id::Brighter));
    command.darknessSteps =
        std::clamp(command.darknessSteps, -Command::kMaxSteps, Command::kMaxSteps);
    command.warmthSteps = int(std::count(found.found.begin(), found.found.end(), Id::Warmer)) -
                          int(std::count(found.found.begin(), found.found.end(), Id::Cooler));
    command.warmthSteps =
        std::clamp(command.warmthSteps, -Command::kMaxWarmthSteps, Command::kMaxWarmthSteps);
    int switches = 0;
    for (const auto& [id, change] :
         {std::pair{Id::On, SwitchChange::On}, std::pair{Id::Off, SwitchChange::Off},
          std::pair{Id::Toggle, SwitchChange::Toggle}}) {
        if (isSet(id)) {
            ++switches;
            command.switchTo = change;
        }
    }
    if (switches > 1)
        return badUsage("--on, --off and --toggle exclude each other: give one of them.");
    if (switches > 0 && command.pauseMinutes)
        return badUsage("--pause sets the switch itself: give it without --on, --off or --toggle.");
    command.status = isSet(Id::Status);
    command.hidden = isSet(Id::Hidden);

    if (isSet(Id::Help))
        return {CommandLine::Action::Help, {}, helpText()};
    if (isSet(Id::Version))
        return {CommandLine::Action::Version,
                {},
                std::string("Duskwell ") + build::kShortVersion + '\n'};
    return {CommandLine::Action::Run, command, {}};
}

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    if (arguments.empty())
        arguments.emplace_back(kProgram);
    return parseArguments(arguments);
}

} // namespace duskwell
