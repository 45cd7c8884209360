// The display claim's selection, address and raise message on any xcb connection, without Qt: what
// the claim's holder and a later launch (the command front among them) both need to name.
#include "platform/x11/SelectionQuery.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace duskwell::platform {

SelectionQuery::SelectionQuery(xcb_connection_t* connection, int screenNumber)
    : m_connection(connection && !xcb_connection_has_error(connection) ? connection : nullptr)
{
    if (!m_connection)
        return;
    // Asked together, so the three names cost one round trip to the server.
    const std::string selection = "_DUSKWELL_S" + std::to_string(screenNumber);
    const char* names[] = {selection.c_str(), "_DUSKWELL_SOCKET", "_DUSKWELL_RAISE"};
    xcb_intern_atom_cookie_t cookies[3];
    for (int i = 0; i < 3; ++i)
        cookies[i] = xcb_intern_atom(m_connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t* atoms[] = {&m_selection, &m_addressProperty, &m_raiseMessage};
    for (int i = 0; i < 3; ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        *atoms[i] = reply ? reply->atom : XCB_NONE;
    }
}

bool SelectionQuery::ready() const
{
    return m_selection != XCB_NONE && m_addressProperty != XCB_NONE && m_raiseMessage != XCB_NONE;
}

xcb_atom_t SelectionQuery::atom(const char* name) const
{
    if (!m_connection)
        return XCB_NONE;
    const auto cookie =
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    return reply ? reply->atom : XCB_NONE;
}

xcb_window_t SelectionQuery::owner() const
{
    if (!ready())
        return XCB_NONE;
    XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
    return reply ? reply->owner : XCB_NONE;
}

std::string SelectionQuery::address(xcb_window_t holder) const
{
    if (!ready() || holder == XCB_NONE)
        return {};
    // Any type is read: the text is taken only as a path to try, never trusted further.
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, holder, m_addressProperty,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxAddressBytes / 4),
                               nullptr));
    if (!reply || reply->format != 8 || reply->bytes_after != 0)
        return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

bool SelectionQuery::askToRaise(xcb_window_t holder) const
{
    if (!ready() || holder == XCB_NONE)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = holder;
    message.type = m_raiseMessage;
    // With no event mask the server hands the message to the client that made the window.
    const auto cookie = xcb_send_event_checked(m_connection, 0, holder, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&message));
    return !XcbReply<xcb_generic_error_t>(xcb_request_check(m_connection, cookie));
}

} // namespace duskwell::platform
