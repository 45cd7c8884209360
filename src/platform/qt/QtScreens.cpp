// The displays as Qt reports them.
#include "platform/qt/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace duskwell::platform {

QtScreens::QtScreens()
{
    // Qt reports a change of the displays as a run of signals (a screen added, another's
    // geometry, the primary screen) from one event: they are answered once, after the run.
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    QObject::connect(&m_settle, &QTimer::timeout, &m_context, [this] {
        // A copy: a listener may add another.
        const auto listeners = m_listeners;
        for (const auto& listener : listeners)
            listener();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &m_context, [this](QScreen* screen) {
        watch(screen);
        m_settle.start();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &m_context,
                     [this] { m_settle.start(); });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &m_context,
                     [this] { m_settle.start(); });
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void QtScreens::watch(QScreen* screen)
{
    QObject::connect(screen, &QScreen::geometryChanged, &m_context, [this] { m_settle.start(); });
}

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

void QtScreens::onChange(std::function<void()> changed)
{
    m_listeners.push_back(std::move(changed));
}

} // namespace duskwell::platform
