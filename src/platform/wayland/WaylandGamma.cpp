// Display gamma on wlroots compositors, through their gamma-control protocol.
#include "platform/wayland/WaylandGamma.h"

#include "platform/gammaRamp.h"
#include "platform/posix/nightLight.h"
#include "platform/wayland/WaylandConnection.h"

#include "wlr-gamma-control-unstable-v1-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace duskwell::platform {

namespace {

void onGammaSize(void* data, zwlr_gamma_control_v1*, std::uint32_t size)
{
    static_cast<WaylandGamma::Control*>(data)->size = size;
}

void onFailed(void* data, zwlr_gamma_control_v1*)
{
    static_cast<WaylandGamma::Control*>(data)->failed = true;
}

const zwlr_gamma_control_v1_listener kControlListener = {onGammaSize, onFailed};

// A ramp the compositor announces is a few thousand entries at most; anything beyond this is
// not a display's and is left alone rather than allocated.
constexpr std::uint32_t kMaxRampSize = 1u << 16;

bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

WaylandGamma::~WaylandGamma()
{
    restore();
}

bool WaylandGamma::takeControls()
{
    if (!m_connection.usable() || !m_connection.gammaControl())
        return false;
    for (const WaylandConnection::Output& output : m_connection.outputs()) {
        auto control = std::make_unique<Control>();
        control->control = zwlr_gamma_control_manager_v1_get_gamma_control(
            m_connection.gammaControl(), output.output);
        zwlr_gamma_control_v1_add_listener(control->control, &kControlListener, control.get());
        m_controls.push_back(std::move(control));
    }
    // The sizes, or the refusals, come in answer. An output refuses while another client holds
    // its ramps, and also when it has none (a nested or headless compositor's).
    m_connection.roundtrip();
    m_refused =
        std::any_of(m_controls.begin(), m_controls.end(), [](const auto& c) { return c->failed; });
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [](const auto& c) { return !c->failed && c->size > 0; });
}

bool WaylandGamma::start(int /*left*/, int /*top*/, int /*width*/, int /*height*/)
{
    // Asked, then let go: while held, no other program (a night-light tool) could set ramps.
    const bool usable = takeControls();
    restore();
    return usable;
}

void WaylandGamma::apply(double red, double green, double blue, double alpha,
                         const WarmthGain& warmth)
{
    if (m_controls.empty() && !takeControls())
        return;
    for (const auto& control : m_controls) {
        if (control->failed || control->size == 0 || control->size > kMaxRampSize)
            continue;
        // The compositor's own ramps cannot be read: the tint is composed with the identity,
        // and the compositor puts its ramps back when the control goes.
        GammaRamps identity;
        identity.red.assign(control->size, 0);
        identity.green = identity.red;
        identity.blue = identity.red;
        const GammaRamps ramps = composeRamps(identity, {red, green, blue, alpha}, warmth);
        const int fd = memfd_create("duskwell-gamma", MFD_CLOEXEC);
        if (fd < 0)
            continue;
        const std::size_t bytes = ramps.size() * sizeof(std::uint16_t);
        // One table: every red entry, then green, then blue.
        if (writeAll(fd, ramps.red.data(), bytes) && writeAll(fd, ramps.green.data(), bytes) &&
            writeAll(fd, ramps.blue.data(), bytes) && lseek(fd, 0, SEEK_SET) == 0)
            zwlr_gamma_control_v1_set_gamma(control->control, fd);
        close(fd);
    }
    m_connection.flush();
}

void WaylandGamma::restore()
{
    for (const auto& control : m_controls)
        zwlr_gamma_control_v1_destroy(control->control);
    m_controls.clear();
    m_connection.flush();
}

bool WaylandGamma::anotherNightLight() const
{
    // The refusal does not say why: only a night light known to run on this compositor makes
    // it another program's hold rather than outputs without ramps.
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    return m_refused && socket != nullptr && *socket != '\0' &&
           nightLightRuns("/proc", "WAYLAND_DISPLAY", socket);
}

void WaylandGamma::lookAgain()
{
    // The compositor says nothing when the other program lets go: asking is the only way to
    // know. Never while ours are on, which letting go to ask would take off the screen.
    if (!m_refused || !m_controls.empty())
        return;
    takeControls();
    restore();
}

bool WaylandGamma::offered() const
{
    return m_connection.usable() && m_connection.gammaControl() != nullptr;
}

bool WaylandGamma::coverDisplays()
{
    restore();
    return start(0, 0, 0, 0);
}

} // namespace duskwell::platform
