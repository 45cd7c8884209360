// The location service's client on a real bus: a private dbus-daemon stands for the system bus,
// and a stand-in answers at GeoClue's name as GeoClue 2 does, or refuses, or takes its time, or
// leaves. The Schedule window, meanwhile, never waits for it.
#include "platform/xdg/GeoClueLocation.h"
#include "schedule/ScheduleDriver.h"
#include "schedule/ScheduleWindow.h"
#include "support/PrintDoubles.h"
#include "support/ZoneDoubles.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace duskwell;

namespace {

// The well-known bus name, the root the double is registered at, and the one client path it hands
// out for every GetClient.
const QString kName = QStringLiteral("org.freedesktop.GeoClue2");
const QString kRoot = QStringLiteral("/org/freedesktop/GeoClue2");
const QString kClientPath = QStringLiteral("/org/freedesktop/GeoClue2/Client/1");

// GeoClue 2 as far as a client goes: the manager's GetClient, the client's properties, Start and
// Stop, LocationUpdated, and each location's Latitude and Longitude. Records the calls in order.
class GeoClueDouble : public QDBusVirtualObject {
public:
    // Introspection data is empty; the tests depend only on calls being dispatched to
    // handleMessage by member name.
    QString introspect(const QString&) const override { return {}; }
    // Dispatches on the member name alone, ignoring interface and object path, so the one object
    // registered with SubPath answers for the manager, the client and every location beneath the
    // root. It returns true for every message, unknown ones included, which get an UnknownMethod
    // error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QList<QVariant> in = message.arguments();
        // GetClient is recorded before the refusal check, so a refused request still shows in
        // calls.
        if (member == QLatin1String("GetClient")) {
            calls << member;
            if (refuseClient) {
                connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                         QStringLiteral("not allowed")));
            } else if (slow) {
                // The kept message is answered by release() after this handler has returned; until
                // then the caller gets no reply.
                held.push_back(message); // answered by release(), or never
            } else {
                connection.send(
                    message.createReply(QVariant::fromValue(QDBusObjectPath(kClientPath))));
            }
            return true;
        }
        // Properties.Set carries interface, property and a variant value; arguments 1 and 2 form
        // entries such as "Set DesktopId duskwell" that the first test compares.
        if (member == QLatin1String("Set")) {
            calls << QStringLiteral("Set %1 %2")
                         .arg(in.value(1).toString(),
                              in.value(2).value<QDBusVariant>().variant().toString());
            connection.send(message.createReply());
            return true;
        }
        // Start is recorded even when refused. On success the reply is sent before the first
        // LocationUpdated signal on the same connection.
        if (member == QLatin1String("Start")) {
            calls << member;
            if (refuseStart) {
                connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                         QStringLiteral("no agent allows it")));
                return true;
            }
            connection.send(message.createReply());
            updated(connection);
            return true;
        }
        if (member == QLatin1String("Stop")) {
            calls << member;
            connection.send(message.createReply());
            return true;
        }
        // GetAll ignores which interface is asked and returns the current latitude and longitude
        // fields, so a test changes them before calling updated() to change what the next fix
        // reports.
        if (member == QLatin1String("GetAll")) {
            connection.send(
                message.createReply(QVariantMap{{QStringLiteral("Latitude"), latitude},
                                                {QStringLiteral("Longitude"), longitude},
                                                {QStringLiteral("Accuracy"), 15000.0}}));
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }
    // A new location object, as GeoClue makes one for each fix.
    void updated(const QDBusConnection& connection)
    {
        // Incrementing fix gives each signal a new location path, Location/1, Location/2 and so
        // on, so every fix is a distinct object.
        ++fix;
        QDBusMessage signal = QDBusMessage::createSignal(
            kClientPath, QStringLiteral("org.freedesktop.GeoClue2.Client"),
            QStringLiteral("LocationUpdated"));
        // The first argument, the old location, is always "/"; the second is the new location's
        // path.
        signal << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))
               << QVariant::fromValue(
                      QDBusObjectPath(QStringLiteral("%1/Location/%2").arg(kRoot).arg(fix)));
        connection.send(signal);
    }
    void release(const QDBusConnection& connection)
    {
        // Answers every held GetClient with the client path, then empties held, so a later wait on
        // held sees only new requests.
        for (const QDBusMessage& message : held)
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kClientPath))));
        held.clear();
    }
    QStringList calls;
    QVariant latitude = 52.52;
    QVariant longitude = 13.40;
    // The switches are read at each message, so a test may change them between rows without
    // registering again.
    bool refuseClient = false, refuseStart = false, slow = false;
    std::vector<QDBusMessage> held;
    int fix = 0;
};

