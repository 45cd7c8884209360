// Chooses the overlay implementation where Qt's own translucent windows are the only way.
#include "platform/qt/WidgetOverlay.h"
#include "platform/qt/overlayFactory.h"

namespace duskwell::platform {

std::function<std::unique_ptr<OverlayWindow>()> overlayFactory(Dialogs&)
{
    return [] { return std::make_unique<WidgetOverlay>(); };
}

} // namespace duskwell::platform
