// The later launch's end of the instance channel, on a plain local socket: no toolkit, so the
// command front and the full program ask the running Duskwell the same way.
#pragma once

#include "command/instanceMessages.h"

#include <optional>
#include <string>

namespace duskwell {

// How far a request got.
enum class Reach {
    Answered,    // a process of this user listened and answered
    Silent,      // this user's Duskwell greeted but gave no answer that reads as one
    NotDuskwell, // a process of this user listened but did not greet as a Duskwell: told nothing
    OtherUser,   // the process listening runs as another user: it was told nothing
    Denied,      // the socket is out of this user's reach (another user's folder)
    NoListener,  // nothing listens there (no such socket, or it refused)
};

// How long a listener at an address the display's holder published (any X client can name any
// socket) may take to greet before it counts as no Duskwell. A Duskwell greets from its event loop
// the moment it accepts; one busy for longer still holds its lock, whose socket in the user's
// private runtime folder is then asked with the whole timeout, as only a Duskwell listens there.
inline constexpr int kGreetingMs = 2000;

struct ChannelAnswer {
    Reach reach = Reach::NoListener;
    std::optional<InstanceReply> reply; // the answer, when one came that reads as one
};

// One attempt: connects to the socket at path, sends request and waits for the answer line until
// timeoutMs have passed. Never blocks past the timeout, even on a listener that stopped reading.
// Only a process of this same user hears the request (the kernel's word for the peer, not
// anything the peer says), and only once it has greeted as a Duskwell does, within greetingMs
// (-1: the whole timeout): until then nothing is written.
ChannelAnswer askOnce(const std::string& path, const InstanceRequest& request, int timeoutMs,
                      int greetingMs = -1);

} // namespace duskwell
