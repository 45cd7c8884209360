// Display gamma on KDE Plasma's Wayland session, where KWin keeps the ramps to itself.
#include "platform/linux/KwinNightColor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace duskwell::platform {

namespace {

// A busy compositor answers within this; longer, and the answer is taken as no.
constexpr int kReplyMs = 500;

// Plasma 6's name for the service first, then Plasma 5's.
struct Service {
    const char* path;
    const char* interface;
};
constexpr Service kServices[] = {
    {"/org/kde/KWin/NightLight", "org.kde.KWin.NightLight"},
    {"/ColorCorrect", "org.kde.kwin.ColorCorrect"},
};

} // namespace

bool KwinNightColor::anotherNightLight() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked of the bus itself first: any desktop but KDE's has no KWin to ask.
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")).value())
        return false;
    // Whether it warms the screen now ("running": switched on and not held off); a KWin too old
    // to say so answers whether it is switched on at all.
    for (const Service& service : kServices) {
        for (const char* property : {"running", "enabled"}) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.KWin"), QString::fromLatin1(service.path),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << QString::fromLatin1(service.interface) << QString::fromLatin1(property);
            const QDBusMessage reply = bus.call(get, QDBus::Block, kReplyMs);
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                continue; // not this version's name, or no KWin at all
            return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
        }
    }
    return false;
}

} // namespace duskwell::platform
