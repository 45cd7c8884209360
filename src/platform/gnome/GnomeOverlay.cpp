// The tint and the warmth on GNOME Shell under Wayland: drawn by Duskwell's extension, set over
// the session bus.
#include "platform/gnome/GnomeOverlay.h"

#include "core/buildinfo.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QObject>
#include <QVariantMap>

#include <cmath>
#include <optional>
#include <utility>

namespace duskwell::platform {

namespace {

// Long enough for a shell busy with an animation; a call that times out only delays the next.
constexpr int kCallTimeoutMs = 2000;
// A state not read back is sent again this often before it is said not to take.
constexpr int kRetries = 2;

const QString kShellName = QStringLiteral("org.gnome.Shell");
const QString kColorName = QStringLiteral("org.gnome.SettingsDaemon.Color");
const QString kColorPath = QStringLiteral("/org/gnome/SettingsDaemon/Color");
const QString kColorInterface = QStringLiteral("org.gnome.SettingsDaemon.Color");
const QString kNightLightActive = QStringLiteral("NightLightActive");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensionsInterface = QStringLiteral("org.gnome.Shell.Extensions");
const QString kStateChanged = QStringLiteral("ExtensionStateChanged");
// GNOME Shell's number for an extension it will not load because its metadata lists no version
// of this GNOME Shell; the same number from GNOME 3 to 51.
constexpr int kStateOutOfDate = 4;

QString tintBusName()
{
    return QString::fromLatin1(build::kTintBusName);
}

QString tintObjectPath()
{
    return QString::fromLatin1(build::kTintObjectPath);
}

// The bus's answer has the values the extension was sent: both are the same doubles, since the
// extension only clamps what is out of range and Duskwell sends nothing out of range.
bool same(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

QString extensionUuid()
{
    return QString::fromLatin1(build::kGnomeExtensionUuid);
}

// Whether GNOME Shell's description of an extension (GetExtensionInfo, ExtensionStateChanged)
// says it refuses it as out of date. The state is a double on the bus.
bool outOfDate(const QVariant& info)
{
    QVariant state = qdbus_cast<QVariantMap>(info).value(QStringLiteral("state"));
    if (state.userType() == qMetaTypeId<QDBusVariant>())
        state = state.value<QDBusVariant>().variant();
    bool number = false;
    const double value = state.toDouble(&number);
    return number && value == kStateOutOfDate;
}

// Receives the bus's signals, which QtDBus delivers only to slots.
class BusSignals : public QObject {
    Q_OBJECT
public:
    std::function<void(const QDBusMessage&)> ready;
    std::function<void(const QDBusMessage&)> propertiesChanged;
    std::function<void(const QDBusMessage&)> stateChanged;

public slots:
    void onReady(const QDBusMessage& message) { ready(message); }
    void onPropertiesChanged(const QDBusMessage& message) { propertiesChanged(message); }
    void onStateChanged(const QDBusMessage& message) { stateChanged(message); }
};

} // namespace

// One sending: the tint and the warmth, then both read back, on one connection and so in order.
struct GnomeOverlay::Batch {
    bool shown = false;
    Rgba colour;
    WarmthGain gain;
    bool carriesWarmth = false;
    std::optional<QDBusPendingCall> setTint, setWarmth, getTint, getWarmth;
    std::unique_ptr<QDBusPendingCallWatcher> last;
};

GnomeOverlay::GnomeOverlay(std::vector<std::string> extensionFolders, QDBusConnection bus)
    : m_folders(std::move(extensionFolders)), m_bus(std::move(bus))
{
}

GnomeOverlay::~GnomeOverlay()
{
    if (m_made) {
        m_bus.disconnect(QString(), tintObjectPath(), tintBusName(), QStringLiteral("Ready"),
                         m_signals.get(), SLOT(onReady(QDBusMessage)));
        m_bus.disconnect(kColorName, kColorPath, kProperties, QStringLiteral("PropertiesChanged"),
                         m_signals.get(), SLOT(onPropertiesChanged(QDBusMessage)));
        m_bus.disconnect(QString(), kShellPath, kExtensionsInterface, kStateChanged,
                         m_signals.get(), SLOT(onStateChanged(QDBusMessage)));
    }
}

int GnomeOverlay::Create(int /*left*/, int /*top*/, int width, int height)
{
    if (m_made)
        return 0;
    if (!m_bus.isConnected())
        return 1;
    setSize(width, height);
    auto receiver = std::make_unique<BusSignals>();
    receiver->ready = [this](const QDBusMessage& message) { extensionReady(message); };
    receiver->propertiesChanged = [this](const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 3 || arguments[0].toString() != kColorInterface)
            return;
        const QVariantMap changed = qdbus_cast<QVariantMap>(arguments[1]);
        if (changed.contains(kNightLightActive))
            nightLightChanged(changed.value(kNightLightActive).toBool());
        else if (arguments[2].toStringList().contains(kNightLightActive))
            readNightLight();
    };
    receiver->stateChanged = [this](const QDBusMessage& message) { stateChanged(message); };
    m_signals = std::move(receiver);
    // From any sender: whether it is GNOME Shell is checked on arrival.
    m_bus.connect(QString(), tintObjectPath(), tintBusName(), QStringLiteral("Ready"),
                  m_signals.get(), SLOT(onReady(QDBusMessage)));
    m_bus.connect(kColorName, kColorPath, kProperties, QStringLiteral("PropertiesChanged"),
                  m_signals.get(), SLOT(onPropertiesChanged(QDBusMessage)));
    // The user may lift GNOME's version check meanwhile, or GNOME may come to refuse it.
    m_bus.connect(QString(), kShellPath, kExtensionsInterface, kStateChanged, m_signals.get(),
                  SLOT(onStateChanged(QDBusMessage)));
    m_watcher = std::make_unique<QDBusServiceWatcher>();
    m_watcher->setConnection(m_bus);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_watcher->setWatchedServices({tintBusName(), kShellName, kColorName});
    QObject::connect(
        m_watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, m_watcher.get(),
        [this](const QString& name, const QString&, const QString&) { namesChanged(name); });
    m_made = true;
    locate();
    readNightLight();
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

void GnomeOverlay::setWarmth(const WarmthGain& gain)
{
    if (gain == m_gain)
        return;
    m_gain = gain;
    send();
}

std::optional<LayerProblem> GnomeOverlay::problem() const
{
    if (!m_made || m_running || m_stateQuery)
        return std::nullopt;
    if (m_outOfDate)
        return LayerProblem::ExtensionOutOfDate;
    return installed() ? LayerProblem::ExtensionOff : LayerProblem::ExtensionMissing;
}

std::optional<WarmthProblem> GnomeOverlay::warmthProblem() const
{
    if (!m_made)
        return WarmthProblem::NoRoute;
    // Two warmths would multiply: GNOME's own is left alone while it runs.
    if (m_nightLight)
        return WarmthProblem::OtherNightLight;
    if (!m_running && !m_stateQuery)
        return installed() ? WarmthProblem::Withdrawn : WarmthProblem::NoRoute;
    if (!m_warmthCarried)
        return WarmthProblem::NoRoute;
    return std::nullopt;
}

void GnomeOverlay::namesChanged(const QString& name)
{
    if (name == kColorName)
        readNightLight();
    else
        locate();
}

// Finds the extension: its object lives in GNOME Shell, whoever holds its bus name. A name held
// by GNOME Shell is the extension, ready; a name held by another program is said once, and GNOME
// Shell is asked directly whether the extension runs there (it waits for the name meanwhile).
void GnomeOverlay::locate()
{
    QDBusConnectionInterface* bus = m_bus.interface();
    const QString shell = bus->serviceOwner(kShellName).value();
    const QString holder = bus->serviceOwner(tintBusName()).value();
    m_probe.reset();
    m_stateQuery.reset();
    m_shell = shell;
    if (shell.isEmpty()) {
        m_outOfDate = false;
        setRunning(false);
        return;
    }
    if (holder.isEmpty()) {
        askState();
        return;
    }
    if (holder == shell) {
        m_toldHolder.clear();
        setRunning(true);
        return;
    }
    if (holder != m_toldHolder) {
        m_toldHolder = holder;
        qWarning("duskwell: GNOME's tint extension's bus name %s is held by %s (process %u), "
                 "which is not GNOME Shell; Duskwell ignores it and speaks to GNOME Shell "
                 "directly.",
                 build::kTintBusName, qPrintable(holder), bus->servicePid(holder).value());
    }
    // Whether GNOME Shell has the extension's object: what every extension, of any version,
    // answers.
    QDBusMessage call = QDBusMessage::createMethodCall(
        shell, tintObjectPath(), QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    call.setAutoStartService(false);
    m_probe = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(call, kCallTimeoutMs));
    QObject::connect(m_probe.get(), &QDBusPendingCallWatcher::finished, m_probe.get(), [this] {
        const QDBusMessage reply = m_probe->reply();
        const bool there = reply.type() == QDBusMessage::ReplyMessage &&
                           !reply.arguments().isEmpty() &&
                           reply.arguments()[0].toString().contains(
                               QLatin1String("\"") + tintBusName() + QLatin1String("\""));
        m_probe.release()->deleteLater();
        if (there)
            setRunning(true);
        else
            askState();
    });
}

// Asks GNOME Shell how it holds the extension, now that it is away: only GNOME Shell knows
// whether it refused it for its version. Until the answer the layer reports what it did.
void GnomeOverlay::askState()
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_shell, kShellPath, kExtensionsInterface,
                                                       QStringLiteral("GetExtensionInfo"));
    call << extensionUuid();
    call.setAutoStartService(false);
    m_stateQuery =
        std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(call, kCallTimeoutMs));
    QObject::connect(m_stateQuery.get(), &QDBusPendingCallWatcher::finished, m_stateQuery.get(),
                     [this] {
                         const QDBusMessage reply = m_stateQuery->reply();
                         m_stateQuery.release()->deleteLater();
                         // A shell that cannot say is taken not to refuse it.
                         m_outOfDate = reply.type() == QDBusMessage::ReplyMessage &&
                                       !reply.arguments().isEmpty() &&
                                       outOfDate(reply.arguments().constFirst());
                         m_running = false;
                         problemsChanged();
                     });
}

