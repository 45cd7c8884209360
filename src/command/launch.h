// What a launch asks the running Duskwell, and what it then tells the user: shared by the small
// command front and the full program, so both say the same words with the same exit codes.
#pragma once

#include "command/command.h"
#include "command/instanceMessages.h"

#include <optional>
#include <string>

namespace duskwell {

// Covers the first instance's own start-up, between taking the lock and listening, and a first
// instance busy for a moment.
inline constexpr int kAnswerTimeoutMs = 5000;
// How long a launch waits for the display's holder to say where it listens, and how often it
// looks meanwhile.
inline constexpr int kPublishMs = 1000;
inline constexpr unsigned long kPublishPollMs = 20;

// A plain launch asks the running one to show its panel; one with options hands them over.
InstanceRequest instanceRequest(const Command& command);

// What this launch prints and the exit status it ends with.
struct LaunchOutcome {
    int exitCode = kExitDone;
    std::string out; // for standard output
    std::string err; // for standard error
};

// The running instance's answer (nothing: it gave none) as this launch's outcome.
LaunchOutcome replyOutcome(const std::optional<InstanceReply>& reply);
// Another instance holds the display or the lock but did not answer: --status says it gave no
// answer, and any other launch does not start a second tint.
LaunchOutcome unansweredOutcome(const Command& command);
// --status where no Duskwell runs.
LaunchOutcome absentOutcome();

// Prints the outcome's texts to their streams and gives its exit status.
int finish(const LaunchOutcome& outcome);

} // namespace duskwell
