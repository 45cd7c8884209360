// The tint layer as layer-shell surfaces of the Wayland compositor's own, one per output.
#include "platform/wayland/LayerShellOverlay.h"

#include "platform/wayland/WaylandConnection.h"

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QTimer>

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace duskwell::platform {

namespace {

constexpr char kNamespace[] = "duskwell-tint";
// A compositor that closes the layer again and again wants it gone: after this many closes on
// one output within the window below, the layer says it was withdrawn instead of fighting. A
// monitor switched off and on now and then closes it once each time, and is followed.
constexpr std::size_t kMaxRemakes = 3;
constexpr qint64 kCloseWindowMs = 10000;
// Long enough for the output's withdrawal, which often follows the close, to arrive first.
constexpr int kRemakeDelayMs = 250;

std::uint32_t wideChannel(double value)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

void onBufferRelease(void*, wl_buffer* buffer)
{
    // Each buffer serves one commit of one surface.
    wl_buffer_destroy(buffer);
}
const wl_buffer_listener kBufferListener = {onBufferRelease};

void onConfigure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width,
                 std::uint32_t height)
{
    auto* part = static_cast<LayerShellOverlay::Part*>(data);
    part->owner->configured(*part, serial, width, height);
}

void onClosed(void* data, zwlr_layer_surface_v1*)
{
    auto* part = static_cast<LayerShellOverlay::Part*>(data);
    part->owner->closed(*part);
}
const zwlr_layer_surface_v1_listener kLayerListener = {onConfigure, onClosed};

void onFrameDone(void* data, wl_callback*, std::uint32_t)
{
    auto* part = static_cast<LayerShellOverlay::Part*>(data);
    part->owner->frameDone(*part);
}
const wl_callback_listener kFrameListener = {onFrameDone};

// The picture: a square of kSide x kSide pixels of one colour, of which the surface shows only
// the middle pixel, scaled to the output. A renderer maps each screen pixel back into the buffer
// with a scale it rounds (wlroots' software renderer to 1/65536, rounded up: 2560 columns cover
// 1.016 of a pixel), so the last columns and rows sample a little past the pixel shown; here they
// land on its neighbours, which have its colour, where past a lone pixel they would find
// nothing and stay untinted. Bilinear filtering at the first ones blends in the same colour too.
// (A single-pixel buffer, where offered, has no neighbours to give, and is not used.)
constexpr int kSide = 3;
constexpr int kShown = 1; // the middle pixel's column and row

// The square of premultiplied ARGB in shared memory; nullptr when the memory cannot be had.
wl_buffer* shmSquare(wl_shm* shm, std::uint32_t argb)
{
    const int fd = memfd_create("duskwell-tint", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::uint32_t pixels[kSide * kSide];
    std::fill(std::begin(pixels), std::end(pixels), argb);
    wl_buffer* buffer = nullptr;
    if (write(fd, pixels, sizeof pixels) == static_cast<ssize_t>(sizeof pixels)) {
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, sizeof pixels);
        buffer = wl_shm_pool_create_buffer(pool, 0, kSide, kSide, kSide * sizeof argb,
                                           WL_SHM_FORMAT_ARGB8888);
        // The buffer keeps the memory; the pool and the descriptor are not needed any more.
        wl_shm_pool_destroy(pool);
    }
    close(fd);
    return buffer;
}

} // namespace

LayerShellOverlay::LayerShellOverlay(WaylandConnection& connection) : m_connection(connection)
{
    m_clock.start();
}

LayerShellOverlay::~LayerShellOverlay()
{
    if (m_watch)
        m_connection.unwatch(m_watch);
    for (const auto& part : m_parts)
        destroyPart(*part);
    m_connection.flush();
}

int LayerShellOverlay::Create(int /*left*/, int /*top*/, int width, int height)
{
    if (m_made || width <= 0 || height <= 0 || !m_connection.offersLayer())
        return 1;
    m_made = true;
    setSize(width, height);
    m_watch = m_connection.watch([this] { coverDisplays(); });
    return 0;
}

void LayerShellOverlay::Show()
{
    if (!m_made)
        return;
    m_wanted = true;
    // The user asks anew: surfaces the compositor closed before are tried again.
    m_closes.clear();
    setProblem(std::nullopt);
    coverDisplays();
}

void LayerShellOverlay::Hide()
{
    if (!m_made)
        return;
    m_wanted = false;
    // Made again on Show: an unmapped layer surface would need the same first exchange anyway.
    for (const auto& part : m_parts)
        destroyPart(*part);
    m_parts.clear();
    m_connection.flush();
}

void LayerShellOverlay::coverDisplays()
{
    if (!m_made)
        return;
    if (!m_connection.usable()) {
        // The compositor is gone or ended the connection: nothing of ours is on the screen.
        for (const auto& part : m_parts)
            destroyPart(*part);
        m_parts.clear();
        setProblem(LayerProblem::Withdrawn);
        return;
    }
    const auto& outputs = m_connection.outputs();
    std::erase_if(m_parts, [&](const std::unique_ptr<Part>& part) {
        const bool present = std::any_of(outputs.begin(), outputs.end(),
                                         [&](const auto& o) { return o.name == part->outputName; });
        if (present && m_wanted)
            return false;
        destroyPart(*part);
        return true;
    });
    if (m_wanted) {
        for (const WaylandConnection::Output& output : outputs) {
            const bool covered = std::any_of(m_parts.begin(), m_parts.end(), [&](const auto& part) {
                return part->outputName == output.name;
            });
            const auto closes = m_closes.find(output.name);
            const bool givenUp = closes != m_closes.end() && closes->second.size() > kMaxRemakes;
            if (!covered && !givenUp)
                makePart(output.name, output.output);
        }
    }
    m_connection.flush();
}