void GnomeOverlay::stateChanged(const QDBusMessage& signal)
{
    const QList<QVariant> arguments = signal.arguments();
    if (m_shell.isEmpty() || signal.service() != m_shell || arguments.size() < 2 ||
        arguments[0].toString() != extensionUuid())
        return;
    const bool refused = outOfDate(arguments[1]);
    if (refused == m_outOfDate)
        return;
    m_outOfDate = refused;
    if (!m_running && !m_stateQuery)
        problemsChanged();
}

void GnomeOverlay::extensionReady(const QDBusMessage& signal)
{
    // Only GNOME Shell speaks for the extension: a Ready from any other program is not even
    // looked into, so a flood of them costs no calls.
    if (m_shell.isEmpty() || signal.service() != m_shell)
        return;
    if (!m_running) {
        locate(); // enabled while another program holds the name: asks GNOME Shell
        return;
    }
    m_retries = 0;
    m_toldRefused = false;
    send();
}

void GnomeOverlay::readNightLight()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kColorName, kColorPath, kProperties, QStringLiteral("Get"));
    call << kColorInterface << kNightLightActive;
    call.setAutoStartService(false);
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), m_signals.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [this, watcher] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        nightLightChanged(!watcher->isError() && !reply.arguments().isEmpty() &&
                          reply.arguments()[0].value<QDBusVariant>().variant().toBool());
    });
}

