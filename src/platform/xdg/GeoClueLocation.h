// The desktop's location service on freedesktop.org desktops: GeoClue 2 on the system bus.
#pragma once

#include "platform/LocationService.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDBusServiceWatcher;

namespace duskwell::platform {

// Asks GeoClue as desktop programs do: a client of the manager, named by the desktop entry's id
// (the desktop's agent asks the user, or its configuration allows, by that id), at city accuracy,
// started, then each LocationUpdated read. Every call is asynchronous, so an absent, refusing or
// slow service never holds up the event loop; until it answers, place() is nothing and the
// caller uses what it has. A service that leaves the bus is asked again when it returns.
class GeoClueLocation : public QObject, public LocationService {
    Q_OBJECT
public:
    // The system bus, where GeoClue runs, reached only once the place is first asked for.
    GeoClueLocation();
    // A bus of the caller's, for tests.
    explicit GeoClueLocation(QDBusConnection bus);
    ~GeoClueLocation() override;

    void start() override;
    void stop() override;
    std::optional<Place> place() const override { return m_place; }
    void onChange(std::function<void()> changed) override;

private slots:
    void locationUpdated(const QDBusObjectPath& old, const QDBusObjectPath& now);

private:
    void watchService();
    void askForClient();
    void startClient(const QString& path);
    void readLocation(const QString& path);
    void forgetClient();
    void setPlace(std::optional<Place> place);

    QDBusConnection& bus();

    std::optional<QDBusConnection> m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_wanted = false;
    // Each start() and each loss of the service begins a new round; answers to an older one are
    // dropped, so a late reply never revives a stopped client.
    unsigned m_round = 0;
    QString m_client; // the client's object path, once the manager gave one
    std::optional<Place> m_place;
    std::function<void()> m_listener;
};

} // namespace duskwell::platform
