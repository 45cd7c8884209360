// Finds the Duskwell that holds this display (or Wayland session) and asks it, as the full
// program would, without a toolkit.
#pragma once

#include "command/instanceMessages.h"

#include <optional>

namespace duskwell::front {

struct Asked {
    enum class Kind {
        NotFound,   // no holder this launch can rely on: the full program must decide
        Answered,   // reply holds the holder's answer
        Unanswered, // a holder is there but gave no answer in time
    };
    Kind kind = Kind::NotFound;
    std::optional<InstanceReply> reply;
};

// The display's claim ($DISPLAY's X selection) decides: when another program holds it, request
// goes to the socket it published if this user's process listens there, or, for a plain launch
// that may not use that socket (another user's), as a raise through the X server. With no holder
// there (or no X display at all, as in a Wayland session without XWayland), the socket a Duskwell
// on the session's Wayland compositor listens on in the runtime folder. Any other case (no
// holder, a holder that is no Duskwell, a claim that cannot be read, nothing listening) is
// NotFound, and only the full program, which can become the running one, may answer.
Asked askRunningInstance(const InstanceRequest& request);

} // namespace duskwell::front
