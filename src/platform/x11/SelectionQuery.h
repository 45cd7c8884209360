// The display claim's selection, address and raise message on any xcb connection, without Qt: what
// the claim's holder and a later launch (the command front among them) both need to name.
#pragma once

#include "platform/x11/xcbReply.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace duskwell::platform {

// A socket path is short; a published address longer than this is not one a holder wrote.
inline constexpr std::uint32_t kMaxAddressBytes = 4096;
// A Duskwell answers a raise as soon as its event loop wakes; a holder slower than this is taken
// for none.
inline constexpr int kRaiseAnswerMs = 2000;

// The claim of one X screen is the selection _DUSKWELL_S<screen>. Its owner window carries the
// holder's socket path (property _DUSKWELL_SOCKET) and takes _DUSKWELL_RAISE client messages,
// each naming a window of the asker's, which the holder answers with _DUSKWELL_RAISED: any X
// client can take the selection, and only a Duskwell answers.
class SelectionQuery {
public:
    /// Names the atoms on connection (which may be null or broken: then ready() is false).
    SelectionQuery(xcb_connection_t* connection, int screenNumber);

    /// Whether the atoms could be had: the claim can be asked about.
    bool ready() const;
    xcb_atom_t selection() const { return m_selection; }
    xcb_atom_t addressProperty() const { return m_addressProperty; }
    xcb_atom_t raiseMessage() const { return m_raiseMessage; }
    xcb_atom_t raisedMessage() const { return m_raisedMessage; }

    /// The window that owns the claim now; XCB_NONE when none does or the server did not say.
    xcb_window_t owner() const;
    /// The socket path holder published; empty when it published none that reads as one.
    std::string address(xcb_window_t holder) const;
    /// Sends holder the raise message and waits up to timeoutMs for its answer; false when none
    /// came (a window gone, or a holder that is no Duskwell). Takes this connection's events
    /// meanwhile: call it before anything else reads them.
    bool askToRaise(xcb_window_t holder, int timeoutMs) const;
    /// Answers a raise message: tells the window it names that it was heard.
    void answerRaise(const xcb_client_message_event_t& message) const;
    /// The atom called name; XCB_NONE when the server did not answer.
    xcb_atom_t atom(const char* name) const;

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_selection = XCB_NONE;
    xcb_atom_t m_addressProperty = XCB_NONE;
    xcb_atom_t m_raiseMessage = XCB_NONE;
    xcb_atom_t m_raisedMessage = XCB_NONE;
    xcb_window_t m_root = XCB_NONE;
};

} // namespace duskwell::platform
