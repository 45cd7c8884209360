// The full program: reads the command line, picks the window system, builds the platform services
// and starts Duskwell, or hands the command to the Duskwell already running.
#include "app/App.h"
#include "app/SingleInstance.h"
#include "app/identity.h"
#include "app/startup.h"
#include "command/launch.h"
#include "command/options.h"
#include "command/sunReport.h"
#include "core/buildinfo.h"
#include "panel/Window1.h"
#include "platform/Services.h"
#include "settings/prefs.h"
#include "ui/SingleWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>

using namespace duskwell;

namespace {

// The system's zone for --sun, where the full program itself reads the command line (the small
// command answers --sun where there is one).
class SystemZone : public platform::TimeZone {
public:
    int utcOffsetSeconds(std::int64_t utcSeconds) const override
    {
        return m_zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc()));
    }
    void reload() override { m_zone = QTimeZone::systemTimeZone(); }
    std::string name() const override { return m_zone.id().toStdString(); }

private:
    QTimeZone m_zone = QTimeZone::systemTimeZone();
};

LaunchOutcome sunReport()
{
    Module1 module1;
    PrefModule prefModule;
    loadPrefs(settingsFilePath(platform::configFolder()), module1, prefModule);
    const SystemZone zone;
    return sunOutcome(locationWithoutService(prefModule.schedule, zone.name()), zone,
                      QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// Called by the duskwell command (or a plain main) with the process's own arguments.
extern "C" __attribute__((visibility("default"))) int duskwellRun(int argc, char* argv[])
{
    // Before anything needs a display, so that help and usage errors work anywhere.
    const CommandLine commandLine = parseCommandLine(argc, argv);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(commandLine.text.c_str(), stdout);
        return kExitDone;
    case CommandLine::Action::BadUsage:
        std::fputs(commandLine.text.c_str(), stderr);
        return kExitBadUsage;
    case CommandLine::Action::Sun:
        return finish(sunReport());
    case CommandLine::Action::Run:
        break;
    }
    const Command& command = commandLine.command;

    // Said plainly and ended with an error code, rather than a tint laid on XWayland.
    if (const auto problem = platform::settleWaylandSession()) {
        std::fprintf(stderr, "duskwell: %s\n", problem->c_str());
        return kExitFailed;
    }
    if (const auto forced = forcedQtPlatform(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                                             std::getenv("QT_QPA_PLATFORM")))
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*forced));

    // Said plainly and ended with an error code, rather than left to Qt's abort or a tint that
    // cannot be laid.
    if (const auto problem = platform::displayProblem()) {
        std::fprintf(stderr, "duskwell: %s\n", problem->c_str());
        return kExitFailed;
    }

    if (const auto rules = qtLoggingRules(std::getenv("QT_LOGGING_RULES")))
        QLoggingCategory::setFilterRules(QString::fromStdString(*rules));

    // Qt's own options (-platform, -display...) were refused above: argv holds only ours.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duskwell"));
    QApplication::setApplicationVersion(QString::fromLatin1(build::kShortVersion));
    // The panel's close path ends the program, after saving; no other window does.
    QApplication::setQuitOnLastWindowClosed(false);
    applyApplicationIdentity();

    // A second launch would lay a second tint over the first: a plain one shows the running panel
    // instead, one with options hands them over.
    const InstanceRequest request = instanceRequest(command);
    const auto displayClaim = platform::makeDisplayClaim();
    SingleInstance instance(*displayClaim);
    // A question about the running Duskwell never starts one.
    if (command.status) {
        switch (instance.ask(request)) {
        case SingleInstance::Role::Absent:
            return finish(absentOutcome());
        case SingleInstance::Role::Unanswered:
            return finish(unansweredOutcome(command));
        case SingleInstance::Role::First:
        case SingleInstance::Role::Second:
            return finish(replyOutcome(instance.reply()));
        }
    }
    switch (instance.claim(request)) {
    case SingleInstance::Role::First:
        break;
    case SingleInstance::Role::Second:
        return finish(replyOutcome(instance.reply()));
    case SingleInstance::Role::Unanswered:
    case SingleInstance::Role::Absent:
        return finish(unansweredOutcome(command));
    }

    platform::Services services;
    App app(services.platform(), settingsFilePath(platform::configFolder()));
    instance.setRequestHandler([&app](const InstanceRequest& r) { return app.answer(r); });
    // Every way the user or the session ends Duskwell (the close box, a Quit command, logging out,
    // a signal) goes through the panel's close path, which saves the settings once and quits.
    const auto closePanel = [&app] {
        if (Window1* panel = app.window1())
            panel->close();
    };
    QObject::connect(&application, &QGuiApplication::commitDataRequest, closePanel);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, closePanel);
    app.start(command);
    // Watched only once the panel exists: until then a quit signal keeps its default effect and
    // ends the program at once, wherever start-up is, with nothing chosen yet to save.
    const auto quitSignals = services.watchQuitRequests(closePanel);
    // Started with options: the others apply as they would to a Duskwell already running.
    Command rest = command;
    rest.switchTo = SwitchChange::Keep;
    rest.pauseMinutes.reset();
    app.applyCommand(rest);
    return QApplication::exec();
}