// Each test gets a fresh dbus-daemon and talks to it over two named connections, one for the
// client under test and one for the double.
struct GeoClueTest : ::testing::Test {
    QProcess daemon;
    QString address;
    GeoClueDouble service;

    void SetUp() override
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address")});
        // The daemon prints its address as its first line; if nothing comes within 10 s the test
        // fails here.
        ASSERT_TRUE(daemon.waitForReadyRead(10000)) << "dbus-daemon did not start";
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    void TearDown() override
    {
        // Dropping the named connections lets the next test's connectToBus under the same names
        // open new ones to its own daemon instead of returning these.
        QDBusConnection::disconnectFromBus(QStringLiteral("duskwell"));
        QDBusConnection::disconnectFromBus(QStringLiteral("geoclue"));
        daemon.terminate();
        daemon.waitForFinished();
    }
    QDBusConnection bus(const QString& name)
    {
        // Qt returns the existing connection when a name is already connected, so every
        // bus("geoclue") call shares one connection and its registrations.
        return QDBusConnection::connectToBus(address, name);
    }
    // The object is registered once per connection, since a test may call this repeatedly and
    // registering a path twice fails; the bus name is claimed each time because leave() releases
    // it.
    void runService()
    {
        QDBusConnection geoclue = bus(QStringLiteral("geoclue"));
        if (!geoclue.objectRegisteredAt(kRoot)) {
            ASSERT_TRUE(geoclue.registerVirtualObject(kRoot, &service, QDBusConnection::SubPath));
        }
        ASSERT_TRUE(geoclue.registerService(kName));
    }
    void leave()
    {
        QDBusConnection geoclue = bus(QStringLiteral("geoclue"));
        // Only the name is released; the object stays registered, so claiming the name again
        // brings the same double back.
        geoclue.unregisterService(kName);
    }
    // Polls done() for up to 5 s, pumping Qt events so replies and signals are delivered on this
    // thread; returns the final check, so a timeout yields false.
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
    // For answers that must not come.
    void settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

} // namespace

TEST_F(GeoClueTest, AsksAsTheDesktopExpectsAndFollowsEachFix)
{
    runService();
    platform::GeoClueLocation location(bus(QStringLiteral("duskwell")));
    int changes = 0;
    // Counts change notifications: exactly one is expected for the first fix.
    location.onChange([&] { ++changes; });
    location.start();
    ASSERT_TRUE(until([&] { return location.place().has_value(); }));
    EXPECT_EQ(*location.place(), (Place{52.52, 13.40}));
    EXPECT_EQ(changes, 1);
    // Named by the desktop entry and at city accuracy before it starts.
    EXPECT_EQ(
        service.calls,
        (QStringList{QStringLiteral("GetClient"), QStringLiteral("Set DesktopId duskwell"),
                     QStringLiteral("Set RequestedAccuracyLevel 4"), QStringLiteral("Start")}));

    // The user travels: the next fix replaces the place.
    service.latitude = 48.14;
    service.longitude = 11.58;
    // Emits a second LocationUpdated from the double's connection, carrying the new coordinates.
    service.updated(bus(QStringLiteral("geoclue")));
    ASSERT_TRUE(until([&] { return location.place() == Place{48.14, 11.58}; }));
    EXPECT_EQ(changes, 2);

    // A fix that is no place on Earth is not taken.
    service.latitude = 200.0;
    // A latitude of 200 lies outside -90..90, so the client must keep the previous place.
    service.updated(bus(QStringLiteral("geoclue")));
    settle();
    EXPECT_EQ(location.place(), (Place{48.14, 11.58}));

    // stop() clears the place at once, while the Stop call reaches the double later, hence the
    // wait.
    location.stop();
    EXPECT_FALSE(location.place().has_value());
    ASSERT_TRUE(until([&] { return service.calls.endsWith(QStringLiteral("Stop")); }));
}

TEST_F(GeoClueTest, AnAbsentOrRefusingServiceLeavesNoPlace)
{
    struct Row {
        const char* name;
        bool running, refuseClient, refuseStart;
    };
    // One fixture double serves every row, so its switches are set and its calls cleared per row,
    // and leave() frees the name for the next.
    for (const Row& row :
         {Row{"absent", false, false, false}, Row{"no client given", true, true, false},
          Row{"no agent allows it", true, false, true}}) {
        SCOPED_TRACE(row.name);
        service.refuseClient = row.refuseClient;
        service.refuseStart = row.refuseStart;
        if (row.running)
            runService();
        platform::GeoClueLocation location(bus(QStringLiteral("duskwell")));
        int changes = 0;
        location.onChange([&] { ++changes; });
        location.start();
        settle();
        EXPECT_FALSE(location.place().has_value());
        EXPECT_EQ(changes, 0);
        // When nothing owns the name, no call reaches the double, so calls are checked only for
        // running rows.
        if (row.running) {
            EXPECT_EQ(service.calls.value(0), QStringLiteral("GetClient"));
        }
        leave();
        service.calls.clear();
    }
}

