// Display gamma on Qt's X11 connection, through RandR.
#include "platform/x11/X11Gamma.h"

#include "platform/Screens.h"
#include "platform/x11/deviceParts.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

namespace duskwell::platform {

bool X11Gamma::start(int left, int top, int width, int height)
{
    m_gamma.reset();
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;

    // Qt opened $DISPLAY, whose screen number names the root window.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen) || screen < 0)
        screen = 0;
    std::free(host);
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && roots.rem > 1; ++i)
        xcb_screen_next(&roots);

    m_gamma = std::make_unique<RandrGamma>(connection, roots.data->root);
    return m_gamma->start(devicePixelParts({left, top, width, height}, m_screens.displays()));
}

void X11Gamma::apply(double red, double green, double blue, double alpha, const WarmthGain& warmth)
{
    if (m_gamma)
        m_gamma->apply({red, green, blue, alpha}, warmth);
}

void X11Gamma::restore()
{
    if (m_gamma)
        m_gamma->restore();
}

bool X11Gamma::anotherNightLight() const
{
    // By what it does, not by which programs run: a night light switched off, or one that lost
    // its display, keeps no ramps on it.
    return m_gamma && m_gamma->held();
}

void X11Gamma::lookAgain()
{
    if (m_gamma)
        m_gamma->look();
}

bool X11Gamma::coverDisplays()
{
    if (!m_gamma)
        return false;
    m_gamma.reset(); // puts back the ramps of the CRTCs it had, some of which may be gone
    const Rect all = displaysBounds(m_screens.displays());
    return start(all.left, all.top, all.width, all.height);
}

} // namespace duskwell::platform