void LayerShellOverlay::makePart(std::uint32_t outputName, wl_output* output)
{
    auto part = std::make_unique<Part>();
    part->owner = this;
    part->outputName = outputName;
    part->surface = wl_compositor_create_surface(m_connection.compositor());
    // An empty input region: the surface takes no pointer or touch input at all.
    wl_region* nothing = wl_compositor_create_region(m_connection.compositor());
    wl_surface_set_input_region(part->surface, nothing);
    wl_region_destroy(nothing);
    part->viewport = wp_viewporter_get_viewport(m_connection.viewporter(), part->surface);
    wp_viewport_set_source(part->viewport, wl_fixed_from_int(kShown), wl_fixed_from_int(kShown),
                           wl_fixed_from_int(1), wl_fixed_from_int(1));
    part->layer =
        zwlr_layer_shell_v1_get_layer_surface(m_connection.layerShell(), part->surface, output,
                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kNamespace);
    zwlr_layer_surface_v1_set_anchor(
        part->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // -1: laid over the whole output, panels and bars included, moving nothing aside.
    zwlr_layer_surface_v1_set_exclusive_zone(part->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        part->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // 0 by 0 with every edge anchored: the compositor sizes it to the output.
    zwlr_layer_surface_v1_set_size(part->layer, 0, 0);
    zwlr_layer_surface_v1_add_listener(part->layer, &kLayerListener, part.get());
    // The first commit carries no buffer; the compositor answers with the size.
    wl_surface_commit(part->surface);
    m_parts.push_back(std::move(part));
}

void LayerShellOverlay::destroyPart(Part& part)
{
    if (part.frame)
        wl_callback_destroy(part.frame);
    if (part.layer)
        zwlr_layer_surface_v1_destroy(part.layer);
    if (part.viewport)
        wp_viewport_destroy(part.viewport);
    if (part.surface)
        wl_surface_destroy(part.surface);
    part = Part{};
}

void LayerShellOverlay::configured(Part& part, std::uint32_t serial, std::uint32_t width,
                                   std::uint32_t height)
{
    zwlr_layer_surface_v1_ack_configure(part.layer, serial);
    if (width > 0 && height > 0)
        wp_viewport_set_destination(part.viewport, static_cast<std::int32_t>(width),
                                    static_cast<std::int32_t>(height));
    part.configured = true;
    // The acknowledgement takes effect with the next commit, which must come.
    part.current = false;
    send(part);
    m_connection.flush();
}

void LayerShellOverlay::closed(Part& closedPart)
{
    const auto found = std::find_if(m_parts.begin(), m_parts.end(),
                                    [&](const auto& part) { return part.get() == &closedPart; });
    if (found == m_parts.end())
        return;
    const std::uint32_t output = closedPart.outputName;
    destroyPart(closedPart);
    m_parts.erase(found);
    std::vector<qint64>& closes = m_closes[output];
    const qint64 now = m_clock.elapsed();
    std::erase_if(closes, [now](qint64 at) { return now - at > kCloseWindowMs; });
    closes.push_back(now);
    if (closes.size() > kMaxRemakes) {
        setProblem(LayerProblem::Withdrawn);
        return;
    }
    QTimer::singleShot(kRemakeDelayMs, &m_postTarget, [this] { coverDisplays(); });
}

void LayerShellOverlay::frameDone(Part& part)
{
    wl_callback_destroy(part.frame);
    part.frame = nullptr;
    send(part);
    m_connection.flush();
}

void LayerShellOverlay::Flush()
{
    const Rgba c = colour();
    // Premultiplied: the compositor blends the pixel as it is.
    const std::uint32_t alpha = wideChannel(c.alpha);
    m_pixel = alpha << 24 | wideChannel(c.red * c.alpha) << 16 |
              wideChannel(c.green * c.alpha) << 8 | wideChannel(c.blue * c.alpha);
    for (const auto& part : m_parts)
        send(*part);
    m_connection.flush();
}

void LayerShellOverlay::send(Part& part)
{
    // Until the compositor has shown the last frame, a newer colour waits; the newest wins.
    if (!part.configured || part.frame || (part.current && part.shownPixel == m_pixel))
        return;
    wl_buffer* buffer = shmSquare(m_connection.shm(), m_pixel);
    if (!buffer)
        return;
    wl_buffer_add_listener(buffer, &kBufferListener, nullptr);
    wl_surface_attach(part.surface, buffer, 0, 0);
    // In surface coordinates (damage_buffer needs version 4): all of it.
    wl_surface_damage(part.surface, 0, 0, INT32_MAX, INT32_MAX);
    part.frame = wl_surface_frame(part.surface);
    wl_callback_add_listener(part.frame, &kFrameListener, &part);
    wl_surface_commit(part.surface);
    part.current = true;
    part.shownPixel = m_pixel;
}

std::optional<LayerProblem> LayerShellOverlay::problem() const
{
    return m_problem;
}

void LayerShellOverlay::setProblem(std::optional<LayerProblem> problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    if (m_onProblemChanged)
        m_onProblemChanged();
}

} // namespace duskwell::platform
