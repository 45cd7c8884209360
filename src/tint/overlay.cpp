// Creating the overlay over the displays, and painting the tint layer into it.
#include "tint/overlay.h"

#include "platform/Dialogs.h"
#include "platform/OverlayWindow.h"
#include "platform/Screens.h"
#include "tint/TintOutput.h"
#include "tint/geometry.h"
#include "tint/tint.h"

#include <memory>

namespace duskwell {

void CreateWindow(Module1& module1, const platform::Platform& platform)
{
    // The layer where it can show, display gamma where it cannot.
    module1.w = std::make_unique<TintOutput>(platform.makeOverlay(), platform.makeGamma(),
                                             platform.dialogs);

    std::vector<DisplayMeasure> measures;
    for (const platform::Display& d : platform.screens.displays())
        measures.push_back({d.left, d.top, d.availableWidth, d.availableHeight});

    const auto bounds =
        requestedOverlayBounds(measures, module1.UserScreenWidth, module1.UserScreenHeight);
    if (!bounds)
        return; // no display: no tint layer, and no message

    if (module1.w->Create(bounds->left, bounds->top, bounds->width, bounds->height) != 0) {
        platform.dialogs.message("Can't create overlay window!");
        return;
    }
    // The bounds above are reckoned once, at launch. Displays plugged in or removed later are
    // followed: the layer then covers exactly the displays there are.
    platform.screens.onChange([overlay = std::weak_ptr(module1.w)] {
        if (const auto w = overlay.lock())
            w->coverDisplays();
    });
}

void draw(Module1& module1, const PrefModule& prefModule, std::string_view tintMenuText)
{
    draw(module1, prefModule.Darkness, tintMenuText);
}

void draw(Module1& module1, int darkness, std::string_view tintMenuText)
{
    platform::OverlayWindow& w = *module1.w;
    const platform::OverlayRect rect =
        platform::MakeRect(0, 0, static_cast<double>(w.Width()), static_cast<double>(w.Height()));

    if (const auto colour = tintColor(tintMenuText, module1.c1))
        module1.c = *colour;

    const FillColor fill = fillColor(module1.c, darkness);
    w.ClearRect(rect);
    w.SetRGBFillColor(fill.red, fill.green, fill.blue, fill.alpha);
    w.FillRect(rect);
    w.Flush();
}

void showTint(Module1& module1, int darkness, std::string_view tintMenuText)
{
    if (isNoTint(tintMenuText)) {
        // Hidden rather than drawn clear: a clear layer would still be a window over every
        // display (and on the ramps, a tint of alpha 0); hidden, the ramps carry warmth alone.
        module1.w->Hide();
        return;
    }
    module1.w->Show();
    draw(module1, darkness, tintMenuText);
}

void applyWarmth(Module1& module1, const PrefModule& prefModule)
{
    applyWarmth(module1, prefModule.Glasses == "On" ? prefModule.warmth : kWarmthNeutral);
}

void applyWarmth(Module1& module1, int kelvin)
{
    if (module1.w)
        module1.w->setWarmth(warmthGain(kelvin));
}

} // namespace duskwell
