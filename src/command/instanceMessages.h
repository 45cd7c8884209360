// The lines a later launch and the running Duskwell exchange, apart from how they find each other.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duskwell {

// A longer line is not a message; the reader stops there rather than buffering without end.
inline constexpr std::size_t kMaxMessageLength = 4096;

// What the running Duskwell says first on every connection, before it reads anything. A launch
// writes nothing until it has read this: whatever else listens at a published address (a session
// bus, an X server, anything that waits for its client to speak) is told nothing.
inline constexpr std::string_view kGreeting = "duskwell instance channel 1\n";

struct InstanceRequest {
    enum class Kind {
        Raise,   // a plain launch: show the panel in front
        Command, // options to apply, in canonical form (commandArguments)
    };
    Kind kind = Kind::Raise;
    std::vector<std::string> arguments; // Command only
    bool operator==(const InstanceRequest&) const = default;
};

struct InstanceReply {
    enum class Kind {
        Raised,  // the panel is in front
        Applied, // the command's changes are made
        Status,  // the changes are made; text is the status line
        Refused, // nothing changed; text says why
    };
    Kind kind = Kind::Raised;
    std::string text; // Status and Refused only
    bool operator==(const InstanceReply&) const = default;
};

// One line, ending in '\n'. Line breaks and tabs inside an argument or a text, which the
// canonical options never hold, become blanks so they cannot split the message.
std::string encodeRequest(const InstanceRequest& request);
std::string encodeReply(const InstanceReply& reply);

// The longest text of a reply that is shown; a status line is a few words.
inline constexpr std::size_t kMaxShownReply = 200;

// The message a line holds (its '\n' may be there or not); nothing for anything else. A reply's
// text comes printable: see printableText.
std::optional<InstanceRequest> decodeRequest(std::string_view line);
std::optional<InstanceReply> decodeReply(std::string_view line);

// text safe to print on a terminal: every byte outside printable ASCII (escapes, other control
// characters, anything a terminal might act on) becomes '?', and the text is cut after limit
// characters, ending in "...".
std::string printableText(std::string_view text, std::size_t limit = kMaxShownReply);

} // namespace duskwell
