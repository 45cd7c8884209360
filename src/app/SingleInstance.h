// Keeps one Duskwell per user and display: a second launch asks the first to show its panel.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QWidget;

namespace duskwell {

// The name that tells one desktop session from another for the given Qt platform and display
// value ($DISPLAY for xcb, $WAYLAND_DISPLAY for wayland): ":0" and ":0.0" are one X display.
// Only letters, digits, '.', '_' and '-' remain, so the result is safe as part of a file name.
QString instanceKey(const QString& platformName, const QString& display);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,      // no other instance runs: this one holds the lock and listens for launches
        Second,     // another instance runs and has raised its panel: this one exits with 0
        Unanswered, // another instance holds the lock but did not answer in time
    };

    // For this session: the user's runtime folder and the display the application runs on.
    // Call after the QApplication exists.
    SingleInstance();
    // folder holds the lock file and the socket; it should be private to the user.
    SingleInstance(const QString& folder, const QString& key);
    ~SingleInstance() override;

    // Takes the lock, or hands the request to the instance that holds it. Call once, before any
    // window is made. When the lock cannot be taken for another reason (a folder that cannot be
    // written), the answer is First: better a second tint than a program that never starts.
    Role claim();

    // Called on the event loop each time a later launch asks this instance to show itself.
    void setRaiseHandler(std::function<void()> raise) { m_raise = std::move(raise); }

    QString socketPath() const { return m_socketPath; }

private:
    bool askFirstToRaise();
    void listen();
    void serveConnection();

    QString m_socketPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_raise;
};

} // namespace duskwell
