// The tint on GNOME Shell under Wayland: drawn by Duskwell's extension, coloured over the session
// bus.
#pragma once

#include "platform/qt/UniformOverlay.h"

#include <QDBusConnection>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace duskwell::platform {

// Mutter offers clients no layer over other windows, and an XWayland window there is no
// dependable click-through layer; GNOME Shell itself can draw one. Duskwell's extension draws
// one non-reactive actor per monitor (so it covers the displays itself) and takes the colour and
// whether it shows from here. The extension may come and go (enabled, disabled, GNOME Shell
// restarted): each time it appears it is sent the tint again, and while it is away that is the
// layer's problem, "missing" or "off" by whether its files are installed.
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

private:
    void extensionChanged(bool running);
    void send();
    void sent();
    bool installed() const;

    std::vector<std::string> m_folders;
    QDBusConnection m_bus;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    std::function<void()> m_onProblemChanged;
    bool m_made = false;
    bool m_running = false; // the extension owns its bus name
    bool m_wanted = false;  // the panel asked for the tint to be shown
    // At most one call in flight: a slider drag would otherwise queue a colour per step that the
    // shell works through long after the thumb stopped. m_pending: the newest state waits.
    std::unique_ptr<QDBusPendingCallWatcher> m_inFlight;
    bool m_pending = false;
};

// GNOME Shell owns its name on this session bus: the desktop is GNOME, whichever way Qt reached
// it.
bool gnomeShellRuns(const QDBusConnection& bus = QDBusConnection::sessionBus());

} // namespace duskwell::platform
