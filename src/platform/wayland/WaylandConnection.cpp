// A Wayland connection of the program's own, beside Qt's, with its events read on Qt's event loop.
#include "platform/wayland/WaylandConnection.h"

#include "viewporter-client-protocol.h"
#include "wlr-gamma-control-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace duskwell::platform {

namespace {

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version)
{
    static_cast<WaylandConnection*>(data)->globalAdded(registry, name, interface, version);
}

void onGlobalRemove(void* data, wl_registry*, std::uint32_t name)
{
    static_cast<WaylandConnection*>(data)->globalRemoved(name);
}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t offered, std::uint32_t wanted)
{
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

} // namespace

WaylandConnection::WaylandConnection()
{
    m_display = wl_display_connect(nullptr);
    if (!m_display)
        return;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistryListener, this);
    // The globals are announced in answer to the registry request: they are all known after
    // one round trip.
    wl_display_roundtrip(m_display);

    m_notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &m_postTarget,
                     [this] { dispatch(); });
    // Requests wait in libwayland's buffer, and a round trip may queue events the socket no
    // longer shows: both are seen to each time the loop is about to sleep.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        m_beforeSleep =
            QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, &m_postTarget, [this] {
                if (usable()) {
                    wl_display_dispatch_pending(m_display);
                    flush();
                }
            });
}

WaylandConnection::~WaylandConnection()
{
    QObject::disconnect(m_beforeSleep);
    m_notifier.reset();
    if (!m_display)
        return;
    for (wl_output* output : m_retired)
        wl_output_destroy(output);
    for (const Output& output : m_outputs)
        wl_output_destroy(output.output);
    if (m_gammaControl)
        zwlr_gamma_control_manager_v1_destroy(m_gammaControl);
    if (m_layerShell)
        zwlr_layer_shell_v1_destroy(m_layerShell);
    if (m_viewporter)
        wp_viewporter_destroy(m_viewporter);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    wl_registry_destroy(m_registry);
    // The compositor destroys whatever else this connection made.
    wl_display_disconnect(m_display);
}

bool WaylandConnection::usable() const
{
    return m_display && wl_display_get_error(m_display) == 0;
}

bool WaylandConnection::offersLayer() const
{
    return usable() && m_layerShell && m_compositor && m_shm && m_viewporter;
}

void WaylandConnection::globalAdded(wl_registry* registry, std::uint32_t name,
                                    const char* interface, std::uint32_t version)
{
    const auto is = [interface](const wl_interface& known) {
        return std::strcmp(interface, known.name) == 0;
    };
    if (is(wl_compositor_interface) && !m_compositor) {
        // Version 4 has wl_surface.damage_buffer; nothing newer is needed.
        m_compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface) && !m_shm) {
        m_shm = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (is(wp_viewporter_interface) && !m_viewporter) {
        m_viewporter = bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
    } else if (is(zwlr_layer_shell_v1_interface) && !m_layerShell) {
        // Version 3 destroys the shell object cleanly; the layer needs nothing of version 4.
        m_layerShell =
            bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 3);
    } else if (is(zwlr_gamma_control_manager_v1_interface) && !m_gammaControl) {
        m_gammaControl = bind<zwlr_gamma_control_manager_v1>(
            registry, name, zwlr_gamma_control_manager_v1_interface, version, 1);
    } else if (is(wl_output_interface)) {
        m_outputs.push_back(
            {name, bind<wl_output>(registry, name, wl_output_interface, version, 3)});
        notify();
    }
}

void WaylandConnection::globalRemoved(std::uint32_t name)
{
    const auto gone = std::find_if(m_outputs.begin(), m_outputs.end(),
                                   [name](const Output& o) { return o.name == name; });
    if (gone == m_outputs.end())
        return; // the other globals of ours stay for the compositor's whole life
    // Surfaces made for it may still name it until the watchers have let go of them.
    m_retired.push_back(gone->output);
    m_outputs.erase(gone);
    notify();
}

int WaylandConnection::watch(std::function<void()> changed)
{
    const int id = m_nextWatcher++;
    m_watchers.emplace(id, std::move(changed));
    return id;
}

void WaylandConnection::unwatch(int id)
{
    m_watchers.erase(id);
}

void WaylandConnection::notify()
{
    // Posted: the news arrives inside libwayland's dispatch, where a watcher must not wait for
    // the compositor; and an output that comes with several events is told once.
    if (m_notifyPosted)
        return;
    m_notifyPosted = true;
    QTimer::singleShot(0, &m_postTarget, [this] {
        m_notifyPosted = false;
        // A copy: a watcher may unwatch.
        const auto watchers = m_watchers;
        for (const auto& [id, changed] : watchers) {
            if (m_watchers.count(id))
                changed();
        }
        for (wl_output* output : m_retired) {
            if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
                wl_output_release(output);
            else
                wl_output_destroy(output);
        }
        m_retired.clear();
        flush();
    });
}

void WaylandConnection::dispatch()
{
    if (!usable())
        return;
    while (wl_display_prepare_read(m_display) != 0)
        wl_display_dispatch_pending(m_display);
    // The socket is readable, so this does not wait.
    wl_display_read_events(m_display);
    wl_display_dispatch_pending(m_display);
    flush();
}

void WaylandConnection::flush()
{
    if (!m_display)
        return;
    wl_display_flush(m_display);
    if (wl_display_get_error(m_display) != 0 && !m_failureTold) {
        // A failed connection's socket stays readable for ever: stop listening, or the loop
        // spins; and tell the watchers, whose surfaces are gone with it.
        m_failureTold = true;
        if (m_notifier)
            m_notifier->setEnabled(false);
        notify();
    }
}

bool WaylandConnection::roundtrip()
{
    if (!usable())
        return false;
    const bool done = wl_display_roundtrip(m_display) >= 0;
    flush();
    return done;
}

bool waylandReachable()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

} // namespace duskwell::platform
