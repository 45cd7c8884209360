// The macOS additions: the application menu bar and quit signals; Qt's windows carry the tint.
#include "platform/Native.h"

#include "platform/mac/MacMenuPlacement.h"
#include "platform/posix/PosixQuitSignals.h"
#include "platform/qt/WidgetOverlay.h"

namespace duskwell::platform {

namespace {

class MacNative : public Native {
public:
    Desktop desktop() const override { return Desktop::Mac; }
    std::unique_ptr<OverlayWindow> makeOverlay(Screens& screens) override
    {
        return std::make_unique<WidgetOverlay>(screens);
    }
    MenuPlacement& menus() override { return m_menus; }
    std::unique_ptr<Watch> watchQuitRequests(std::function<void()> onQuit) override
    {
        return std::make_unique<PosixQuitSignals>(std::move(onQuit));
    }

private:
    MacMenuPlacement m_menus;
};

} // namespace

std::unique_ptr<Native> makeNative()
{
    return std::make_unique<MacNative>();
}

std::optional<std::string> displayProblem()
{
    return std::nullopt; // Qt always has a display where there is no X11
}

} // namespace duskwell::platform
