// The GNOME layer's side of the session bus: what the extension is sent as it comes, goes and
// runs, and what the layer reports meanwhile. A private dbus-daemon carries the calls; a
// stand-in answers where GNOME Shell's extension would, at GNOME Shell's bus name.
#include "core/buildinfo.h"
#include "platform/gnome/GnomeOverlay.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace duskwell;

namespace {

const QString kTintName = QString::fromLatin1(build::kTintBusName);
const QString kTintPath = QString::fromLatin1(build::kTintObjectPath);

// Answers as the extension does and remembers each change it is sent, as "SetTint r g b a" or
// "Hide" in calls and "SetWarmth r g b" in warmthCalls. Its modes: an extension that refuses
// (it obeys another program), one that forgets what it is sent, one from before warmth.
class ExtensionDouble : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"%1\"/>").arg(kTintName);
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QList<QVariant> in = message.arguments();
        QString call = member;
        for (const QVariant& argument : in)
            call += QLatin1Char(' ') + QString::number(argument.toDouble());
        const bool warmth = member.contains(QLatin1String("Warmth"));
        if (warmth && beforeWarmth) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
            return true;
        }
        if (refuse && !member.startsWith(QLatin1String("Get"))) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                     QStringLiteral("The tint follows :1.99")));
            return true;
        }
        QDBusMessage reply = message.createReply();
        if (member == QLatin1String("SetTint") || member == QLatin1String("Hide")) {
            calls.push_back(call);
            if (!forget)
                tint = in;
        } else if (member == QLatin1String("SetWarmth")) {
            warmthCalls.push_back(call);
            if (!forget)
                gain = in;
        } else if (member == QLatin1String("GetTint")) {
            reply << !tint.isEmpty();
            for (int i = 0; i < 4; ++i)
                reply << (tint.isEmpty() ? 0.0 : tint[i].toDouble());
        } else if (member == QLatin1String("GetWarmth")) {
            reply.setArguments(gain);
        } else if (member == QLatin1String("Introspect")) {
            reply << QStringLiteral("<node>%1</node>").arg(introspect({}));
        }
        connection.send(reply);
        return true;
    }
    std::vector<QString> calls, warmthCalls;
    QList<QVariant> tint; // empty while hidden
    QList<QVariant> gain{1.0, 1.0, 1.0};
    bool refuse = false, forget = false, beforeWarmth = false;
};

// GNOME's colour service, as far as Night Light goes.
class NightLightDouble : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(active))));
        return true;
    }
    bool active = false;
};

// GNOME Shell's own account of its extensions, as far as Duskwell's goes: the state it gives
// for it (4: refused as out of date, 6: loaded but not enabled), and the signal when it changes.
class ShellExtensionsDouble : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        ++asked;
        connection.send(message.createReply(QVariant::fromValue(info())));
        return true;
    }
    QVariantMap info() const { return {{QStringLiteral("state"), state}}; }
    double state = 6;
    int asked = 0;
};

struct GnomeOverlayTest : ::testing::Test {
    QProcess daemon;
    QString address;
    QTemporaryDir folder;
    ExtensionDouble recorder;
    NightLightDouble nightLight;
    ShellExtensionsDouble shellExtensions;
    int problemChanges = 0;

