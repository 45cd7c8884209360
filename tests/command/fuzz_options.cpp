// Fuzz target: any bytes as a command line (arguments split at NUL bytes, which no argument can
// hold), through the option reader, the canonical options and the request a launch sends.
#include "command/command.h"
#include "command/instanceMessages.h"
#include "command/launch.h"
#include "command/options.h"
#include "tint/tint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace duskwell;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool withinRanges(const Command& c)
{
    return (!c.darkness || (*c.darkness >= kDarknessMin && *c.darkness <= kDarknessMax)) &&
           (!c.tint || (*c.tint >= 0 && *c.tint < static_cast<int>(kTintNames.size()))) &&
           (!c.pauseMinutes ||
            (*c.pauseMinutes >= kPauseMinutesMin && *c.pauseMinutes <= kPauseMinutesMax)) &&
           c.darknessSteps >= -Command::kMaxSteps && c.darknessSteps <= Command::kMaxSteps &&
           !(c.pauseMinutes && c.switchTo != SwitchChange::Keep);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments{"duskwell"};
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        arguments.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (size == 0)
        arguments.pop_back(); // no arguments at all: a plain launch

    const CommandLine line = parseArguments(arguments);
    switch (line.action) {
    case CommandLine::Action::Run:
        require(line.text.empty());
        break;
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        require(!line.text.empty() && line.text.back() == '\n');
        return 0;
    case CommandLine::Action::Sun:
        require(line.text.empty());
        return 0;
    case CommandLine::Action::BadUsage:
        // One line naming the problem, whatever bytes were typed: nothing a terminal acts on.
        require(line.text.rfind("duskwell: ", 0) == 0 && line.text.back() == '\n');
        for (std::size_t i = 0; i + 1 < line.text.size(); ++i) {
            const auto c = static_cast<unsigned char>(line.text[i]);
            require(c >= 0x20 && c != 0x7f);
        }
        return 0;
    }

    const Command& command = line.command;
    require(withinRanges(command));
    // The canonical options read back to the same command, and say it again the same way.
    std::vector<std::string> canonical{"duskwell"};
    const std::vector<std::string> options = commandArguments(command);
    canonical.insert(canonical.end(), options.begin(), options.end());
    const CommandLine again = parseArguments(canonical);
    require(again.action == CommandLine::Action::Run && again.command == command);
    require(commandArguments(again.command) == options);

    // What a launch sends survives the channel unchanged.
    const InstanceRequest request = instanceRequest(command);
    const std::string message = encodeRequest(request);
    require(message.size() <= kMaxMessageLength && message.back() == '\n');
    const auto decoded = decodeRequest(message);
    require(decoded && *decoded == request);
    return 0;
}
