// The displays as Qt reports them.
#include "platform/qt/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace duskwell::platform {

std::vector<Display> QtScreens::displays() const
{
    // Qt lists the primary screen first, which is the platform's display 0.
    std::vector<Display> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const QRect a = screen->availableGeometry();
        result.push_back({g.x(), g.y(), g.width(), g.height(), a.x(), a.y(), a.width(), a.height(),
                          screen->devicePixelRatio()});
    }
    return result;
}

} // namespace duskwell::platform
