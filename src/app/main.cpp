// Entry point: picks the window system, builds the platform services and starts Duskwell.
#include "app/App.h"
#include "app/SingleInstance.h"
#include "app/identity.h"
#include "app/startup.h"
#include "core/buildinfo.h"
#include "panel/Window1.h"
#include "platform/Services.h"
#include "settings/prefs.h"
#include "ui/SingleWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    using namespace duskwell;

    if (const auto forced = forcedQtPlatform(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                                             std::getenv("QT_QPA_PLATFORM")))
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*forced));

    // Said plainly and ended with an error code, rather than left to Qt's abort.
    if (const auto problem = platform::displayProblem()) {
        std::fprintf(stderr, "Duskwell: %s. Start it from a desktop session.\n", problem->c_str());
        return EXIT_FAILURE;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duskwell"));
    QApplication::setApplicationVersion(QString::fromLatin1(build::kShortVersion));
    // The panel's close path ends the program, after saving; no other window does.
    QApplication::setQuitOnLastWindowClosed(false);
    applyApplicationIdentity();

    // A second launch would lay a second tint over the first; it shows the running panel instead.
    SingleInstance instance;
    if (const SingleInstance::Role role = instance.claim(); role != SingleInstance::Role::First)
        return role == SingleInstance::Role::Second ? EXIT_SUCCESS : EXIT_FAILURE;

    platform::Services services;
    App app(services.platform(), settingsFilePath());
    instance.setRaiseHandler([&app] { bringToFront(app.window1()); });
    // Every way the user or the session ends Duskwell (the close box, a Quit command, logging out,
    // a signal) goes through the panel's close path, which saves the settings once and quits.
    const auto closePanel = [&app] {
        if (Window1* panel = app.window1())
            panel->close();
    };
    const auto quitSignals = services.watchQuitRequests(closePanel);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, closePanel);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, closePanel);
    app.start();
    return QApplication::exec();
}