TEST_F(GeoClueTest, ASlowServiceAnswersLaterAndALateAnswerAfterStopIsDropped)
{
    service.slow = true;
    runService();
    platform::GeoClueLocation location(bus(QStringLiteral("duskwell")));
    location.start();
    // The GetClient is held unanswered; no place may appear while it waits.
    ASSERT_TRUE(until([&] { return !service.held.empty(); }));
    EXPECT_FALSE(location.place().has_value());
    service.release(bus(QStringLiteral("geoclue")));
    ASSERT_TRUE(until([&] { return location.place().has_value(); }));

    // Stopped while the question is out: the answer starts nothing.
    location.stop();
    service.calls.clear();
    location.start();
    ASSERT_TRUE(until([&] { return !service.held.empty(); }));
    // Stopped while GetClient is still out: after the late reply, no Start may be sent and no
    // place set.
    location.stop();
    service.release(bus(QStringLiteral("geoclue")));
    settle();
    EXPECT_FALSE(service.calls.contains(QStringLiteral("Start")));
    EXPECT_FALSE(location.place().has_value());
}

TEST_F(GeoClueTest, AServiceThatLeavesIsForgottenAndAskedAgainWhenItReturns)
{
    runService();
    platform::GeoClueLocation location(bus(QStringLiteral("duskwell")));
    location.start();
    ASSERT_TRUE(until([&] { return location.place().has_value(); }));
    leave();
    // Losing the name's owner must clear the place without any call from the test.
    ASSERT_TRUE(until([&] { return !location.place().has_value(); }));
    service.calls.clear();
    service.latitude = -33.87;
    service.longitude = 151.21;
    // Claiming the name again must make the client ask afresh, beginning with GetClient.
    ASSERT_TRUE(bus(QStringLiteral("geoclue")).registerService(kName));
    ASSERT_TRUE(until([&] { return location.place() == Place{-33.87, 151.21}; }));
    EXPECT_EQ(service.calls.value(0), QStringLiteral("GetClient"));
}

// The panel's schedule runs on the time zone's place while the service takes its time, and
// moves to the service's once it answers; a blocking question would hold the window's first
// showing until the held answer came.
TEST_F(GeoClueTest, TheScheduleWindowShowsTheTimeZonesPlaceUntilTheServiceAnswers)
{
    ::setenv("TZDIR", DUSKWELL_ZONE_FIXTURE, 1);
    service.slow = true;
    runService();
    platform::GeoClueLocation location(bus(QStringLiteral("duskwell")));
    test::FixedClock clock;
    clock.ms = 1'797'000'000'000; // 2026-12-12
    // A fixed zone at offset 3600 named Europe/Berlin, whose place the window shows until the
    // service answers.
    test::FixedZone zone(3600, "Europe/Berlin");
    PrefModule prefs;
    prefs.schedule = parseSchedule("Sun");
    ScheduleDriver driver(prefs, clock, zone, location);
    driver.switchAtLaunch();
    driver.attach({[] { return false; }, [](bool) {}, [] {}, [](int) {}});
    ScheduleWindow window(prefs, driver);
    // Checked straight after construction, with no events processed, so the window's first showing
    // does not wait for the held GetClient.
    EXPECT_EQ(window.PlaceSource->text(),
              QString::fromUtf8("From your time zone, Europe/Berlin: 52.5\u00b0 N, 13.4\u00b0 E"));
    EXPECT_TRUE(window.SunButton->isChecked());
    // Even once the request is known to be held, the text still comes from the time zone.
    ASSERT_TRUE(until([&] { return !service.held.empty(); }));
    EXPECT_TRUE(window.PlaceSource->text().startsWith(QStringLiteral("From your time zone")));

    service.latitude = 51.34;
    service.longitude = 12.37;
    service.release(bus(QStringLiteral("geoclue")));
    // Coordinates show to one decimal: 51.34 reads 51.3 and 12.37 reads 12.4.
    ASSERT_TRUE(until([&] {
        return window.PlaceSource->text() ==
               QString::fromUtf8("From the location service: 51.3\u00b0 N, 12.4\u00b0 E");
    }));
    // Choosing fixed times stops the questions.
    window.FixedButton->click();
    ASSERT_TRUE(until([&] { return service.calls.endsWith(QStringLiteral("Stop")); }));
}
