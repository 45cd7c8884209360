// The desktop's location service on freedesktop.org desktops: GeoClue 2 on the system bus.
#include "platform/xdg/GeoClueLocation.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QVariantMap>

#include <cmath>

namespace duskwell::platform {

namespace {

// Gets the user's place from GeoClue over D-Bus, with every call asynchronous. start() watches the
// service and asks the manager for a client; that client is named, set to city accuracy and
// started, and each LocationUpdated signal leads to a GetAll on the new location object. A round
// counter tags each pending reply, so replies from a stopped client or from a service that has
// since gone are dropped. setPlace reports each actual change to the listener.
const QString kGeoClueService = QStringLiteral("org.freedesktop.GeoClue2");
const QString kGeoClueManagerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
const QString kGeoClueManager = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString kGeoClueClient = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString kGeoClueLocation = QStringLiteral("org.freedesktop.GeoClue2.Location");
const QString kGeoClueProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The desktop entry's name without ".desktop": the id GeoClue's agents and configuration know.
const QString kGeoClueDesktopId = QStringLiteral("duskwell");
// GClueAccuracyLevel: a city's accuracy is all sunset needs, and asks the least of the user.
constexpr quint32 kGeoClueCityAccuracy = 4;

// Properties.Set on the client interface; the value is wrapped in QDBusVariant so it goes as the
// variant that Set takes.
QDBusMessage geoClueSetting(const QString& path, const QString& name, const QVariant& value)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kGeoClueService, path, kGeoClueProperties,
                                                       QStringLiteral("Set"));
    call << kGeoClueClient << name << QVariant::fromValue(QDBusVariant(value));
    return call;
}

} // namespace

GeoClueLocation::GeoClueLocation() = default;

GeoClueLocation::GeoClueLocation(QDBusConnection bus) : m_bus(std::move(bus)) {}

// The default constructor leaves m_bus empty, so the system bus is first reached here, on the
// first start().
QDBusConnection& GeoClueLocation::bus()
{
    if (!m_bus)
        m_bus = QDBusConnection::systemBus();
    return *m_bus;
}

void GeoClueLocation::start()
{
    // A repeated start() does nothing; the watcher is made once and kept through stop() and
    // start().
    if (m_wanted)
        return;
    m_wanted = true;
    if (!m_watcher)
        watchService();
    askForClient();
}

void GeoClueLocation::watchService()
{
    // The service's leaving and coming back are signals of the bus: nothing is polled.
    m_watcher = new QDBusServiceWatcher(kGeoClueService, bus(),
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    // Any owner change, whether the service left or a new owner came, drops the client and reports
    // the place as unknown; only a non-empty new owner, while the place is still wanted, leads to
    // a new GetClient.
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                forgetClient();
                setPlace(std::nullopt);
                if (m_wanted && !owner.isEmpty())
                    askForClient();
            });
}

GeoClueLocation::~GeoClueLocation()
{
    // So GeoClue is told to stop the client when the overlay's owner discards this object.
    stop();
}

void GeoClueLocation::onChange(std::function<void()> changed)
{
    m_listener = std::move(changed);
}

void GeoClueLocation::stop()
{
    if (!m_wanted)
        return;
    m_wanted = false;
    // Stop is sent without waiting for the answer, and before forgetClient clears the path it
    // needs. The place is reset without calling the listener.
    if (!m_client.isEmpty())
        bus().asyncCall(QDBusMessage::createMethodCall(kGeoClueService, m_client, kGeoClueClient,
                                                       QStringLiteral("Stop")));
    forgetClient();
    m_place.reset();
}

void GeoClueLocation::askForClient()
{
    // Bumping the round makes every earlier pending reply stale: if start() asks in round 1 and
    // the service then restarts, forgetClient makes it 2 and the new ask 3, so the reply tagged 1
    // is dropped.
    const unsigned round = ++m_round;
    // Activates GeoClue where it is installed but not running; an error where it is not.
    const QDBusPendingCall call = bus().asyncCall(QDBusMessage::createMethodCall(
        kGeoClueService, kGeoClueManagerPath, kGeoClueManager, QStringLiteral("GetClient")));
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, round](QDBusPendingCallWatcher* finished) {
                // The watcher is the sender of this very signal, so it is deleted later rather
                // than here.
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (round != m_round || !m_wanted || reply.isError())
                    return;
                startClient(reply.value().path());
            });
}

void GeoClueLocation::startClient(const QString& path)
{
    m_client = path;
    // The signal is connected before Start is sent, so no update that Start triggers is missed.
    bus().connect(kGeoClueService, path, kGeoClueClient, QStringLiteral("LocationUpdated"), this,
                  SLOT(locationUpdated(QDBusObjectPath, QDBusObjectPath)));
    // One connection's messages reach GeoClue in order: the client is named and its accuracy set
    // before it starts. A refusal (no agent allows it) comes back as Start's error, and then the
    // place stays unknown.
    bus().asyncCall(geoClueSetting(path, QStringLiteral("DesktopId"), kGeoClueDesktopId));
    bus().asyncCall(geoClueSetting(path, QStringLiteral("RequestedAccuracyLevel"),
                                   QVariant::fromValue(kGeoClueCityAccuracy)));
    bus().asyncCall(QDBusMessage::createMethodCall(kGeoClueService, path, kGeoClueClient,
                                                   QStringLiteral("Start")));
}

void GeoClueLocation::locationUpdated(const QDBusObjectPath&, const QDBusObjectPath& now)
{
    // After stop() a signal already queued may still arrive; it is ignored.
    if (!m_wanted || m_client.isEmpty())
        return;
    readLocation(now.path());
}

void GeoClueLocation::readLocation(const QString& path)
{
    // Reads take the current round without bumping it, so overlapping reads in one round are all
    // accepted and the last to answer sets the place.
    const unsigned round = m_round;
    QDBusMessage call = QDBusMessage::createMethodCall(kGeoClueService, path, kGeoClueProperties,
                                                       QStringLiteral("GetAll"));
    call << kGeoClueLocation;
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, round](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QVariantMap> reply = *finished;
                if (round != m_round || !m_wanted || reply.isError())
                    return;
                const QVariantMap values = reply.value();
                bool latitudeRead = false;
                bool longitudeRead = false;
                const double latitude =
                    values.value(QStringLiteral("Latitude")).toDouble(&latitudeRead);
                const double longitude =
                    values.value(QStringLiteral("Longitude")).toDouble(&longitudeRead);
                // What another process says is checked like any other input.
                if (!latitudeRead || !longitudeRead || !std::isfinite(latitude) ||
                    !std::isfinite(longitude) || std::abs(latitude) > 90.0 ||
                    std::abs(longitude) > 180.0)
                    return;
                setPlace(Place{latitude, longitude});
            });
}

void GeoClueLocation::forgetClient()
{
    // This bump serves both stop() and a change of the service's owner, voiding any GetClient or
    // GetAll still pending.
    ++m_round;
    if (!m_client.isEmpty())
        bus().disconnect(kGeoClueService, m_client, kGeoClueClient,
                         QStringLiteral("LocationUpdated"), this,
                         SLOT(locationUpdated(QDBusObjectPath, QDBusObjectPath)));
    m_client.clear();
}

void GeoClueLocation::setPlace(std::optional<Place> place)
{
    // An equal place, or nothing after nothing, does not call the listener; a real change calls it
    // synchronously, after m_place has been updated.
    if (place == m_place)
        return;
    m_place = place;
    if (m_listener)
        m_listener();
}

} // namespace duskwell::platform
