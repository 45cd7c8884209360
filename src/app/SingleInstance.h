// Keeps one Duskwell per user and display: a later launch hands its request to the running one.
#pragma once

#include "app/InstanceChannel.h"

#include <QLockFile>
#include <QString>

#include <optional>

namespace duskwell {

// The name that tells one desktop session from another for the given Qt platform and display
// value ($DISPLAY for xcb, $WAYLAND_DISPLAY for wayland): ":0" and ":0.0" are one X display.
// Only letters, digits, '.', '_' and '-' remain, so the result is safe as part of a file name.
QString instanceKey(const QString& platformName, const QString& display);

// Who runs: a lock file in the user's runtime folder, held for the whole run. What launches say
// to each other goes over the instance channel, apart from the lock.
class SingleInstance {
public:
    enum class Role {
        First,      // no other instance runs: this one holds the lock and serves requests
        Second,     // another instance runs and answered: see reply()
        Unanswered, // another instance holds the lock but did not answer in time
        Absent,     // (ask only) no instance runs
    };

    // For this session: the user's runtime folder and the display the application runs on.
    // Call after the QApplication exists.
    SingleInstance();
    // folder holds the lock file and the socket; it should be private to the user.
    SingleInstance(const QString& folder, const QString& key);
    ~SingleInstance();

    // Takes the lock, or hands request to the instance that holds it. Call once, before any
    // window is made. When the lock cannot be taken for another reason (a folder that cannot be
    // written), the answer is First: better a second tint than a program that never starts.
    Role claim(const InstanceRequest& request = {});
    // Hands request to the running instance, never becoming one: Second, Unanswered or Absent.
    Role ask(const InstanceRequest& request);
    // The running instance's answer, after Second.
    const std::optional<InstanceReply>& reply() const { return m_reply; }

    // Answers, on the event loop, what later launches ask this first instance.
    void setRequestHandler(InstanceServer::Handler handler);

    QString socketPath() const { return m_socketPath; }

private:
    Role askHolder(const InstanceRequest& request);

    QString m_socketPath;
    QLockFile m_lock;
    InstanceServer m_server;
    std::optional<InstanceReply> m_reply;
};

} // namespace duskwell
