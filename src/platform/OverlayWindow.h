// The borderless, click-through, always-on-top overlay that carries the tint layer.
#pragma once

#include "core/warmth.h"

#include <functional>
#include <optional>

namespace duskwell::platform {

struct OverlayRect {
    double left = 0, top = 0, width = 0, height = 0;
};

inline OverlayRect MakeRect(double left, double top, double width, double height)
{
    return {left, top, width, height};
}

// Why a made layer cannot reach the screen for now.
enum class LayerProblem {
    NoCompositor,        // X11 without a compositing manager: the layer would show opaque
    NoClickThroughLayer, // a Wayland desktop that lets no program lay a click-through layer
    Withdrawn,           // the compositor closed the layer for good, or the connection ended
    ExtensionMissing,    // GNOME on Wayland: the extension that draws the tint is not installed
    ExtensionOff,        // GNOME on Wayland: the extension is installed but GNOME does not run it
    ExtensionOutOfDate,  // GNOME on Wayland: GNOME Shell refuses the extension as made for older
                         // versions of it
};

// Why warmth cannot reach the screen here.
enum class WarmthProblem {
    NoRoute,         // this desktop offers no program a way to change its colours (weston, KWin)
    OtherNightLight, // another night light owns the colours (GNOME Night Light, KDE Night Color,
                     // gammastep or redshift holding the ramps)
    Withdrawn,       // the route went away (the extension turned off, the display gone)
    NoRamps,         // the desktop offers the way, but no display takes ramps: it has none (a
                     // headless or nested output), or the compositor refused them
};

// The layer is one uniform colour, so its drawing operations work on whole-overlay rectangles;
// an implementation may ignore a rectangle that does not cover the whole overlay.
class OverlayWindow {
public:
    virtual ~OverlayWindow() = default;
    /// Makes the window with these bounds in global screen pixels; 0 on success, else non-zero.
    virtual int Create(int left, int top, int width, int height) = 0;
    /// Shows the overlay; harmless when no window was made.
    virtual void Show() = 0;
    /// Hides the overlay without clearing it; harmless when no window was made.
    virtual void Hide() = 0;
    /// The overlay's width as created (0 without a window).
    virtual int Width() const = 0;
    /// The overlay's height as created (0 without a window).
    virtual int Height() const = 0;
    /// Makes the rectangle fully transparent.
    virtual void ClearRect(const OverlayRect& rect) = 0;
    /// Sets the fill colour; components and alpha from 0 to 1.
    virtual void SetRGBFillColor(double red, double green, double blue, double alpha) = 0;
    /// Paints the rectangle with the fill colour at its alpha, over what is there.
    virtual void FillRect(const OverlayRect& rect) = 0;
    /// Puts what was drawn since the last flush on the screen.
    virtual void Flush() = 0;
    /// Makes the layer cover exactly the displays there are now, each whole, keeping its colour
    /// and whether it shows (the bounds given to Create served the launch); nothing when no
    /// window was made.
    virtual void coverDisplays() = 0;
    /// Why the layer, once made, cannot reach the screen now; nothing when it can.
    virtual std::optional<LayerProblem> problem() const { return std::nullopt; }
    /// Sets what to call, on the event loop, each time problem() or warmthProblem() changes; an
    /// implementation that cannot meet a problem never calls it.
    virtual void onProblemChanged(std::function<void()> /*changed*/) {}
    /// Multiplies each channel of everything on the screens by the gain, beside the tint and
    /// whether or not the tint shows; 1, 1, 1 gives the screens back their own colours.
    virtual void setWarmth(const WarmthGain& /*gain*/) {}
    /// Why warmth cannot reach the screen now; nothing when it can.
    virtual std::optional<WarmthProblem> warmthProblem() const
    {
        return WarmthProblem::NoRoute;
    }
};

} // namespace duskwell::platform
