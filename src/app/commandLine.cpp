// Reads the program's arguments, GNU style, into what this launch should do.
#include "app/commandLine.h"

#include "core/buildinfo.h"

#include <QCommandLineParser>

namespace duskwell {

namespace {

constexpr char kProgram[] = "duskwell";

// Qt prints these as they are: the line breaks keep them within a terminal's 80 columns.
const char kDescription[] =
    "Lays a translucent tint over the desktop. Without options it opens the control\n"
    "panel, or brings the running one to the front. With options it changes the\n"
    "running Duskwell as its panel's controls would, or starts one with the change\n"
    "made.";

const char kEpilogue[] =
    "\nOptions given together apply in this order, whatever order they come in:\n"
    "--color, --tint, --darkness, --darker and --brighter (each may repeat),\n"
    "--on, --off, --toggle or --pause, then --status.\n"
    "\nExit status: 0 done; 1 no Duskwell runs (--status) or it did not answer;\n"
    "2 bad usage, nothing sent and nothing changed.\n";

struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Show the name and version and exit.")};
    QCommandLineOption on{QStringLiteral("on"), QStringLiteral("Switch the tint on.")};
    QCommandLineOption off{QStringLiteral("off"), QStringLiteral("Switch the tint off.")};
    QCommandLineOption toggle{QStringLiteral("toggle"),
                              QStringLiteral("Switch the tint on if it is off, off if it is on.")};
    QCommandLineOption darkness{
        QStringLiteral("darkness"),
        QStringLiteral("Set the darkness, %1 to %2.").arg(kDarknessMin).arg(kDarknessMax),
        QStringLiteral("N")};
    QCommandLineOption darker{
        QStringLiteral("darker"),
        QStringLiteral("Darkness %1 up, at most %2.").arg(kDarknessPageStep).arg(kDarknessMax)};
    QCommandLineOption brighter{
        QStringLiteral("brighter"),
        QStringLiteral("Darkness %1 down, at least %2.").arg(kDarknessPageStep).arg(kDarknessMin)};
    QCommandLineOption tint{
        QStringLiteral("tint"),
        QStringLiteral("Choose the tint: Gray, Blue, Yellow, Pink or \"My Tint\" (any case)."),
        QStringLiteral("NAME")};
    QCommandLineOption color{QStringLiteral("color"),
                             QStringLiteral("Set My Tint's colour, 0 to 255 each, as the swatch "
                                            "does; it shows at the next drawing."),
                             QStringLiteral("R,G,B")};
    QCommandLineOption pause{
        QStringLiteral("pause"),
        QStringLiteral("Switch the tint off now and on again after MINUTES (%1 to %2), or at the "
                       "schedule's next change if that comes first.")
            .arg(kPauseMinutesMin)
            .arg(kPauseMinutesMax),
        QStringLiteral("MINUTES")};
    QCommandLineOption hidden{
        QStringLiteral("hidden"),
        QStringLiteral("Start without showing the control panel; a running Duskwell's panel "
                       "stays as it is.")};
    QCommandLineOption status{
        QStringLiteral("status"),
        QStringLiteral("Print the switch, tint and darkness of the running Duskwell, e.g. "
                       "\"On Gray 85\" or \"Paused Gray 85 until 22:15\"; never starts one.")};
};

CommandLine badUsage(std::string problem)
{
    // Qt's messages echo what was typed; the message stays one line whatever that held.
    for (char& c : problem) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return {CommandLine::Action::BadUsage, {}, std::string(kProgram) + ": " + problem + '\n'};
}

std::string helpText(const QCommandLineParser& parser)
{
    // Qt names the program after the running executable, or a placeholder without an
    // application object; the help always shows the installed name.
    QString text = parser.helpText();
    text = text.mid(text.indexOf(u'\n') + 1);
    return "Usage: " + std::string(kProgram) + " [options]\n" + text.toStdString() + kEpilogue;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    const Options options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions({options.help, options.version, options.on, options.off, options.toggle,
                       options.darkness, options.darker, options.brighter, options.tint,
                       options.color, options.pause, options.hidden, options.status});

    if (!parser.parse(arguments)) {
        // Qt's message names the option; what it takes is ours to say.
        const QString error = parser.errorText();
        for (const auto& [option, rule] :
             {std::pair{&options.darkness, darknessRule()}, std::pair{&options.tint, tintRule()},
              std::pair{&options.color, colorRule()}, std::pair{&options.pause, pauseRule()}}) {
            if (error.contains(QStringLiteral("'--") + option->names().constFirst() + u'\''))
                return badUsage(error.toStdString() + ' ' + rule + '.');
        }
        return badUsage(error.toStdString() + " Try '" + kProgram + " --help'.");
    }
    if (!parser.positionalArguments().isEmpty())
        return badUsage("unexpected argument '" +
                        parser.positionalArguments().constFirst().toStdString() +
                        "': every setting is given by an option. Try '" + kProgram + " --help'.");

    Command command;
    // Every occurrence is checked, so a bad value is never hidden by a later good one; the last
    // one counts, as with GNU tools.
    for (const QString& value : parser.values(options.darkness)) {
        const Checked<int> read = readDarkness(value.toStdString());
        if (!read.value)
            return badUsage(read.problem);
        command.darkness = read.value;
    }
    for (const QString& value : parser.values(options.tint)) {
        const Checked<int> read = readTint(value.toStdString());
        if (!read.value)
            return badUsage(read.problem);
        command.tint = read.value;
    }
    for (const QString& value : parser.values(options.pause)) {
        const Checked<int> read = readPause(value.toStdString());
        if (!read.value)
            return badUsage(read.problem);
        command.pauseMinutes = read.value;
    }
    for (const QString& value : parser.values(options.color)) {
        const Checked<Color> read = readColor(value.toStdString());
        if (!read.value)
            return badUsage(read.problem);
        command.customTint = read.value;
    }

    int switches = 0;
    for (const QString& name : parser.optionNames()) {
        if (name == options.darker.names().constFirst())
            ++command.darknessSteps;
        else if (name == options.brighter.names().constFirst())
            --command.darknessSteps;
    }
    command.darknessSteps =
        std::clamp(command.darknessSteps, -Command::kMaxSteps, Command::kMaxSteps);
    for (const auto& [option, change] :
         {std::pair{&options.on, SwitchChange::On}, std::pair{&options.off, SwitchChange::Off},
          std::pair{&options.toggle, SwitchChange::Toggle}}) {
        if (parser.isSet(*option)) {
            ++switches;
            command.switchTo = change;
        }
    }
    if (switches > 1)
        return badUsage("--on, --off and --toggle exclude each other: give one of them.");
    if (switches > 0 && command.pauseMinutes)
        return badUsage("--pause sets the switch itself: give it without --on, --off or --toggle.");
    command.status = parser.isSet(options.status);
    command.hidden = parser.isSet(options.hidden);

    if (parser.isSet(options.help))
        return {CommandLine::Action::Help, {}, helpText(parser)};
    if (parser.isSet(options.version))
        return {CommandLine::Action::Version,
                {},
                std::string("Duskwell ") + build::kShortVersion + '\n'};
    return {CommandLine::Action::Run, command, {}};
}

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.isEmpty())
        arguments.append(QString::fromLatin1(kProgram));
    return parseCommandLine(arguments);
}

} // namespace duskwell
