// Finds the Duskwell that holds this display (or Wayland session) and asks it, as the full
// program would, without a toolkit.
#include "front/runningInstance.h"

#include "command/instanceClient.h"
#include "command/instanceKey.h"
#include "command/launch.h"
#include "platform/linux/waylandSockets.h"
#include "platform/posix/runtimeFolder.h"
#include "platform/x11/SelectionQuery.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <unistd.h>

namespace duskwell::front {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// A Duskwell on the Wayland session's compositor listens in the runtime folder, under its
// compositor's name: reached there also where there is no X server to hold a claim.
Asked askWaylandInstance(const InstanceRequest& request)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime != '/' || !platform::isPrivateFolder(runtime, ::getuid()))
        return {};
    const auto compositor = platform::reachableCompositor();
    if (!compositor)
        return {};
    const ChannelAnswer answer =
        askOnce(instanceSocketPath(runtime, instanceKey("wayland", *compositor)), request,
                kAnswerTimeoutMs);
    switch (answer.reach) {
    case Reach::Answered:
        return {Asked::Kind::Answered, answer.reply};
    case Reach::Silent:
        return {Asked::Kind::Unanswered, std::nullopt}; // this user's Duskwell, busy or stuck
    case Reach::OtherUser:
    case Reach::Denied:
    case Reach::NotDuskwell:
    case Reach::NoListener:
        break;
    }
    // None listens (a Duskwell starting, or none at all): the full program settles it by the
    // runtime folder's lock.
    return {};
}

Asked askDisplayHolder(const InstanceRequest& request)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return {};
    int screen = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(display, &screen));
    if (xcb_connection_has_error(connection.get()))
        return {};
    const platform::SelectionQuery claim(connection.get(), screen);
    const xcb_window_t holder = claim.owner();
    if (holder == XCB_NONE)
        return {};

    // A Duskwell publishes its socket right after claiming the display: give it that moment.
    std::string address;
    const auto published = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPublishMs);
    while ((address = claim.address(holder)).empty() &&
           std::chrono::steady_clock::now() < published)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPublishPollMs));

    // The socket refuses at once when it is out of this launch's reach (another user's), so it
    // is tried once.
    ChannelAnswer answer;
    if (!address.empty())
        answer = askOnce(address, request, kAnswerTimeoutMs, kGreetingMs);
    switch (answer.reach) {
    case Reach::Answered:
        return {Asked::Kind::Answered, std::move(answer.reply)};
    case Reach::Silent:
        return {Asked::Kind::Unanswered, std::nullopt}; // this user's Duskwell, busy or stuck
    case Reach::OtherUser:
    case Reach::Denied:
        // Another user's Duskwell: only the display carries a plain request there, and it answers
        // only that it heard. A holder that does not, or a request the display cannot carry, is
        // the full program's to settle: this user's own Duskwell may run beside it.
        if (request.kind == InstanceRequest::Kind::Raise &&
            claim.askToRaise(holder, platform::kRaiseAnswerMs))
            return {Asked::Kind::Answered, InstanceReply{InstanceReply::Kind::Raised, {}}};
        return {};
    case Reach::NotDuskwell:
    case Reach::NoListener:
        break;
    }
    // No socket published, nothing listening where it says, or a listener that does not greet as
    // one: not a Duskwell, and whether to start one anyway is the full program's to decide.
    return {};
}

} // namespace

Asked askRunningInstance(const InstanceRequest& request)
{
    const Asked asked = askDisplayHolder(request);
    if (asked.kind != Asked::Kind::NotFound)
        return asked;
    return askWaylandInstance(request);
}

} // namespace duskwell::front
