// A system with nothing of its own beyond Qt: Qt's windows carry the tint, Qt names the
// configuration folder, no quit signals.
#include "platform/DisplayClaim.h"
#include "platform/Native.h"

#include "platform/dummy/InertGamma.h"
#include "platform/dummy/NoAutostart.h"
#include "platform/dummy/NoLocationService.h"
#include "platform/qt/WidgetOverlay.h"
#include "platform/qt/WindowMenuPlacement.h"

#include <QFile>
#include <QStandardPaths>

namespace duskwell::platform {

namespace {

class DummyNative : public Native {
public:
    Desktop desktop() const override { return Desktop::Other; }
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
    std::unique_ptr<Watch> watchQuitRequests(std::function<void()>) override
    {
        return std::make_unique<Watch>();
    }

private:
    WindowMenuPlacement m_menus;
    NoAutostart m_autostart;
    NoLocationService m_location;
};

} // namespace

std::unique_ptr<Native> makeNative()
{
    return std::make_unique<DummyNative>();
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
    return std::nullopt;
}

// Where Qt says this system keeps configuration files.
std::optional<std::string> configFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return std::nullopt;
    return QFile::encodeName(folder).toStdString();
}

// Where Qt says this system keeps the files of a session.
std::optional<std::string> runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return std::nullopt;
    return QFile::encodeName(folder).toStdString();
}

} // namespace duskwell::platform