    void SetUp() override
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon.waitForReadyRead(10000)) << "dbus-daemon did not start";
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("duskwell"));
        QDBusConnection::disconnectFromBus(QStringLiteral("extension"));
        QDBusConnection::disconnectFromBus(QStringLiteral("squatter"));
        QDBusConnection::disconnectFromBus(QStringLiteral("colour"));
        daemon.terminate();
        daemon.waitForFinished();
    }
    QDBusConnection bus(const QString& name)
    {
        return QDBusConnection::connectToBus(address, name);
    }
    std::unique_ptr<platform::GnomeOverlay> make()
    {
        auto overlay = std::make_unique<platform::GnomeOverlay>(
            std::vector<std::string>{folder.filePath(QStringLiteral("user")).toStdString(),
                                     folder.filePath(QStringLiteral("system")).toStdString()},
            bus(QStringLiteral("duskwell")));
        overlay->onProblemChanged([this] { ++problemChanges; });
        return overlay;
    }
    // GNOME Shell, running; its extension's object and bus name come with enableExtension().
    void startShell()
    {
        QDBusConnection shell = bus(QStringLiteral("extension"));
        const QString name = QStringLiteral("org.gnome.Shell");
        if (!shell.interface()->isServiceRegistered(name)) {
            ASSERT_TRUE(shell.registerVirtualObject(QStringLiteral("/org/gnome/Shell"),
                                                    &shellExtensions));
            ASSERT_TRUE(shell.registerService(name));
        }
    }
    // GNOME Shell says the extension's state changed, as it does to every listener.
    void shellSaysState(double state)
    {
        shellExtensions.state = state;
        QDBusMessage changed = QDBusMessage::createSignal(
            QStringLiteral("/org/gnome/Shell"), QStringLiteral("org.gnome.Shell.Extensions"),
            QStringLiteral("ExtensionStateChanged"));
        changed << QString::fromLatin1(build::kGnomeExtensionUuid)
                << QVariant::fromValue(shellExtensions.info());
        bus(QStringLiteral("extension")).send(changed);
    }
    void enableExtension()
    {
        startShell();
        QDBusConnection extension = bus(QStringLiteral("extension"));
        ASSERT_TRUE(extension.registerVirtualObject(kTintPath, &recorder));
        // Waits in the queue for the name while another program holds it, as GNOME Shell does.
        ASSERT_TRUE(extension.interface()
                        ->registerService(kTintName, QDBusConnectionInterface::QueueService,
                                          QDBusConnectionInterface::DontAllowReplacement)
                        .isValid());
    }
    void disableExtension()
    {
        QDBusConnection extension = bus(QStringLiteral("extension"));
        extension.unregisterService(kTintName);
        extension.unregisterObject(kTintPath);
    }
    void extensionSaysReady()
    {
        bus(QStringLiteral("extension"))
            .send(QDBusMessage::createSignal(kTintPath, kTintName, QStringLiteral("Ready")));
    }
    void setNightLight(bool active)
    {
        nightLight.active = active;
        QDBusConnection colour = bus(QStringLiteral("colour"));
        const QString path = QStringLiteral("/org/gnome/SettingsDaemon/Color");
        const QString name = QStringLiteral("org.gnome.SettingsDaemon.Color");
        if (!colour.interface()->isServiceRegistered(name)) {
            ASSERT_TRUE(colour.registerVirtualObject(path, &nightLight));
            ASSERT_TRUE(colour.registerService(name));
            return;
        }
        QDBusMessage changed =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        changed << name << QVariantMap{{QStringLiteral("NightLightActive"), active}}
                << QStringList();
        colour.send(changed);
    }
    // Runs the event loop until `done` holds or five seconds pass.
    template <typename Done> bool until(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return done();
    }
    // Runs the event loop for a while, for calls that must not come.
    void settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static void drawTint(platform::OverlayWindow& overlay, double alpha)
    {
        const auto rect = platform::MakeRect(0, 0, overlay.Width(), overlay.Height());
        overlay.ClearRect(rect);
        overlay.SetRGBFillColor(0.5, 0.25, 1, alpha);
        overlay.FillRect(rect);
        overlay.Flush();
    }
};

} // namespace

TEST_F(GnomeOverlayTest, TheExtensionIsMissingOrOffUntilItsNameAppears)
{
    auto overlay = make();
    ASSERT_EQ(overlay->Create(0, 0, 1440, 900), 0);
    EXPECT_EQ(overlay->problem(), platform::LayerProblem::ExtensionMissing);

    // Installed in the second folder GNOME searches, not enabled.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("system"))));
    test::writeFile(folder.filePath(QStringLiteral("system/metadata.json")), "{}");
    EXPECT_EQ(overlay->problem(), platform::LayerProblem::ExtensionOff);

    enableExtension();
    EXPECT_TRUE(until([&] { return !overlay->problem(); }));
    EXPECT_EQ(problemChanges, 1);
    disableExtension();
    EXPECT_TRUE(until([&] { return overlay->problem().has_value(); }));
    EXPECT_EQ(overlay->problem(), platform::LayerProblem::ExtensionOff);
    EXPECT_EQ(problemChanges, 2);
}

