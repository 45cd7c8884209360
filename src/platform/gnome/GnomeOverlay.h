// The tint and the warmth on GNOME Shell under Wayland: drawn by Duskwell's extension, set over
// the session bus.
#pragma once

#include "platform/qt/UniformOverlay.h"

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QObject;

namespace duskwell::platform {

// Mutter offers clients no layer over other windows, and an XWayland window there is no
// dependable click-through layer; GNOME Shell itself can draw one. Duskwell's extension draws
// one non-reactive actor per monitor (so it covers the displays itself) and a colour effect over
// all the shell draws, and takes the colour, whether it shows and the warmth from here.
//
// The extension may come and go (enabled, disabled, GNOME Shell restarted), and any program on
// the session bus may hold the extension's bus name first: calls go to GNOME Shell's own bus
// name, where the extension's object lives whoever holds that name, and each time the names
// change hands or the extension says it is ready, it is sent the whole state again. After each
// sending the state is read back; a state that did not take is sent again, and what keeps it
// away (a program holding the name, another program the extension obeys) is said once on
// stderr. While the extension is away that is the layer's problem, "missing" or "off" by
// whether its files are installed, or "out of date" when GNOME Shell says it refuses the
// extension for its version: then enabling it cannot help, and the user is told what can.
class GnomeOverlay : public UniformOverlay {
public:
    // extensionFolders: where the extension's files would lie (extensionFolders()).
    explicit GnomeOverlay(std::vector<std::string> extensionFolders,
                          QDBusConnection bus = QDBusConnection::sessionBus());
    ~GnomeOverlay() override;
    GnomeOverlay(const GnomeOverlay&) = delete;
    GnomeOverlay& operator=(const GnomeOverlay&) = delete;

    // Fails (1) only without a session bus; an absent extension is a problem, not a failure, so
    // the tint shows as soon as the user enables it.
    int Create(int left, int top, int width, int height) override;
    void Show() override;
    void Hide() override;
    void Flush() override;
    void coverDisplays() override {} // the extension follows GNOME's monitors itself
    std::optional<LayerProblem> problem() const override;
    void onProblemChanged(std::function<void()> changed) override
    {
        m_onProblemChanged = std::move(changed);
    }
    void setWarmth(const WarmthGain& gain) override;
    std::optional<WarmthProblem> warmthProblem() const override;

private:
    struct Batch;

    void namesChanged(const QString& name);
    void locate();
    void askState();
    void stateChanged(const QDBusMessage& signal);
    void extensionReady(const QDBusMessage& signal);
    void nightLightChanged(bool active);
    void readNightLight();
    void setRunning(bool running);
    void send();
    void sent();
    void problemsChanged();
    WarmthGain gainToSend() const;
    bool installed() const;

    std::vector<std::string> m_folders;
    QDBusConnection m_bus;
    std::unique_ptr<QObject> m_signals; // receives the bus's signals
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    std::function<void()> m_onProblemChanged;
    bool m_made = false;
    bool m_running = false; // the extension answers at m_shell
    QString m_shell;        // GNOME Shell's unique bus name
    QString m_toldHolder;   // the name's holder last said to be another program
    std::unique_ptr<QDBusPendingCallWatcher> m_probe;
    // GNOME Shell is asked how it holds the extension while the extension is away; until it
    // answers, the layer's problem stays as it was, so the user hears one verdict, not two.
    std::unique_ptr<QDBusPendingCallWatcher> m_stateQuery;
    bool m_outOfDate = false; // GNOME Shell refuses the extension for its version
    bool m_wanted = false; // the panel asked for the tint to be shown
    WarmthGain m_gain;
    bool m_warmthCarried = true; // false for an extension from before warmth
    bool m_nightLight = false;   // GNOME's Night Light is warming the screen now
    // At most one sending in flight: a slider drag would otherwise queue a colour per step that
    // the shell works through long after the thumb stopped. m_pending: the newest state waits.
    std::unique_ptr<Batch> m_inFlight;
    bool m_pending = false;
    int m_retries = 0; // sendings in a row whose state was not read back
    bool m_toldRefused = false;
    bool m_toldUnconfirmed = false;
};

// GNOME Shell owns its name on this session bus: the desktop is GNOME, whichever way Qt reached
// it.
bool gnomeShellRuns(const QDBusConnection& bus = QDBusConnection::sessionBus());

} // namespace duskwell::platform
