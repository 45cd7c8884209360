// A Wayland connection of the program's own, beside Qt's, with its events read on Qt's event loop.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct wp_viewporter;
struct zwlr_gamma_control_manager_v1;
struct zwlr_layer_shell_v1;

namespace duskwell::platform {

// The one owner of the program's connection to $WAYLAND_DISPLAY and of the globals the
// compositor offers on it: the tint layer and display gamma ask it, and never talk to Qt's
// connection, so what they make stays theirs whichever window system Qt speaks. Outputs are
// followed as the compositor announces and withdraws them. Everything runs on the thread that
// made the connection.
class WaylandConnection {
public:
    struct Output {
        std::uint32_t name = 0; // the global's name: an output's identity for its whole life
        wl_output* output = nullptr;
    };

    // Connects and learns the globals; call after the QCoreApplication exists.
    WaylandConnection();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    /// Whether the connection is open and has not failed.
    bool usable() const;
    wl_display* display() const { return m_display; }
    wl_compositor* compositor() const { return m_compositor; }
    wl_shm* shm() const { return m_shm; }
    wp_viewporter* viewporter() const { return m_viewporter; }
    zwlr_layer_shell_v1* layerShell() const { return m_layerShell; }
    zwlr_gamma_control_manager_v1* gammaControl() const { return m_gammaControl; }
    /// The outputs there are now, in the order the compositor announced them.
    const std::vector<Output>& outputs() const { return m_outputs; }

    /// Whether a layer can be drawn: layer-shell, a compositor, shared memory and a viewport.
    bool offersLayer() const;

    /// Calls changed on the event loop after outputs came or went, or the connection failed;
    /// until the returned id is given to unwatch().
    int watch(std::function<void()> changed);
    void unwatch(int id);

    /// Sends what was asked; call after requests, or they wait for the loop to sleep.
    void flush();
    /// Waits until the compositor has handled every request so far, handing out the events it
    /// sent meanwhile; false when the connection failed.
    bool roundtrip();

    // For the registry's listener.
    void globalAdded(wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
    void globalRemoved(std::uint32_t name);

private:
    void dispatch();
    void notify();

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    wp_viewporter* m_viewporter = nullptr;
    zwlr_layer_shell_v1* m_layerShell = nullptr;
    zwlr_gamma_control_manager_v1* m_gammaControl = nullptr;
    std::vector<Output> m_outputs;
    std::vector<wl_output*> m_retired; // withdrawn, released once the watchers let go of them
    std::map<int, std::function<void()>> m_watchers;
    int m_nextWatcher = 1;
    bool m_failureTold = false;
    bool m_notifyPosted = false;
    QObject m_postTarget; // posted calls die with the connection
    std::unique_ptr<QSocketNotifier> m_notifier;
    QMetaObject::Connection m_beforeSleep;
};

/// Whether a Wayland compositor answers at $WAYLAND_DISPLAY (or its default socket when only
/// WAYLAND_SOCKET is set); asked before Qt starts.
bool waylandReachable();

} // namespace duskwell::platform
