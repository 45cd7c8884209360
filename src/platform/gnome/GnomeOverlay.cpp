// The tint on GNOME Shell under Wayland: drawn by Duskwell's extension, coloured over the session
// bus.
#include "platform/gnome/GnomeOverlay.h"

#include "core/buildinfo.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QFileInfo>

namespace duskwell::platform {

namespace {

// Long enough for a shell busy with an animation; a call that times out only delays the next.
constexpr int kCallTimeoutMs = 2000;

QString tintBusName()
{
    return QString::fromLatin1(build::kTintBusName);
}

} // namespace

GnomeOverlay::GnomeOverlay(std::vector<std::string> extensionFolders, QDBusConnection bus)
    : m_folders(std::move(extensionFolders)), m_bus(std::move(bus))
{
}

GnomeOverlay::~GnomeOverlay() = default;

int GnomeOverlay::Create(int /*left*/, int /*top*/, int width, int height)
{
    if (m_made)
        return 0;
    if (!m_bus.isConnected())
        return 1;
    setSize(width, height);
    m_watcher = std::make_unique<QDBusServiceWatcher>(
        tintBusName(), m_bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(m_watcher.get(), &QDBusServiceWatcher::serviceRegistered, m_watcher.get(),
                     [this] { extensionChanged(true); });
    QObject::connect(m_watcher.get(), &QDBusServiceWatcher::serviceUnregistered, m_watcher.get(),
                     [this] { extensionChanged(false); });
    m_running = m_bus.interface()->isServiceRegistered(tintBusName());
    m_made = true;
    return 0;
}

void GnomeOverlay::Show()
{
    m_wanted = true;
    send();
}

void GnomeOverlay::Hide()
{
    m_wanted = false;
    send();
}

void GnomeOverlay::Flush()
{
    if (m_wanted)
        send();
}

std::optional<LayerProblem> GnomeOverlay::problem() const
{
    if (!m_made || m_running)
        return std::nullopt;
    return installed() ? LayerProblem::ExtensionOff : LayerProblem::ExtensionMissing;
}

void GnomeOverlay::extensionChanged(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    // A newly running extension shows nothing until told; one that went took its tint along.
    if (running)
        send();
    if (m_onProblemChanged)
        m_onProblemChanged();
}

void GnomeOverlay::send()
{
    if (!m_made || !m_running)
        return;
    if (m_inFlight) {
        m_pending = true;
        return;
    }
    const QString name = tintBusName();
    QDBusMessage call = QDBusMessage::createMethodCall(
        name, QString::fromLatin1(build::kTintObjectPath), name,
        m_wanted ? QStringLiteral("SetTint") : QStringLiteral("Hide"));
    if (m_wanted) {
        const Rgba c = colour();
        call << c.red << c.green << c.blue << c.alpha;
    }
    // Never start a service by this name: only the running extension may answer.
    call.setAutoStartService(false);
    m_inFlight = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(call, kCallTimeoutMs));
    QObject::connect(m_inFlight.get(), &QDBusPendingCallWatcher::finished, m_inFlight.get(),
                     [this] { sent(); });
}

void GnomeOverlay::sent()
{
    // Deleted later: this runs inside the watcher's own signal.
    m_inFlight.release()->deleteLater();
    if (m_pending) {
        m_pending = false;
        send();
    }
}

bool GnomeOverlay::installed() const
{
    for (const std::string& folder : m_folders) {
        if (QFileInfo::exists(QString::fromStdString(folder + "/metadata.json")))
            return true;
    }
    return false;
}

bool gnomeShellRuns(const QDBusConnection& bus)
{
    return bus.isConnected() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")).value();
}

} // namespace duskwell::platform
