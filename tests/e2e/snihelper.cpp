// A StatusNotifier watcher and host for the tray tests, on whatever session bus the environment
// names (a private one in the tests):
//
//   snihelper watch                   owns the watcher's name (and the notification server's) and
//                                     says "ready", then prints "item SERVICE PATH" for each icon
//                                     that registers and "notify SUMMARY" for each notification
//   snihelper labels SERVICE PATH     prints the labels of the icon's menu, one a line
//   snihelper click SERVICE PATH TEXT clicks the menu item labelled TEXT (mnemonics ignored)
//   snihelper toggles SERVICE PATH    prints "LABEL<tab>KIND" for each item that shows a mark,
//                                     KIND as the menu tells the tray: checkmark or radio
//   snihelper activate SERVICE PATH   clicks the icon itself
//   snihelper tooltip SERVICE PATH    prints the icon's tooltip title
//
// Exit status: 0 done, 1 failed (said on standard error), 2 bad usage.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QObject>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItem = "org.kde.StatusNotifierItem";
constexpr const char* kMenu = "com.canonical.dbusmenu";

// The watcher, also standing for a host, so programs believe an icon would be seen.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    QStringList items() const { return m_items; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message)
    {
        // Items name either their service (then the object is /StatusNotifierItem) or their path.
        const bool isPath = serviceOrPath.startsWith(u'/');
        const QString service = isPath ? message.service() : serviceOrPath;
        const QString path = isPath ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
        m_items.append(service + path);
        std::printf("item %s %s\n", qPrintable(service), qPrintable(path));
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(service + path);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

// The desktop's notification server, where a StatusNotifier icon's messages go. Taken as raw
// messages, so a sender's choice of integer types does not keep its Notify from arriving.
class Notifications : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> args = message.arguments();
        if (message.member() == QLatin1String("Notify") && args.size() >= 4) {
            std::printf("notify %s\n", qPrintable(args.at(3).toString()));
            std::fflush(stdout);
            return connection.send(message.createReply(QVariant::fromValue(++m_last)));
        }
        if (message.member() == QLatin1String("GetCapabilities"))
            return connection.send(message.createReply(QStringList{QStringLiteral("body")}));
        return connection.send(message.createReply());
    }

private:
    uint m_last = 0;
};

QVariant property(const QString& service, const QString& path, const char* name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QString::fromLatin1(kItem) << QString::fromLatin1(name);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "snihelper: no %s: %s\n", name, qPrintable(reply.errorMessage()));
        return {};
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

struct Entry {
    int id = 0;
    QString label;
    QString toggleType;
};

// One node of a dbusmenu layout, (ia{sv}av), and its children, depth first.
void walk(const QDBusArgument& node, std::vector<Entry>& entries)
{
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    entries.push_back({id, properties.value(QStringLiteral("label")).toString().remove(u'&'),
                       properties.value(QStringLiteral("toggle-type")).toString()});
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        walk(child.variant().value<QDBusArgument>(), entries);
    }
    node.endArray();
    node.endStructure();
}

std::vector<Entry> menuEntries(const QString& service, const QString& path, QString& menuPath)
{
    menuPath = property(service, path, "Menu").value<QDBusObjectPath>().path();
    if (menuPath.isEmpty())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, menuPath, QString::fromLatin1(kMenu), QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList{QStringLiteral("label"), QStringLiteral("toggle-type")};
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        std::fprintf(stderr, "snihelper: no menu layout: %s\n", qPrintable(reply.errorMessage()));
        return {};
    }
    std::vector<Entry> entries;
    walk(reply.arguments().at(1).value<QDBusArgument>(), entries);
    return entries;
}

int usage()
{
    std::fputs(
        "usage: snihelper watch | labels|toggles|activate|tooltip SERVICE PATH | click SERVICE "
        "PATH TEXT\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs("snihelper: no session bus\n", stderr);
        return 1;
    }
    const QString mode = args.constFirst();
    if (mode == QLatin1String("watch") && args.size() == 1) {
        Watcher watcher;
        Notifications notifications;
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                QDBusConnection::ExportAllSlots |
                                    QDBusConnection::ExportAllSignals |
                                    QDBusConnection::ExportAllProperties) ||
            !bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"),
                                       &notifications) ||
            !bus.registerService(QStringLiteral("org.freedesktop.Notifications")) ||
            !bus.registerService(QString::fromLatin1(kWatcher))) {
            std::fputs("snihelper: cannot own the watcher's name\n", stderr);
            return 1;
        }
        std::puts("ready");
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    if (args.size() < 3)
        return usage();
    const QString service = args.at(1);
    const QString path = args.at(2);
    if (mode == QLatin1String("activate") && args.size() == 3) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, path, QString::fromLatin1(kItem), QStringLiteral("Activate"));
        call << 0 << 0;
        const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            std::fprintf(stderr, "snihelper: %s\n", qPrintable(reply.errorMessage()));
            return 1;
        }
        return 0;
    }
    if (mode == QLatin1String("tooltip") && args.size() == 3) {
        const QVariant tip = property(service, path, "ToolTip");
        if (!tip.isValid())
            return 1;
        // (sa(iiay)ss): icon name, icon pixmaps, title, text.
        const QDBusArgument argument = tip.value<QDBusArgument>();
        QString icon;
        QString title;
        QString text;
        argument.beginStructure();
        argument >> icon;
        argument.beginArray();
        while (!argument.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray bytes;
            argument.beginStructure();
            argument >> width >> height >> bytes;
            argument.endStructure();
        }
        argument.endArray();
        argument >> title >> text;
        argument.endStructure();
        std::printf("%s\n", qPrintable(title));
        return 0;
    }
    QString menuPath;
    const std::vector<Entry> entries = menuEntries(service, path, menuPath);
    if (mode == QLatin1String("labels") && args.size() == 3) {
        for (const Entry& entry : entries) {
            if (!entry.label.isEmpty())
                std::printf("%s\n", qPrintable(entry.label));
        }
        return entries.empty() ? 1 : 0;
    }
    if (mode == QLatin1String("toggles") && args.size() == 3) {
        for (const Entry& entry : entries) {
            if (!entry.toggleType.isEmpty())
                std::printf("%s\t%s\n", qPrintable(entry.label), qPrintable(entry.toggleType));
        }
        return entries.empty() ? 1 : 0;
    }
    if (mode == QLatin1String("click") && args.size() == 4) {
        for (const Entry& entry : entries) {
            if (entry.label != args.at(3))
                continue;
            QDBusMessage call = QDBusMessage::createMethodCall(
                service, menuPath, QString::fromLatin1(kMenu), QStringLiteral("Event"));
            call << entry.id << QStringLiteral("clicked")
                 << QVariant::fromValue(QDBusVariant(QVariant(0))) << 0u;
            const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
            if (reply.type() == QDBusMessage::ErrorMessage) {
                std::fprintf(stderr, "snihelper: %s\n", qPrintable(reply.errorMessage()));
                return 1;
            }
            return 0;
        }
        std::fprintf(stderr, "snihelper: no item \"%s\" in the menu\n", qPrintable(args.at(3)));
        return 1;
    }
    return usage();
}

#include "snihelper.moc"