TEST_F(GnomeOverlayTest, AnExtensionGnomeRefusesAsOutOfDateIsSaidSoOnceAndUntilItLoads)
{
    // Installed and enabled, but this GNOME Shell is newer than any its metadata names.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("user"))));
    test::writeFile(folder.filePath(QStringLiteral("user/metadata.json")), "{}");
    shellExtensions.state = 4;
    startShell();
    auto overlay = make();
    ASSERT_EQ(overlay->Create(0, 0, 1440, 900), 0);
    // One verdict once GNOME Shell has answered, not "off" first and "out of date" after.
    EXPECT_FALSE(overlay->problem());
    EXPECT_TRUE(until([&] { return overlay->problem().has_value(); }));
    EXPECT_EQ(overlay->problem(), platform::LayerProblem::ExtensionOutOfDate);
    EXPECT_EQ(problemChanges, 1);

    // Another extension's news changes nothing.
    QDBusMessage other = QDBusMessage::createSignal(QStringLiteral("/org/gnome/Shell"),
                                                    QStringLiteral("org.gnome.Shell.Extensions"),
                                                    QStringLiteral("ExtensionStateChanged"));
    other << QStringLiteral("other@example.org")
          << QVariant::fromValue(QVariantMap{{QStringLiteral("state"), 6.0}});
    bus(QStringLiteral("extension")).send(other);
    settle();
    EXPECT_EQ(overlay->problem(), platform::LayerProblem::ExtensionOutOfDate);

    // The user lifts GNOME's version check: GNOME loads it, not enabled, and then it runs.
    shellSaysState(6);
    EXPECT_TRUE(
        until([&] { return overlay->problem() == platform::LayerProblem::ExtensionOff; }));
    enableExtension();
    EXPECT_TRUE(until([&] { return !overlay->problem(); }));

    // Gone again while GNOME Shell refuses it (a newer shell after a restart): said as such.
    shellExtensions.state = 4;
    disableExtension();
    EXPECT_TRUE(until([&] { return overlay->problem().has_value(); }));
    EXPECT_EQ(overlay->problem(), platform::LayerProblem::ExtensionOutOfDate);
}

TEST_F(GnomeOverlayTest, TheExtensionGetsTheNewestTintWhenItComesAndWhileItRuns)
{
    auto overlay = make();
    ASSERT_EQ(overlay->Create(0, 0, 1440, 900), 0);
    overlay->Show();
    drawTint(*overlay, 0.5);

    // Enabled after the tint was drawn: it is sent what shows now, unasked.
    enableExtension();
    const QString half = QStringLiteral("SetTint 0.5 0.25 1 0.5");
    ASSERT_TRUE(until([&] { return !recorder.calls.empty() && recorder.calls.back() == half; }))
        << (recorder.calls.empty() ? "no call" : recorder.calls.back().toStdString());

    // A drag's steps, faster than the calls return: the last one is what stays.
    for (int step = 1; step <= 40; ++step)
        drawTint(*overlay, step / 100.0);
    const QString last = QStringLiteral("SetTint 0.5 0.25 1 0.4");
    EXPECT_TRUE(until([&] { return recorder.calls.back() == last; }))
        << recorder.calls.back().toStdString();

    overlay->Hide();
    EXPECT_TRUE(until([&] { return recorder.calls.back() == QStringLiteral("Hide"); }))
        << recorder.calls.back().toStdString();
    // Hidden, a drawing is kept for the next Show and sent nowhere.
    const std::size_t sent = recorder.calls.size();
    drawTint(*overlay, 0.75);
    settle();
    EXPECT_EQ(recorder.calls.size(), sent);
    overlay->Show();
    EXPECT_TRUE(until([&] {
        return recorder.calls.back() == QStringLiteral("SetTint 0.5 0.25 1 0.75");
    })) << recorder.calls.back().toStdString();
}

