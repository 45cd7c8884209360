// The tint layer as layer-shell surfaces of the Wayland compositor's own, one per output.
#pragma once

#include "platform/qt/UniformOverlay.h"

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct wl_callback;
struct wl_output;
struct wl_surface;
struct wp_viewport;
struct zwlr_layer_surface_v1;

namespace duskwell::platform {

class WaylandConnection;

// One surface per output on the overlay layer, anchored to every edge, reserving no space,
// taking no keyboard and with an empty input region, so every click reaches the window beneath.
// The picture is one premultiplied pixel that the compositor scales to the output (the middle of
// a 3x3 shared-memory square of one colour, so that no renderer's rounding leaves the last
// columns and rows bare), so a step costs the same at any size; at
// most one frame per surface is in flight, and a step asked meanwhile replaces the one waiting.
// Surfaces exist only while the layer shows. Outputs are followed as the compositor announces
// them. A surface the compositor closes is made again, unless it closes it a few times in a row;
// then, or when the connection fails, the layer reports that it was withdrawn.
class LayerShellOverlay : public UniformOverlay {
public:
    // connection must outlive the overlay.
    explicit LayerShellOverlay(WaylandConnection& connection);
    ~LayerShellOverlay() override;
    LayerShellOverlay(const LayerShellOverlay&) = delete;
    LayerShellOverlay& operator=(const LayerShellOverlay&) = delete;

    // The bounds serve the drawing rectangle only: a layer covers whole outputs.
    int Create(int left, int top, int width, int height) override;
    void Show() override;
    void Hide() override;
    void Flush() override;
    void coverDisplays() override;
    std::optional<LayerProblem> problem() const override;
    void onProblemChanged(std::function<void()> changed) override
    {
        m_onProblemChanged = std::move(changed);
    }

    // For the protocol listeners.
    struct Part {
        LayerShellOverlay* owner = nullptr;
        std::uint32_t outputName = 0;
        wl_surface* surface = nullptr;
        zwlr_layer_surface_v1* layer = nullptr;
        wp_viewport* viewport = nullptr;
        wl_callback* frame = nullptr; // the frame in flight
        bool configured = false;
        bool current = false; // shownPixel is on the surface
        std::uint32_t shownPixel = 0;
    };
    void configured(Part& part, std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    void closed(Part& part);
    void frameDone(Part& part);

private:
    void makePart(std::uint32_t outputName, wl_output* output);
    void destroyPart(Part& part);
    void send(Part& part);
    void setProblem(std::optional<LayerProblem> problem);

    WaylandConnection& m_connection;
    std::function<void()> m_onProblemChanged;
    QObject m_postTarget; // posted calls die with the overlay
    int m_watch = 0;
    bool m_made = false;
    bool m_wanted = false;
    std::uint32_t m_pixel = 0; // the newest premultiplied ARGB asked for
    std::vector<std::unique_ptr<Part>> m_parts;
    // By output: when the compositor closed its surface lately, in m_clock's milliseconds.
    std::map<std::uint32_t, std::vector<qint64>> m_closes;
    QElapsedTimer m_clock;
    std::optional<LayerProblem> m_problem;
};

} // namespace duskwell::platform
