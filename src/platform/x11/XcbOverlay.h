// The overlay as raw X11 windows over xcb: the X server paints the tint itself.
#pragma once

#include "core/Rect.h"
#include "platform/qt/UniformOverlay.h"
#include "platform/raiseLimiter.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace duskwell::platform {

class OwnConnection;
class Screens;

// One override-redirect ARGB window per display the overlay covers. Each window's background
// pixel is the premultiplied tint, so a drawing is a couple of X requests and no client-side
// image exists, however large the overlay. The windows stay on top of every other top-level
// window, except one that keeps climbing back over them (RaiseLimiter), and stay unmapped while
// no compositing manager runs (X would show them opaque); that is reported as the layer's
// problem, and so is its end.
class XcbOverlay : public UniformOverlay, private QAbstractNativeEventFilter {
public:
    // The windows go on Qt's X connection: made only where Qt speaks X11. screens must outlive
    // the overlay.
    explicit XcbOverlay(Screens& screens);
    ~XcbOverlay() override;
    XcbOverlay(const XcbOverlay&) = delete;
    XcbOverlay& operator=(const XcbOverlay&) = delete;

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

private:
    struct Part {
        xcb_window_t window = XCB_NONE;
        Rect rect; // device pixels
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void handleEvent(const xcb_generic_event_t& event);
    void handleRootNews(const xcb_generic_event_t& event);
    bool isRootChildNews(const xcb_generic_event_t& event) const;
    bool setUp();
    std::vector<Rect> wantedParts(const Rect* requested) const;
    bool makeWindow(const Rect& rect);
    bool findArgbVisual(xcb_visualid_t& visual) const;
    xcb_atom_t atom(const char* name) const;
    void setHints(xcb_window_t window) const;
    void watchStacking();
    void watchCompositor();
    bool compositorRuns(); // and notes its owner
    void compositorChanged(bool runs);
    void compositorReplaced();
    void restartLayer();
    bool isOurs(xcb_window_t window) const;
    void raiseAll();
    void applyMapping();
    void reportProblemChanged();
    bool redrawInFlight();
    void sendRedraw();
    void sendPending();

    Screens& m_screens;
    std::function<void()> m_onProblemChanged;
    QObject m_postTarget; // posted calls die with the overlay
    xcb_connection_t* m_connection = nullptr;
    int m_screenNumber = 0;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_selectionWatcher = XCB_NONE; // receives the compositor selection's changes
    xcb_visualid_t m_visual = 0;
    xcb_colormap_t m_colormap = XCB_NONE; // made once the layer is set up
    xcb_atom_t m_compositorSelection = XCB_NONE;
    int m_xfixesEvent = -1; // first event code of XFixes; -1 when the server lacks it
    std::vector<Part> m_parts;
    // The root's child windows' news (what may have gone over the layer), on a connection of
    // the layer's own: asked for on Qt's, it would change Qt's own event mask on the root, and
    // Qt would take each move of any window for a change of the displays.
    std::unique_ptr<OwnConnection> m_rootNews;
    RaiseLimiter m_raiseLimiter;
    QElapsedTimer m_clock;
    bool m_wanted = false;                         // the panel asked for the overlay to be shown
    bool m_compositor = false;                     // a compositing manager owns its selection
    xcb_window_t m_compositorOwner = XCB_NONE;     // the selection's owner, as last told
    xcb_window_t m_lastCompositorOwner = XCB_NONE; // the last one that was not none
    std::vector<Rect> m_restartParts;              // the windows to make again after a takeover
    QTimer m_restart;                              // makes them once the newcomer has set up
    bool m_mapped = false;
    // At most one redraw is queued in the X server: a drag would otherwise pile up whole-screen
    // fills that the server (and the compositor after it) works through long after the thumb
    // stopped. m_redrawDone answers a round trip sent right after the last redraw.
    xcb_get_input_focus_cookie_t m_redrawDone{};
    bool m_inFlight = false;   // m_redrawDone has not been read yet
    bool m_pending = false;    // m_pixel waits for the redraw in flight to finish
    std::uint32_t m_pixel = 0; // the newest premultiplied tint asked for
    QTimer m_retry;            // sends m_pixel once the server caught up
};

} // namespace duskwell::platform