TEST_F(GnomeOverlayTest, ANameHeldByAnotherProgramNeitherGetsTheTintNorKeepsItAway)
{
    // Another program took the extension's name before GNOME Shell could.
    ASSERT_TRUE(bus(QStringLiteral("squatter")).registerService(kTintName));
    auto overlay = make();
    ASSERT_EQ(overlay->Create(0, 0, 1440, 900), 0);
    overlay->Show();
    drawTint(*overlay, 0.5);
    enableExtension();
    extensionSaysReady();

    // The tint goes to GNOME Shell itself, where the extension waits for its name.
    const QString half = QStringLiteral("SetTint 0.5 0.25 1 0.5");
    ASSERT_TRUE(until([&] { return !recorder.calls.empty() && recorder.calls.back() == half; }));
    EXPECT_FALSE(overlay->problem());

    // The name passes to the extension: the state goes again, whatever the extension kept.
    recorder.tint.clear();
    const std::size_t sent = recorder.calls.size();
    QDBusConnection::disconnectFromBus(QStringLiteral("squatter"));
    EXPECT_TRUE(until([&] { return recorder.calls.size() > sent && !recorder.tint.isEmpty(); }));
    EXPECT_EQ(recorder.calls.back(), half);
}

TEST_F(GnomeOverlayTest, AStateNotReadBackIsSentAgainAndARefusalWaitsForTheExtension)
{
    auto overlay = make();
    ASSERT_EQ(overlay->Create(0, 0, 1440, 900), 0);
    enableExtension();
    ASSERT_TRUE(until([&] { return !overlay->problem(); }));
    overlay->Show();
    ASSERT_TRUE(until([&] { return !recorder.calls.empty(); }));

    // The extension keeps nothing it is sent: a few more tries, then no endless loop.
    recorder.forget = true;
    recorder.calls.clear();
    drawTint(*overlay, 0.25);
    settle();
    EXPECT_EQ(recorder.calls.size(), 3u);

    // It obeys another program: no retry until it says it is free again.
    recorder.forget = false;
    recorder.refuse = true;
    recorder.calls.clear();
    drawTint(*overlay, 0.5);
    settle();
    EXPECT_TRUE(recorder.tint.isEmpty() || recorder.tint[3].toDouble() != 0.5);
    recorder.refuse = false;
    extensionSaysReady();
    EXPECT_TRUE(
        until([&] { return !recorder.tint.isEmpty() && recorder.tint[3].toDouble() == 0.5; }));
}

TEST_F(GnomeOverlayTest, WarmthGoesToTheExtensionUnlessGnomeNightLightRuns)
{
    auto overlay = make();
    EXPECT_EQ(overlay->warmthProblem(), platform::WarmthProblem::NoRoute);
    ASSERT_EQ(overlay->Create(0, 0, 1440, 900), 0);
    const WarmthGain warm{1, 0.75, 0.5};
    overlay->setWarmth(warm);
    EXPECT_EQ(overlay->warmthProblem(), platform::WarmthProblem::NoRoute); // not installed

    // Sent whether or not the tint shows, as soon as the extension is there.
    enableExtension();
    const QString sentWarm = QStringLiteral("SetWarmth 1 0.75 0.5");
    EXPECT_TRUE(until(
        [&] { return !recorder.warmthCalls.empty() && recorder.warmthCalls.back() == sentWarm; }));
    EXPECT_FALSE(overlay->warmthProblem());
    EXPECT_TRUE(recorder.tint.isEmpty());

    // GNOME's own Night Light: said, and the extension goes neutral rather than warm twice.
    setNightLight(true);
    EXPECT_TRUE(until([&] { return overlay->warmthProblem().has_value(); }));
    EXPECT_EQ(overlay->warmthProblem(), platform::WarmthProblem::OtherNightLight);
    EXPECT_TRUE(
        until([&] { return recorder.warmthCalls.back() == QStringLiteral("SetWarmth 1 1 1"); }));
    setNightLight(false);
    EXPECT_TRUE(until([&] { return recorder.warmthCalls.back() == sentWarm; }));
    EXPECT_FALSE(overlay->warmthProblem());

    // Turned off: the route is withdrawn. An extension from before warmth has none.
    disableExtension();
    EXPECT_TRUE(until([&] { return overlay->warmthProblem().has_value(); }));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("user"))));
    test::writeFile(folder.filePath(QStringLiteral("user/metadata.json")), "{}");
    EXPECT_EQ(overlay->warmthProblem(), platform::WarmthProblem::Withdrawn);
    recorder.beforeWarmth = true;
    enableExtension();
    overlay->Show();
    EXPECT_TRUE(until([&] { return !overlay->problem() && !recorder.tint.isEmpty(); }));
    EXPECT_TRUE(
        until([&] { return overlay->warmthProblem() == platform::WarmthProblem::NoRoute; }));
}