void GnomeOverlay::nightLightChanged(bool active)
{
    if (active == m_nightLight)
        return;
    m_nightLight = active;
    send();
    problemsChanged();
}

void GnomeOverlay::setRunning(bool running)
{
    const bool changed = running != m_running;
    m_running = running;
    if (running)
        m_outOfDate = false;
    // A newly found extension shows nothing until told; one that went took its tint along.
    if (running) {
        m_retries = 0;
        m_toldRefused = false;
        send();
    }
    if (changed)
        problemsChanged();
}

void GnomeOverlay::problemsChanged()
{
    if (m_onProblemChanged)
        m_onProblemChanged();
}

WarmthGain GnomeOverlay::gainToSend() const
{
    return m_nightLight ? WarmthGain{} : m_gain;
}

void GnomeOverlay::send()
{
    if (!m_made || !m_running)
        return;
    if (m_inFlight) {
        m_pending = true;
        return;
    }
    auto batch = std::make_unique<Batch>();
    batch->shown = m_wanted;
    batch->colour = colour();
    batch->gain = gainToSend();
    batch->carriesWarmth = m_warmthCarried;
    const QString interface = tintBusName();
    const auto call = [&](const QString& method, const QList<QVariant>& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(m_shell, tintObjectPath(), interface, method);
        message.setArguments(arguments);
        // Never start a service: only the running extension may answer.
        message.setAutoStartService(false);
        return m_bus.asyncCall(message, kCallTimeoutMs);
    };
    const Rgba& c = batch->colour;
    batch->setTint = batch->shown
                         ? call(QStringLiteral("SetTint"), {c.red, c.green, c.blue, c.alpha})
                         : call(QStringLiteral("Hide"));
    if (batch->carriesWarmth) {
        batch->setWarmth = call(QStringLiteral("SetWarmth"),
                                {batch->gain.red, batch->gain.green, batch->gain.blue});
    }
    // An extension from before warmth cannot be read back either.
    if (batch->carriesWarmth) {
        batch->getTint = call(QStringLiteral("GetTint"));
        batch->getWarmth = call(QStringLiteral("GetWarmth"));
    }
    // The replies come in the order the calls went: the last one's answer means all have.
    batch->last = std::make_unique<QDBusPendingCallWatcher>(batch->carriesWarmth ? *batch->getWarmth
                                                                                 : *batch->setTint);
    QObject::connect(batch->last.get(), &QDBusPendingCallWatcher::finished, batch->last.get(),
                     [this] { sent(); });
    m_inFlight = std::move(batch);
}

