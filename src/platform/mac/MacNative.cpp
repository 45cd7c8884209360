// The macOS additions: the application menu bar, quit signals and Qt's configuration folder;
// Qt's windows carry the tint.
#include "platform/DisplayClaim.h"
#include "platform/Native.h"

#include "platform/dummy/InertGamma.h"
#include "platform/dummy/NoAutostart.h"
#include "platform/dummy/NoLocationService.h"
#include "platform/mac/MacMenuPlacement.h"
#include "platform/posix/PosixQuitSignals.h"
#include "platform/posix/runtimeFolder.h"
#include "platform/qt/WidgetOverlay.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>
#include <unistd.h>

namespace duskwell::platform {

namespace {

class MacNative : public Native {
public:
    Desktop desktop() const override { return Desktop::Mac; }
    std::unique_ptr<OverlayWindow> makeOverlay(Screens& screens) override
    {
        return std::make_unique<WidgetOverlay>(screens);
    }
    std::unique_ptr<DisplayGamma> makeGamma(Screens&) override
    {
        return std::make_unique<InertGamma>();
    }
    MenuPlacement& menus() override { return m_menus; }
    Autostart& autostart() override { return m_autostart; }
    LocationService& location() override { return m_location; }
    std::unique_ptr<Watch> watchQuitRequests(std::function<void()> onQuit) override
    {
        return std::make_unique<PosixQuitSignals>(std::move(onQuit));
    }

private:
    MacMenuPlacement m_menus;
    NoAutostart m_autostart;
    NoLocationService m_location;
};

} // namespace

std::unique_ptr<Native> makeNative()
{
    return std::make_unique<MacNative>();
}

std::unique_ptr<DisplayClaim> makeDisplayClaim()
{
    return std::make_unique<NoDisplayClaim>();
}

std::optional<std::string> settleWaylandSession()
{
    return std::nullopt; // no Wayland sessions here
}

std::optional<std::string> displayProblem()
{
    return std::nullopt; // Qt always has a display where there is no X11
}

// Where Qt says this system keeps configuration files (~/Library/Preferences on macOS).
std::optional<std::string> configFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return std::nullopt;
    return QFile::encodeName(folder).toStdString();
}

// Read here rather than through Qt, which falls back to the filesystem root when the folder it
// would use without XDG_RUNTIME_DIR was made by another user.
std::optional<std::string> runtimeFolder()
{
    return privateRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"),
                                QFile::encodeName(QDir::tempPath()).toStdString(), ::getuid());
}

} // namespace duskwell::platform
