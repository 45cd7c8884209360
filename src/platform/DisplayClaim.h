// Whether another Duskwell already tints this display, as the display server itself tells.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace duskwell::platform {

// One Duskwell per display, however it was started (another session, another package, another
// runtime folder): the display server holds the claim and ends it with its holder, even when
// the holder crashes, so a claim never goes stale.
class DisplayClaim {
public:
    enum class Outcome {
        Claimed,     // this program holds the display from now on
        HeldByOther, // another Duskwell holds it
        Unavailable, // the display server offers no claim, or could not be asked
    };

    virtual ~DisplayClaim() = default;
    /// Claims the display, once, for as long as this object lives.
    virtual Outcome claim() = 0;
    /// Whether another Duskwell holds the display, asked without claiming it; then
    /// holderAddress() and askHolderToRaise() reach it.
    virtual bool heldByOther() = 0;
    /// Tells later launches where the holder listens (a local socket's path); after Claimed.
    virtual void publish(const std::string& address) = 0;
    /// Where the holder said it listens; empty when it said nothing (yet). After HeldByOther.
    virtual std::string holderAddress() = 0;
    /// Asks the holder, through the display server, to show its control panel; true once it said
    /// it heard, false when the request could not be delivered or the holder did not answer (no
    /// Duskwell: any client may hold the claim). After HeldByOther. Only that much comes back.
    virtual bool askHolderToRaise() = 0;
    /// Calls raise on the event loop each time a later launch asks this holder that way.
    virtual void onRaiseRequest(std::function<void()> raise) = 0;
    /// Which client holds the display, in words for a log line; after HeldByOther.
    virtual std::string holderDescription() { return "another program"; }
};

// Where the display server offers no such claim: every launch decides by other means.
class NoDisplayClaim : public DisplayClaim {
public:
    Outcome claim() override { return Outcome::Unavailable; }
    bool heldByOther() override { return false; }
    void publish(const std::string&) override {}
    std::string holderAddress() override { return {}; }
    bool askHolderToRaise() override { return false; }
    void onRaiseRequest(std::function<void()>) override {}
};

/// The claim this system's display server offers (an inert one where it offers none). Call after
/// the QGuiApplication exists. Defined by the folder that defines makeNative().
std::unique_ptr<DisplayClaim> makeDisplayClaim();

} // namespace duskwell::platform
