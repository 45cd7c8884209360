// The GNOME layer's side of the session bus: what the extension is sent as it comes, goes and
// runs, and what the layer reports meanwhile. A private dbus-daemon carries the calls; a
// recorder stands where GNOME Shell's extension would answer.
#include "core/buildinfo.h"
#include "platform/gnome/GnomeOverlay.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace duskwell;

namespace {

// Answers the extension's two methods and remembers each call, as "SetTint r g b a" or "Hide".
class ExtensionRecorder : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QString call = message.member();
        for (const QVariant& argument : message.arguments())
            call += QLatin1Char(' ') + QString::number(argument.toDouble());
        calls.push_back(call);
        connection.send(message.createReply());
        return true;
    }
    std::vector<QString> calls;
};

struct GnomeOverlayTest : ::testing::Test {
    QProcess daemon;
    QString address;
    QTemporaryDir folder;
    ExtensionRecorder recorder;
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
    void enableExtension()
    {
        QDBusConnection extension = bus(QStringLiteral("extension"));
        ASSERT_TRUE(extension.registerVirtualObject(QString::fromLatin1(build::kTintObjectPath),
                                                    &recorder));
        ASSERT_TRUE(extension.registerService(QString::fromLatin1(build::kTintBusName)));
    }
    void disableExtension()
    {
        QDBusConnection extension = bus(QStringLiteral("extension"));
        extension.unregisterService(QString::fromLatin1(build::kTintBusName));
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
