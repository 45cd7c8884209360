// The display claim's selection, address and raise message on any xcb connection, without Qt: what
// the claim's holder and a later launch (the command front among them) both need to name.
#include "platform/x11/SelectionQuery.h"

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace duskwell::platform {

// A null or broken connection is stored as nullptr, so the atoms stay XCB_NONE, ready() stays
// false and every query below returns its empty answer.
SelectionQuery::SelectionQuery(xcb_connection_t* connection, int screenNumber)
    : m_connection(connection && !xcb_connection_has_error(connection) ? connection : nullptr)
{
    if (!m_connection)
        return;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The walk stops at the last screen, so a number past the end falls back to it: screenNumber 3
    // with two screens stops on the second screen's root, though the selection is still named
    // _DUSKWELL_S3.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    // Asked together, so the names cost one round trip to the server.
    const std::string selection = "_DUSKWELL_S" + std::to_string(screenNumber);
    // Only the selection name carries the screen number, so each screen of one display has its own
    // claim, such as _DUSKWELL_S1 for screen 1.
    const char* names[] = {selection.c_str(), "_DUSKWELL_SOCKET", "_DUSKWELL_RAISE",
                           "_DUSKWELL_RAISED"};
    constexpr int kNames = sizeof names / sizeof names[0];
    xcb_intern_atom_cookie_t cookies[kNames];
    for (int i = 0; i < kNames; ++i)
        cookies[i] = xcb_intern_atom(m_connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    // Kept in the same order as names, since cookie i fills atoms[i].
    xcb_atom_t* atoms[] = {&m_selection, &m_addressProperty, &m_raiseMessage, &m_raisedMessage};
    for (int i = 0; i < kNames; ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        *atoms[i] = reply ? reply->atom : XCB_NONE;
    }
}

bool SelectionQuery::ready() const
{
    return m_selection != XCB_NONE && m_addressProperty != XCB_NONE && m_raiseMessage != XCB_NONE &&
           m_raisedMessage != XCB_NONE;
}

// Needs only a connection, not ready(), and costs a round trip on each call.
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
    // The length is asked in 32-bit units (4096 / 4 = 1024 units, 4096 bytes). Leftover bytes mean
    // a longer property, which is refused whole rather than cut short. Format 8 means byte text.
    if (!reply || reply->format != 8 || reply->bytes_after != 0)
        return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

bool SelectionQuery::askToRaise(xcb_window_t holder, int timeoutMs) const
{
    if (!ready() || holder == XCB_NONE)
        return false;
    // Where the answer comes: a window of ours, so the server hands it to this connection.
    const xcb_window_t answer = xcb_generate_id(m_connection);
    // A 1 × 1 input-only window off the screen's corner is never mapped. It only gives the holder
    // somewhere to send its answer.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, answer, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = holder;
    message.type = m_raiseMessage;
    // answerRaise reads the window back from this same slot.
    message.data.data32[0] = answer;
    // With no event mask the server hands the message to the client that made the window.
    const auto cookie = xcb_send_event_checked(m_connection, 0, holder, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&message));
    bool answered = false;
    // The checked send means a holder window that is already gone yields an error here, and the
    // wait is skipped.
    if (!XcbReply<xcb_generic_error_t>(xcb_request_check(m_connection, cookie))) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // Each pass drains every queued event and drops any that is not the answer. It then sleeps
        // in poll until the socket is readable or the deadline passes. With 2000 ms and an answer
        // after 30 ms, poll wakes at about 30 ms and the next drain finds it.
        while (!answered && !xcb_connection_has_error(m_connection)) {
            while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
                const auto* reply =
                    reinterpret_cast<const xcb_client_message_event_t*>(event.get());
                // The mask clears the top bit, which the server sets on events sent with
                // SendEvent, as this answer is.
                answered = answered || ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                                        reply->window == answer && reply->type == m_raisedMessage);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (answered || left.count() <= 0)
                break;
            ::poll(&readable, 1, static_cast<int>(left.count()));
        }
    }
    // The window is destroyed whether or not an answer came, so repeated asks leave nothing
    // behind.
    xcb_destroy_window(m_connection, answer);
    xcb_flush(m_connection);
    return answered;
}

void SelectionQuery::answerRaise(const xcb_client_message_event_t& message) const
{
    const xcb_window_t asker = message.data.data32[0];
    // data32 holds a window only in a format-32 message. A zero there names no asker to answer.
    if (!ready() || message.format != 32 || asker == XCB_NONE)
        return;
    xcb_client_message_event_t answer{};
    answer.response_type = XCB_CLIENT_MESSAGE;
    answer.format = 32;
    answer.window = asker;
    answer.type = m_raisedMessage;
    // Unchecked: an asker that gave up and took its window away is nothing to report.
    xcb_send_event(m_connection, 0, asker, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&answer));
    // Flushed at once: the asker is waiting with a deadline.
    xcb_flush(m_connection);
}

} // namespace duskwell::platform
