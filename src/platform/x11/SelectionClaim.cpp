// One Duskwell per X screen: the screen's own selection, owned as compositors own theirs.
#include "platform/x11/SelectionClaim.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace duskwell::platform {

SelectionClaim::SelectionClaim() : m_query(m_x.get(), m_x.screenNumber())
{
    m_x.setHandler([this](const xcb_generic_event_t& event) { handleEvent(event); });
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
    const xcb_window_t owner = m_query.owner();
    if (owner == XCB_NONE || owner == m_window)
        return false;
    m_holder = owner;
    return true;
}

DisplayClaim::Outcome SelectionClaim::claim()
{
    xcb_connection_t* c = m_x.get();
    if (m_window != XCB_NONE || !m_query.ready())
        return Outcome::Unavailable;
    const xcb_atom_t selection = m_query.selection();

    // Never mapped; override-redirect all the same, so no window manager ever takes it in.
    const std::uint32_t overrideRedirect = 1;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    // Two launches at once must not both see the selection free and both take it: the server
    // serves no one else between the look and the taking.
    xcb_grab_server(c);
    XcbReply<xcb_get_selection_owner_reply_t> before(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    if (before && before->owner == XCB_NONE)
        xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
    xcb_ungrab_server(c);
    XcbReply<xcb_get_selection_owner_reply_t> after(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));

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
    xcb_change_property(m_x.get(), XCB_PROP_MODE_REPLACE, m_window, m_query.addressProperty(),
                        m_query.atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(address.size()),
                        address.data());
    xcb_flush(m_x.get());
}

std::string SelectionClaim::holderAddress()
{
    return m_query.address(m_holder);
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
    return m_query.askToRaise(m_holder, kRaiseAnswerMs);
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
        if (message.window == m_window && message.type == m_query.raiseMessage() && m_raise) {
            m_query.answerRaise(message);
            QTimer::singleShot(0, [raise = m_raise] { raise(); });
        }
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
