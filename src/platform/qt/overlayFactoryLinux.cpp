// Chooses the overlay implementation on Linux: raw X11 windows under X, Qt's windows elsewhere.
#include "platform/qt/WidgetOverlay.h"
#include "platform/qt/XcbOverlay.h"
#include "platform/qt/overlayFactory.h"

#include <QGuiApplication>

namespace duskwell::platform {

std::function<std::unique_ptr<OverlayWindow>()> overlayFactory(Dialogs& dialogs)
{
    return [&dialogs]() -> std::unique_ptr<OverlayWindow> {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return std::make_unique<XcbOverlay>(dialogs);
        return std::make_unique<WidgetOverlay>();
    };
}

} // namespace duskwell::platform
