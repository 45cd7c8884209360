// The program's options, GNU style: read by both the small command front and the full program.
#pragma once

#include "command/command.h"

#include <string>
#include <vector>

namespace duskwell {

struct CommandLine {
    enum class Action {
        Run,      // start Duskwell, or hand the command to the one that runs
        Help,     // print text on standard output, exit kExitDone
        Version,  // print text on standard output, exit kExitDone
        Sun,      // print where the sun schedule places the user and today's sun times
        BadUsage, // print text on standard error, exit kExitBadUsage
    };
    Action action = Action::Run;
    Command command;
    // The help text, the version line, or the one line naming the problem ("duskwell: ...").
    // Ends with a line break; empty for Run.
    std::string text;
};

// arguments[0] is the program (ignored). Standard C++ only, so a launch that only talks to the
// running Duskwell never loads a toolkit. --help wins over --version, --version over --sun, and a
// usage error over all three.
CommandLine parseArguments(const std::vector<std::string>& arguments);

// The same, from main's argc and argv, taken as the bytes the system passed.
CommandLine parseCommandLine(int argc, const char* const* argv);

} // namespace duskwell
