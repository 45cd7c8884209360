// A system with nothing of its own beyond Qt: Qt's windows carry the tint, no quit signals.
#include "platform/Native.h"

#include "platform/dummy/NoAutostart.h"
#include "platform/dummy/InertGamma.h"
#include "platform/qt/WidgetOverlay.h"
#include "platform/qt/WindowMenuPlacement.h"

namespace duskwell::platform {

namespace {

class DummyNative : public Native {
public:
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
    std::unique_ptr<Watch> watchQuitRequests(std::function<void()>) override
    {
        return std::make_unique<Watch>();
    }

private:
    WindowMenuPlacement m_menus;
    NoAutostart m_autostart;
};

} // namespace

std::unique_ptr<Native> makeNative()
{
    return std::make_unique<DummyNative>();
}

std::optional<std::string> displayProblem()
{
    return std::nullopt;
}

} // namespace duskwell::platform
