// One Duskwell per X screen: the screen's own selection, owned as compositors own theirs.
#include "platform/x11/SelectionClaim.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace duskwell::platform {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// A socket path is short; anything longer is not one the holder wrote.
constexpr std::uint32_t kMaxAddressBytes = 4096;

} // namespace

SelectionClaim::SelectionClaim()
{
    m_x.setHandler([this](const xcb_generic_event_t& event) { handleEvent(event); });
}

xcb_atom_t SelectionClaim::atom(const char* name) const
{
    const auto cookie =
        xcb_intern_atom(m_x.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_x.get(), cookie, nullptr));
    return reply ? reply->atom : XCB_NONE;
}

bool SelectionClaim::findAtoms()
{
    if (!m_x.get())
        return false;
    if (m_selection == XCB_NONE) {
        m_selection = atom(("_DUSKWELL_S" + std::to_string(m_x.screenNumber())).c_str());
        m_addressProperty = atom("_DUSKWELL_SOCKET");
        m_raiseMessage = atom("_DUSKWELL_RAISE");
    }
    return m_selection != XCB_NONE && m_addressProperty != XCB_NONE && m_raiseMessage != XCB_NONE;
}

xcb_window_t SelectionClaim::root() const
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_x.get()));
    for (int i = 0; i < m_x.screenNumber() && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    return screens.data->root;
}

bool SelectionClaim::heldByOther()
{
    if (!findAtoms())
        return false;
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_x.get(), xcb_get_selection_owner(m_x.get(), m_selection), nullptr));
    if (!owner || owner->owner == XCB_NONE || owner->owner == m_window)
        return false;
    m_holder = owner->owner;
    return true;
}

DisplayClaim::Outcome SelectionClaim::claim()
{
    xcb_connection_t* c = m_x.get();
    if (m_window != XCB_NONE || !findAtoms())
        return Outcome::Unavailable;

    // Never mapped; override-redirect all the same, so no window manager ever takes it in.
    const std::uint32_t overrideRedirect = 1;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    // Two launches at once must not both see the selection free and both take it: the server
    // serves no one else between the look and the taking.
    xcb_grab_server(c);
    Reply<xcb_get_selection_owner_reply_t> before(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    if (before && before->owner == XCB_NONE)
        xcb_set_selection_owner(c, window, m_selection, XCB_CURRENT_TIME);
    xcb_ungrab_server(c);
    Reply<xcb_get_selection_owner_reply_t> after(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));

    if (after && after->owner == window) {
        m_window = window;
        return Outcome::Claimed;
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    if (!after || after->owner == XCB_NONE)
        return Outcome::Unavailable; // the holder ended just now, or the server failed
    m_holder = after->owner;
    return Outcome::HeldByOther;
}

void SelectionClaim::publish(const std::string& address)
{
    if (m_window == XCB_NONE || address.size() > kMaxAddressBytes)
        return;
    xcb_change_property(m_x.get(), XCB_PROP_MODE_REPLACE, m_window, m_addressProperty,
                        atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(address.size()),
                        address.data());
    xcb_flush(m_x.get());
}

std::string SelectionClaim::holderAddress()
{
    if (m_holder == XCB_NONE)
        return {};
    xcb_connection_t* c = m_x.get();
    // Any type is read: the text is taken only as a path to try, never trusted further.
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, m_holder, m_addressProperty,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxAddressBytes / 4),
                               nullptr));
    if (!reply || reply->format != 8 || reply->bytes_after != 0)
        return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

std::string SelectionClaim::holderDescription()
{
    if (m_holder == XCB_NONE)
        return "no X client";
    // The client's resource base is what xrestop and xprop's -id show for its windows.
    const std::uint32_t mask = xcb_get_setup(m_x.get())->resource_id_mask;
    char text[96];
    std::snprintf(text, sizeof text, "the X client 0x%x (its window 0x%x)", m_holder & ~mask,
                  m_holder);
    return text;
}

bool SelectionClaim::askHolderToRaise()
{
    if (m_holder == XCB_NONE)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_holder;
    message.type = m_raiseMessage;
    // With no event mask the server hands the message to the client that made the window.
    const auto cookie = xcb_send_event_checked(m_x.get(), 0, m_holder, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&message));
    return !Reply<xcb_generic_error_t>(xcb_request_check(m_x.get(), cookie));
}

void SelectionClaim::handleEvent(const xcb_generic_event_t& event)
{
    if (m_window == XCB_NONE)
        return;
    switch (event.response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        // Posted: the request arrives while the event loop is about to sleep, where whoever
        // raises the panel may not start more work.
        if (message.window == m_window && message.type == m_raiseMessage && m_raise)
            QTimer::singleShot(0, [raise = m_raise] { raise(); });
        break;
    }
    case XCB_SELECTION_REQUEST: {
        // The selection names no data: a client asking for some is told there is none.
        const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
        xcb_selection_notify_event_t refusal{};
        refusal.response_type = XCB_SELECTION_NOTIFY;
        refusal.time = request.time;
        refusal.requestor = request.requestor;
        refusal.selection = request.selection;
        refusal.target = request.target;
        refusal.property = XCB_NONE;
        xcb_send_event(m_x.get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&refusal));
        xcb_flush(m_x.get());
        break;
    }
    default:
        break;
    }
}

} // namespace duskwell::platform
