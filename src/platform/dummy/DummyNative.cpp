// A system with nothing of its own beyond Qt: Qt's windows carry the tint, no quit signals.
#include "platform/Native.h"

#include "platform/qt/WidgetOverlay.h"
#include "platform/qt/WindowMenuPlacement.h"

namespace duskwell::platform {

namespace {

class DummyNative : public Native {
public:
    Desktop desktop() const override { return Desktop::Other; }
    std::unique_ptr<OverlayWindow> makeOverlay(Screens& screens) override
    {
        return std::make_unique<WidgetOverlay>(screens);
    }
    MenuPlacement& menus() override { return m_menus; }
    std::unique_ptr<Watch> watchQuitRequests(std::function<void()>) override
    {
        return std::make_unique<Watch>();
    }

private:
    WindowMenuPlacement m_menus;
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
