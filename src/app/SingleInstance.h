// Keeps one Duskwell per display: a later launch hands its request to the running one.
#pragma once

#include "app/InstanceChannel.h"

#include <QLockFile>
#include <QString>

#include <optional>

namespace duskwell {

namespace platform {
class DisplayClaim;
}

// The name that tells one desktop session from another for the given Qt platform and display
// value ($DISPLAY for xcb, $WAYLAND_DISPLAY for wayland): ":0" and ":0.0" are one X display.
// Only letters, digits, '.', '_' and '-' remain, so the result is safe as part of a file name.
QString instanceKey(const QString& platformName, const QString& display);

// Who runs: first the display's own claim (on X11 a selection of the X server), which reaches
// every Duskwell on the display whoever started it and from whatever runtime folder; then a lock
// file in the user's runtime folder, held for the whole run, which keeps one where the display
// offers no claim. What launches say to each other goes over the instance channel: the holder of
// the display's claim publishes where it listens, and a plain launch that cannot reach that
// socket (another user's) asks through the display instead.
class SingleInstance {
public:
    enum class Role {
        First,      // no other instance runs: this one holds the lock and serves requests
        Second,     // another instance runs and answered: see reply()
        Unanswered, // another instance holds the lock but did not answer in time
        Absent,     // (ask only) no instance runs
    };

    // For this session: the user's private runtime folder (platform::runtimeFolder()) and the
    // display the application runs on.
    // Call after the QApplication exists. display must outlive this object.
    explicit SingleInstance(platform::DisplayClaim& display);
    // folder holds the lock file and the socket; it should be private to the user. Empty for
    // none: then only the display's claim keeps one Duskwell.
    SingleInstance(const QString& folder, const QString& key, platform::DisplayClaim& display);
    ~SingleInstance();

    // Claims the display and takes the lock, or hands request to the instance that holds either.
    // Call once, before any window is made. When the lock cannot be taken for another reason (a
    // folder that cannot be written), the answer is First: better a second tint than a program
    // that never starts.
    Role claim(const InstanceRequest& request = {});
    // Hands request to the running instance, never becoming one: Second, Unanswered or Absent.
    Role ask(const InstanceRequest& request);
    // The running instance's answer, after Second.
    const std::optional<InstanceReply>& reply() const { return m_reply; }

    // Answers, on the event loop, what later launches ask this first instance.
    void setRequestHandler(InstanceServer::Handler handler);

    QString socketPath() const { return m_socketPath; }

private:
    Role askHolder(const InstanceRequest& request, Reach* reach = nullptr);
    // Listens for later launches, now that this one holds the lock, and says where on the display.
    void listen();
    // Whether a live process holds the lock, found without taking it.
    bool lockHeld() const;
    // Nothing when the display's holder is not a Duskwell.
    std::optional<Role> askDisplayHolder(const InstanceRequest& request);

    platform::DisplayClaim& m_display;
    QString m_socketPath; // both empty without a private runtime folder
    QString m_lockPath;
    QLockFile m_lock;
    InstanceServer m_server;
    InstanceServer::Handler m_handler;
    std::optional<InstanceReply> m_reply;
};

} // namespace duskwell
