// One Duskwell per X screen: the screen's own selection, owned as compositors own theirs.
#pragma once

#include "platform/DisplayClaim.h"
#include "platform/x11/OwnConnection.h"
#include "platform/x11/SelectionQuery.h"

#include <xcb/xcb.h>

namespace duskwell::platform {

// The claim is the selection SelectionQuery names, owned by a small unmapped window on a
// connection of its own: the X server gives it to one client at a time and takes it back when
// that client's connection ends, crash or not. The owner window carries the holder's socket
// path, so a later launch from any runtime folder finds it; a later launch that cannot use that
// socket (another user's) sends the window the raise message instead.
class SelectionClaim : public DisplayClaim {
public:
    // Call after the QCoreApplication exists.
    SelectionClaim();

    Outcome claim() override;
    bool heldByOther() override;
    void publish(const std::string& address) override;
    std::string holderAddress() override;
    bool askHolderToRaise() override;
    void onRaiseRequest(std::function<void()> raise) override { m_raise = std::move(raise); }
    std::string holderDescription() override;

private:
    xcb_window_t root() const;
    void handleEvent(const xcb_generic_event_t& event);

    OwnConnection m_x;
    SelectionQuery m_query;
    xcb_window_t m_window = XCB_NONE; // ours, once claimed
    xcb_window_t m_holder = XCB_NONE; // the other program's, when it holds the claim
    std::function<void()> m_raise;
};

} // namespace duskwell::platform
