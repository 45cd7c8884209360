// Builds the real services: Qt's portable ones, and what the system's own folder adds.
#include "platform/Services.h"

#include "platform/DisplayGamma.h"
#include "platform/Native.h"
#include "platform/OverlayWindow.h"
#include "platform/qt/QtBrowser.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtKeyboard.h"
#include "platform/qt/QtPrinting.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/QtTimeZone.h"

namespace duskwell::platform {

// Every service lives in one block that Services owns. Members are built in the order listed, so
// native is made last and, being destroyed first, goes before the Qt services it may use; screens
// comes first and needs the QGuiApplication to exist already.
struct Services::Parts {
    QtScreens screens;
    QtDialogs dialogs;
    QtKeyboard keyboard;
    QtBrowser browser;
    QtPrinting printing;
    QtClock clock;
    QtTimeZone zone;
    std::unique_ptr<Native> native = makeNative();
};

Services::Services() : m_parts(std::make_unique<Parts>())
{
    // Only the Mac desktop uses its own colour window; every other desktop gets Qt's.
    m_parts->dialogs.setSystemColorWindow(m_parts->native->desktop() == Desktop::Mac);
}

Services::~Services() = default;

Platform Services::platform()
{
    Parts& p = *m_parts;
    // These lambdas hold p by reference, so they build a fresh overlay or gamma from native on
    // each call but must not be called once this Services is gone.
    return {p.screens,
            [&p] { return p.native->makeOverlay(p.screens); },
            [&p] { return p.native->makeGamma(p.screens); },
            p.dialogs,
            p.keyboard,
            p.browser,
            p.printing,
            p.clock,
            p.native->menus(),
            p.native->autostart(),
            p.zone,
            p.native->location(),
            p.native->desktop()};
}

std::unique_ptr<Watch> Services::watchQuitRequests(std::function<void()> onQuit)
{
    // Handed straight to native; the returned Watch decides how long onQuit stays connected.
    return m_parts->native->watchQuitRequests(std::move(onQuit));
}

} // namespace duskwell::platform
