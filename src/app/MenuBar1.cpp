// The menu bar of the application and of the control panel, and the dispatch of its commands.
#include "app/MenuBar1.h"

#include "platform/MenuPlacement.h"
#include "tint/warmthText.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

#include <algorithm>

namespace duskwell {

MenuBar1::MenuBar1(platform::MenuPlacement& placement, QWidget* parent)
    : QMenuBar(parent), m_placement(placement)
{
    setObjectName(QStringLiteral("MenuBar1"));

    FileMenu = addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FilePrintHelp = makeItem(FileMenu, "FilePrintHelp", "&Print Help");
    // Ctrl+P on Linux and Windows; Qt maps Ctrl to Command on macOS.
    FilePrintHelp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    FileSchedule = makeItem(FileMenu, "FileSchedule", "&Schedule...");
    FilePause = makeItem(FileMenu, "FilePause", "Pa&use for 1 Hour");
    // Ticked while the desktop will start Duskwell at login; its handler keeps the tick true.
    FileStartatLogin = makeItem(FileMenu, "FileStartatLogin", "Start at &Login");
    FileStartatLogin->setCheckable(true);

    // The warmth of the screen's white, in named steps.
    WarmthMenu = addMenu(QStringLiteral("&Warmth"));
    WarmthMenu->setObjectName(QStringLiteral("WarmthMenu"));
    WarmthProblem = WarmthMenu->addAction(QString());
    WarmthProblem->setObjectName(QStringLiteral("WarmthProblem"));
    // Enabled, so it is drawn in the menu's full text colour: a disabled item's grey is too
    // faint to read on many themes. Chosen, it does nothing: the panel's note says the rest.
    WarmthProblem->setVisible(false);
    auto* steps = new QActionGroup(WarmthMenu);
    steps->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const int kelvin : kWarmthSteps) {
        const std::string name = "Warmth" + std::to_string(kelvin);
        QAction* step = makeItem(WarmthMenu, name.c_str(), warmthMenuText(kelvin).c_str());
        step->setCheckable(true);
        steps->addAction(step);
        WarmthSteps.push_back(step);
    }
    // Any warmth between the steps; ticked while the warmth is one of those.
    WarmthCustom = makeItem(WarmthMenu, "WarmthCustom", "C&ustom...");
    WarmthCustom->setCheckable(true);
    steps->addAction(WarmthCustom);

    CheckforUpdateMenu = addMenu(QStringLiteral("&Check for Update"));
    CheckforUpdateMenu->setObjectName(QStringLiteral("CheckforUpdateMenu"));
    CheckforUpdateCheckNow = makeItem(CheckforUpdateMenu, "CheckforUpdateCheckNow", "Check &Now");

    // The title keeps its trailing blank. "&" marks each menu's and item's Alt key.
    HelpMenu = addMenu(QStringLiteral("&Help "));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpShowHelp = makeItem(HelpMenu, "HelpShowHelp", "Show &Help");
    HelpShowHelp->setShortcut(QKeySequence::HelpContents); // F1 on Linux and Windows
    HelpAbout = makeItem(HelpMenu, "HelpAbout", "&About...");
    // Moved into the application menu where the platform has one; ignored elsewhere.
    HelpAbout->setMenuRole(QAction::AboutRole);

    FileQuit = makeItem(nullptr, "FileQuit", "&Quit");
    // The platform's standard quit key; where it defines none (Windows, or a desktop without a
    // key scheme) Ctrl+Q, the key users of the other desktops expect.
    const QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    FileQuit->setShortcuts(quitKeys.isEmpty() ? QList{QKeySequence(Qt::CTRL | Qt::Key_Q)}
                                              : quitKeys);
    FileQuit->setMenuRole(QAction::QuitRole);
    m_placement.placeQuitItem(*FileMenu, FileQuit);

    for (QMenu* menu : {FileMenu, WarmthMenu, CheckforUpdateMenu, HelpMenu})
        connect(menu, &QMenu::aboutToShow, this, &MenuBar1::updateEnabled);
    // Shortcuts of disabled items do nothing, so the state follows the front window at once.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MenuBar1::updateEnabled);
    updateEnabled();
}

QAction* MenuBar1::makeItem(QMenu* menu, const char* name, const char* text)
{
    auto* action = new QAction(QString::fromUtf8(text), menu ? static_cast<QObject*>(menu) : this);
    action->setObjectName(QString::fromUtf8(name));
    action->setMenuRole(QAction::NoRole);
    if (menu)
        menu->addAction(action);
    const QString itemName = action->objectName();
    connect(action, &QAction::triggered, this, [this, itemName] { dispatch(itemName); });
    return action;
}

QAction* MenuBar1::item(const QString& name) const
{
    return name.isEmpty() ? nullptr : findChild<QAction*>(name);
}

void MenuBar1::addApplicationHandler(const QString& name, Handler handler)
{
    m_applicationHandlers[name] = std::move(handler);
    updateEnabled();
}

void MenuBar1::addWindowHandler(QWidget* window, const QString& name, Handler handler)
{
    const bool firstForWindow =
        std::none_of(m_windowHandlers.begin(), m_windowHandlers.end(),
                     [window](const auto& entry) { return entry.first.first == window; });
    m_windowHandlers[{window, name}] = std::move(handler);
    if (firstForWindow) {
        // Only the address is compared: the window is being destroyed when this runs.
        connect(window, &QObject::destroyed, this, [this](QObject* gone) {
            std::erase_if(m_windowHandlers,
                          [gone](const auto& entry) { return entry.first.first == gone; });
            updateEnabled();
        });
    }
    updateEnabled();
}

const MenuBar1::Handler* MenuBar1::handlerFor(const QString& name) const
{
    if (QWidget* front = m_placement.commandWindow(*this)) {
        const auto own = m_windowHandlers.find({front, name});
        if (own != m_windowHandlers.end())
            return &own->second;
    }
    const auto application = m_applicationHandlers.find(name);
    return application != m_applicationHandlers.end() ? &application->second : nullptr;
}

bool MenuBar1::dispatch(const QString& name)
{
    const Handler* handler = handlerFor(name);
    // A copy: the handler may close its window, which unbinds it while it runs.
    return handler && Handler(*handler)();
}

void MenuBar1::updateEnabled()
{
    for (QAction* action : {FilePrintHelp, FileSchedule, FileStartatLogin, FileQuit,
                            CheckforUpdateCheckNow, HelpShowHelp, HelpAbout})
        action->setEnabled(handlerFor(action->objectName()) != nullptr);
    for (QAction* step : WarmthSteps)
        step->setEnabled(m_warmthRoute && handlerFor(step->objectName()) != nullptr);
    WarmthCustom->setEnabled(m_warmthRoute && handlerFor(WarmthCustom->objectName()) != nullptr);
}

void MenuBar1::showWarmth(int kelvin, const QString& problem, bool noRoute)
{
    for (std::size_t i = 0; i < WarmthSteps.size(); ++i)
        WarmthSteps[i]->setChecked(kWarmthSteps[i] == kelvin);
    WarmthCustom->setChecked(std::find(kWarmthSteps.begin(), kWarmthSteps.end(), kelvin) ==
                             kWarmthSteps.end());
    WarmthProblem->setText(problem);
    WarmthProblem->setVisible(!problem.isEmpty());
    m_warmthRoute = !noRoute;
    updateEnabled();
}

void MenuBar1::showOn(QMainWindow& panel)
{
    m_placement.placeMenuBar(*this, panel);
}

} // namespace duskwell
