// The duskwell command: answers help, version, --sun and usage errors, and hands options to the
// Duskwell already running, without loading the toolkit; any other launch runs the full program.
#include "command/launch.h"
#include "command/options.h"
#include "front/handOver.h"
#include "front/runningInstance.h"
#include "front/sunReport.h"

using namespace duskwell;

int main(int argc, char* argv[])
{
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        return finish({kExitDone, line.text, {}});
    case CommandLine::Action::BadUsage:
        return finish({kExitBadUsage, {}, line.text});
    case CommandLine::Action::Sun:
        return finish(front::sunReport());
    case CommandLine::Action::Run:
        break;
    }

    // Exactly what the full program would conclude after meeting the display's holder; the
    // cases it alone can settle (none holds the display, becoming the running one) go to it.
    const front::Asked asked = front::askRunningInstance(instanceRequest(line.command));
    switch (asked.kind) {
    case front::Asked::Kind::Answered:
        return finish(replyOutcome(asked.reply));
    case front::Asked::Kind::Unanswered:
        return finish(unansweredOutcome(line.command));
    case front::Asked::Kind::NotFound:
        break;
    }
    return front::handOver(argc, argv);
}
