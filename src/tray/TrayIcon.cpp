// The icon in the desktop's tray: the tint's state at a glance and a menu of the panel's commands.
#include "tray/TrayIcon.h"

#include "tint/tint.h"
#include "tint/warmthText.h"

#include <QAction>
#include <QActionGroup>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QPainter>
#include <QPixmap>

namespace duskwell {

namespace {

// A tray that goes away shows no sign of it to the icon: looked at this often.
constexpr int kTrayWatchMs = 2000;
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// Whether a StatusNotifier watcher runs with a host that shows its items: where one does, Qt
// shows the icon through it rather than in an XEmbed tray.
bool statusNotifierHostThere()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcher))
        return false;
    QDBusInterface watcher(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

// A disc, filled while the tint is on, hollow while it is off. Trays sit on dark and on light
// panels alike, so every edge is a dark line with a light rim around it: one of the two always
// stands out. Painted at the sizes trays ask for, so no image format plug-in is needed.
QIcon trayIcon(bool on)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal line = size / 11.0;
        const QRectF disc =
            QRectF(0, 0, size, size).adjusted(line * 1.5, line * 1.5, -line * 1.5, -line * 1.5);
        painter.setPen(QPen(QColor(255, 255, 255, 220), line * 2.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(disc);
        painter.setPen(QPen(QColor(32, 32, 32), line));
        painter.setBrush(on ? QBrush(QColor(232, 160, 48)) : QBrush(Qt::NoBrush));
        painter.drawEllipse(disc);
        if (on) {
            // The dusk: the disc's lower half darkened, as the tint darkens the screen.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(32, 32, 32, 150));
            painter.drawChord(disc, 180 * 16, 180 * 16);
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

TrayIcon::TrayIcon(Commands commands, QObject* parent)
    : QObject(parent), m_commands(std::move(commands)), m_onIcon(trayIcon(true)),
      m_offIcon(trayIcon(false))
{
    On = m_menu.addAction(QStringLiteral("Duskwell On"));
    On->setObjectName(QStringLiteral("TrayOn"));
    On->setCheckable(true);
    // A checkable action flips its own tick before it reports; the panel's switch decides it.
    connect(On, &QAction::triggered, this, [this] { m_commands.toggleSwitch(); });

    TintMenu = m_menu.addMenu(QStringLiteral("Tint"));
    TintMenu->setObjectName(QStringLiteral("TrayTint"));
    // One tint at a time: the menu shows radio marks, and a trays' exported menu says so too.
    auto* tints = new QActionGroup(this);
    tints->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (std::size_t row = 0; row < kTintNames.size(); ++row) {
        const std::string_view name = kTintNames[row];
        QAction* tint = TintMenu->addAction(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        tint->setCheckable(true);
        tints->addAction(tint);
        connect(tint, &QAction::triggered, this,
                [this, row] { m_commands.chooseTint(static_cast<int>(row)); });
        Tints.push_back(tint);
    }

    Darker = m_menu.addAction(QStringLiteral("Darker"));
    connect(Darker, &QAction::triggered, this, [this] { m_commands.darker(1); });
    Brighter = m_menu.addAction(QStringLiteral("Brighter"));
    connect(Brighter, &QAction::triggered, this, [this] { m_commands.darker(-1); });
    WarmthMenu = m_menu.addMenu(QStringLiteral("Warmth"));
    WarmthMenu->setObjectName(QStringLiteral("TrayWarmth"));
    WarmthProblem = WarmthMenu->addAction(QString());
    WarmthProblem->setObjectName(QStringLiteral("TrayWarmthProblem"));
    // Enabled, so it is drawn in the menu's full text colour: a disabled item's grey is too faint
    // to read on many themes. Chosen, it opens the panel, whose note says what would help.
    WarmthProblem->setVisible(false);
    connect(WarmthProblem, &QAction::triggered, this, [this] { m_commands.showPanel(); });
    // Radio marks: one warmth at a time. The ticks follow update(), not the click itself.
    auto* steps = new QActionGroup(WarmthMenu);
    steps->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const int kelvin : kWarmthSteps) {
        QAction* step = WarmthMenu->addAction(QString::fromStdString(warmthMenuText(kelvin)));
        step->setCheckable(true);
        steps->addAction(step);
        connect(step, &QAction::triggered, this,
                [this, kelvin] { m_commands.chooseWarmth(kelvin); });
        WarmthSteps.push_back(step);
    }
    m_menu.addSeparator();
    Pause = m_menu.addAction(QStringLiteral("Pause for 1 Hour"));
    Pause->setObjectName(QStringLiteral("TrayPause"));
    connect(Pause, &QAction::triggered, this, [this] { m_commands.pauseOrResume(); });
    Schedule = m_menu.addAction(QStringLiteral("Schedule..."));
    connect(Schedule, &QAction::triggered, this, [this] { m_commands.showSchedule(); });
    ShowPanel = m_menu.addAction(QStringLiteral("Show Panel"));
    connect(ShowPanel, &QAction::triggered, this, [this] { m_commands.showPanel(); });
    m_menu.addSeparator();
    Quit = m_menu.addAction(QStringLiteral("Quit"));
    Quit->setObjectName(QStringLiteral("TrayQuit"));
    connect(Quit, &QAction::triggered, this, [this] { m_commands.quit(); });

    m_icon.setContextMenu(&m_menu);
    m_icon.setIcon(m_onIcon);
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A left click, or a double click where the tray reports one; the right
                // button opens the menu.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    m_commands.togglePanel();
            });
    // Shown whatever the desktop offers now: Qt puts it in a tray that appears later.
    m_icon.show();
    m_viaWatcher = statusNotifierHostThere();
    m_trayWasThere = trayThere();
    m_trayWatch.setInterval(kTrayWatchMs);
    connect(&m_trayWatch, &QTimer::timeout, this, [this] { followTray(); });
    m_trayWatch.start();
}

bool TrayIcon::trayThere() const
{
    // Qt's own answer for a StatusNotifier tray is the one it found at start.
    return m_viaWatcher ? statusNotifierHostThere() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::followTray()
{
    const bool there = trayThere();
    if (there == m_trayWasThere)
        return;
    m_trayWasThere = there;
    if (there) {
        // A new watcher or tray knows nothing of the icon until it is shown again.
        m_icon.hide();
        m_icon.show();
    } else {
        emit trayLost();
    }
}

void TrayIcon::update(const TrayState& state)
{
    const bool paused = !state.pausedUntil.empty();
    m_icon.setIcon(state.on ? m_onIcon : m_offIcon);
    m_icon.setToolTip(QString::fromStdString(trayToolTip(state)));
    On->setChecked(state.on);
    const int row = tintIndex(state.tint).value_or(-1);
    for (std::size_t i = 0; i < Tints.size(); ++i)
        Tints[i]->setChecked(static_cast<int>(i) == row);
    // As the panel's slider: no darkness to change without a tint.
    Darker->setEnabled(row != kNoTintRow);
    Brighter->setEnabled(row != kNoTintRow);
    Pause->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause for 1 Hour"));
    for (std::size_t i = 0; i < WarmthSteps.size(); ++i) {
        WarmthSteps[i]->setChecked(kWarmthSteps[i] == state.warmth);
        WarmthSteps[i]->setEnabled(!state.warmthNoRoute);
    }
    WarmthProblem->setText(QString::fromStdString(state.warmthProblem));
    WarmthProblem->setVisible(!state.warmthProblem.empty());
}

bool TrayIcon::available() const
{
    return m_icon.isVisible() && trayThere();
}

void TrayIcon::sayStillRunning()
{
    if (m_told)
        return;
    m_told = true;
    m_icon.showMessage(QStringLiteral("Duskwell is still running"),
                       QStringLiteral("Click the Duskwell icon to open the control panel again, or "
                                      "choose Quit in its menu to end Duskwell."),
                       QSystemTrayIcon::Information);
}

} // namespace duskwell
