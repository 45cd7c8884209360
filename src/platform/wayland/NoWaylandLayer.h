// The tint layer on a Wayland desktop that offers no click-through way to lay one.
#pragma once

#include "platform/qt/UniformOverlay.h"

namespace duskwell::platform {

// Lays nothing: a window of an ordinary kind (or an XWayland one) over the desktop would take
// every click meant for the windows beneath. It accepts the drawing, so display gamma can carry
// the tint where the compositor offers it, and reports what it lacks, so the user can be told.
class NoWaylandLayer : public UniformOverlay {
public:
    int Create(int /*left*/, int /*top*/, int width, int height) override
    {
        setSize(width, height);
        return 0;
    }
    void Show() override {}
    void Hide() override {}
    void Flush() override {}
    void coverDisplays() override {}
    std::optional<LayerProblem> problem() const override
    {
        return LayerProblem::NoClickThroughLayer;
    }
};

} // namespace duskwell::platform