void GnomeOverlay::sent()
{
    std::unique_ptr<Batch> batch = std::move(m_inFlight);
    // Deleted later: this runs inside the watcher's own signal.
    batch->last.release()->deleteLater();
    for (std::optional<QDBusPendingCall>* call :
         {&batch->setTint, &batch->setWarmth, &batch->getTint}) {
        if (*call)
            (*call)->waitForFinished(); // answered already, in order
    }
    const QDBusError tintError = batch->setTint->error();
    const QDBusError warmthError = batch->setWarmth ? batch->setWarmth->error() : QDBusError();

    if (tintError.type() == QDBusError::AccessDenied ||
        warmthError.type() == QDBusError::AccessDenied) {
        // Another program set the tint first and the extension obeys it while it lives; it says
        // when that one is gone (Ready), and then the state goes again.
        if (!m_toldRefused) {
            m_toldRefused = true;
            qWarning("duskwell: GNOME's tint extension refuses Duskwell: %s. Duskwell's tint and "
                     "warmth show once that program ends.",
                     qPrintable((tintError.isValid() ? tintError : warmthError).message()));
        }
        m_pending = false;
        return;
    }
    if (tintError.isValid()) {
        // The extension went between the calls (the bus's news of its name follows and decides
        // what next), or the shell was too busy to answer: only a newer state goes now.
        if (std::exchange(m_pending, false))
            send();
        return;
    }
    if (batch->carriesWarmth && warmthError.type() == QDBusError::UnknownMethod) {
        // An extension from before warmth, still running in this session until the next login:
        // it carries the tint and not the warmth.
        m_warmthCarried = false;
        problemsChanged();
    }

    if (m_pending) {
        m_pending = false;
        send();
        return;
    }
    if (!batch->carriesWarmth || !m_warmthCarried)
        return; // nothing to read back
    const QDBusMessage tint = batch->getTint->reply();
    const QList<QVariant> shown = tint.arguments();
    bool took = tint.type() == QDBusMessage::ReplyMessage && shown.size() == 5 &&
                shown[0].toBool() == batch->shown;
    if (took && batch->shown) {
        const Rgba& c = batch->colour;
        took = same(shown[1].toDouble(), c.red) && same(shown[2].toDouble(), c.green) &&
               same(shown[3].toDouble(), c.blue) && same(shown[4].toDouble(), c.alpha);
    }
    if (took) {
        const QList<QVariant> gain = batch->getWarmth->reply().arguments();
        took = gain.size() == 3 && same(gain[0].toDouble(), batch->gain.red) &&
               same(gain[1].toDouble(), batch->gain.green) &&
               same(gain[2].toDouble(), batch->gain.blue);
    }
    if (took) {
        m_retries = 0;
        return;
    }
    if (m_retries < kRetries) {
        ++m_retries;
        send();
        return;
    }
    if (!m_toldUnconfirmed) {
        m_toldUnconfirmed = true;
        qWarning("duskwell: GNOME Shell does not show the tint and warmth Duskwell sent it; they "
                 "are sent again at the next change.");
    }
    m_retries = 0;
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
    return bus.isConnected() && bus.interface()->isServiceRegistered(kShellName).value();
}

} // namespace duskwell::platform

#include "GnomeOverlay.moc"
