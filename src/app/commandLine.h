// Reads the program's arguments, GNU style, into what this launch should do.
#pragma once

#include "app/command.h"

#include <QStringList>

#include <string>

namespace duskwell {

struct CommandLine {
    enum class Action {
        Run,      // start Duskwell, or hand the command to the one that runs
        Help,     // print text on standard output, exit kExitDone
        Version,  // print text on standard output, exit kExitDone
        BadUsage, // print text on standard error, exit kExitBadUsage
    };
    Action action = Action::Run;
    Command command;
    // The help text, the version line, or the one line naming the problem ("duskwell: ...").
    // Ends with a line break; empty for Run.
    std::string text;
};

// arguments[0] is the program, as in QCoreApplication::arguments(). Needs no application object,
// so help and usage errors work without a display. --help wins over --version, and a usage error
// over both.
CommandLine parseCommandLine(const QStringList& arguments);

// The same, from main's argc and argv, decoded as the system's local text.
CommandLine parseCommandLine(int argc, const char* const* argv);

} // namespace duskwell
