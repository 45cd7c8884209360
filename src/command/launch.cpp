// What a launch asks the running Duskwell, and what it then tells the user: shared by the small
// command front and the full program, so both say the same words with the same exit codes.
#include "command/launch.h"

#include <cstdio>

namespace duskwell {

InstanceRequest instanceRequest(const Command& command)
{
    // A bare --hidden is sent too, and changes nothing there: a running Duskwell asked to stay
    // in the background keeps its panel as it is rather than bringing it forward.
    if (command.sendsCommand())
        return {InstanceRequest::Kind::Command, commandArguments(command)};
    return {};
}

LaunchOutcome replyOutcome(const std::optional<InstanceReply>& reply)
{
    if (!reply)
        return {kExitFailed, {}, "duskwell: the running Duskwell gave no answer.\n"};
    switch (reply->kind) {
    case InstanceReply::Kind::Raised:
    case InstanceReply::Kind::Applied:
        return {kExitDone, {}, {}};
    case InstanceReply::Kind::Status:
        return {kExitDone, reply->text + '\n', {}};
    case InstanceReply::Kind::Refused:
        return {kExitFailed, {}, "duskwell: the running Duskwell refused: " + reply->text + '\n'};
    }
    return {kExitFailed, {}, {}};
}

LaunchOutcome unansweredOutcome(const Command& command)
{
    if (command.status)
        return replyOutcome(std::nullopt);
    return {kExitFailed,
            {},
            "duskwell: Duskwell is already running on this display but did not answer; not "
            "starting.\n"};
}

LaunchOutcome absentOutcome()
{
    return {kExitFailed, {}, "duskwell: Duskwell is not running on this display.\n"};
}

int finish(const LaunchOutcome& outcome)
{
    std::fputs(outcome.out.c_str(), stdout);
    std::fputs(outcome.err.c_str(), stderr);
    return outcome.exitCode;
}

} // namespace duskwell
