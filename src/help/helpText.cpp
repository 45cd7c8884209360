// The help window's fixed text, one table of paragraphs per desktop.
#include "help/helpText.h"

#include <array>

namespace duskwell {

namespace {

// Sentences are separated by two spaces; the texts are the program's own and kept verbatim,
// capitals and all. A paragraph shared by several tables is written once, so "true everywhere"
// stays word for word.

constexpr std::string_view kControlPanel =
    "The Duskwell Control Panel lets you turn the effect on/off, select the desired tint (gray, "
    "blue, yellow and pink and My Tint [a custom tint color]) and set the tint darkness.";

// Shared by all three tables, each of which ends with this paragraph and then kCredit, so the
// closing lines read alike on every desktop.
constexpr std::string_view kSaved = "Control Panel settings are saved between sessions.";

// Every build installs the same icon (packaging/duskwell.svg), so every desktop's text describes
// that one.
constexpr std::string_view kCredit =
    "The Duskwell icon, a display showing the sun on one half and the moon on the other, was "
    "drawn for Duskwell.";

// macOS: the program's original eight paragraphs.
constexpr std::array<std::string_view, 8> kMac{
    "Users with sensitive eyes might prefer to tone down the display because it hurts their "
    "eyes.  Apple provides keyboard controls to control backlighting.  Duskwell lets you tint "
    "the entire screen.",
    "Duskwell works with one or two displays.  If you have two displays, both displays must be "
    "connected before launching Duskwell.  If you add a display when Duskwell is running, quit "
    "and relaunch Duskwell.",
    "To use Duskwell with all Desktops, drag Duskwell to the Dock and hold down the Option key "
    "while you click on the Duskwell icon in the Dock.  Choose Options > Assign to All Desktops.",
    kControlPanel,
    "Click the \"My Tint\" square If you prefer to make your own tint color.  The color window "
    "will be displayed.  Select the desired color using any of the methods (color wheel, "
    "crayons, sliders, etc.) and click on the \"OK\" button.  The color selected will be "
    "displayed in the \"My Tint\" square.  Select \"My Tint\" in the drop-down tint menu to use "
    "this color.",
    "You may drag the Control Panel out of the way and minimize the window if you wish (click on "
    "the yellow dot at the upper left corner).  The effect will continue with the Control Panel "
    "minimized as long as you do not minimize it using the File > Hide menu item.",
    kSaved,
    kCredit,
};

// What replaces the Mac's paragraphs where Qt's own windows and colour window are used: the
// window's title bar has the minimize button, and the colour window is Qt's.

constexpr std::string_view kBacklight =
    "Users with sensitive eyes might prefer to tone down the display because it hurts their "
    "eyes.  Your keyboard's brightness keys and your desktop's settings control backlighting.  "
    "Duskwell lets you tint the entire screen.";

// Used by kLinux and kOther in place of the Mac's paragraph about connecting both displays before
// launch and relaunching after adding one.
constexpr std::string_view kDisplays =
    "Duskwell tints every display, also one you plug in while Duskwell is running.";

// The Mac's colour-window paragraph with only the list of ways to pick a colour changed, to match
// Qt's colour window.
constexpr std::string_view kMyTint =
    "Click the \"My Tint\" square If you prefer to make your own tint color.  The color window "
    "will be displayed.  Select the desired color using any of the methods (basic colors, the "
    "color field, the Red, Green and Blue boxes, etc.) and click on the \"OK\" button.  The "
    "color selected will be displayed in the \"My Tint\" square.  Select \"My Tint\" in the "
    "drop-down tint menu to use this color.";

// Unlike the Mac paragraph, this one has no File > Hide caveat and points to the title bar's
// minimize button instead of the yellow dot.
constexpr std::string_view kMinimize =
    "You may drag the Control Panel out of the way and minimize the window if you wish (click on "
    "the minimize button of its title bar).  The effect will continue with the Control Panel "
    "minimized.";

// Shared by kLinux and kOther; kMac says nothing about schedules.
constexpr std::string_view kSchedule =
    "Choose File > Schedule... to have the tint come on and go off by itself, at fixed times or "
    "from sunset to sunrise, fading over the minutes you choose.";

// Only kLinux uses this paragraph, since it names the desktops and how each one is warmed. kOther
// has its own shorter warmth paragraph that names no system.
constexpr std::string_view kWarmthLinux =
    "Choose a step of the Warmth menu, or Custom... for any warmth between them, to warm the "
    "screen as the light of a lamp or a candle does: white turns warm and black stays black, "
    "beside the tint, while Duskwell is on.  Choose \"No Tint\" in the tint menu for warmth "
    "alone, with no tint over the screen.  On X11 and on sway and the other wlroots desktops "
    "Duskwell warms through the display's gamma, on GNOME through its extension.  KDE Plasma on "
    "Wayland and weston let no program change the screen's colours, and another night light "
    "that is on keeps them; the Warmth menu then says so.";

// The size in the template argument must equal the number of paragraphs listed. More initializers
// than the size fail to compile, and fewer leave default entries that helpText would still join
// with separators.
constexpr std::array<std::string_view, 12> kLinux{
    kBacklight,
    kDisplays,
    "The tint works with or without a compositing manager; without one, Duskwell tints through "
    "the display's gamma.",
    "Duskwell tints every workspace by itself.  The tint stays when you switch to another "
    "workspace; there is nothing to set up.",
    kControlPanel,
    kMyTint,
    kMinimize,
    kSchedule,
    kWarmthLinux,
    "Choose File > Start at Login to have Duskwell start each time you log in.  Duskwell also "
    "takes commands from a terminal or a keyboard shortcut; type \"duskwell --help\" in a "
    "terminal for the list.",
    kSaved,
    kCredit,
};

// Only what Qt's portable windows are known to do: nothing about workspaces, gamma or logins.
constexpr std::array<std::string_view, 10> kOther{
    kBacklight,
    kDisplays,
    kControlPanel,
    kMyTint,
    kMinimize,
    kSchedule,
    "Choose a step of the Warmth menu, or Custom... for any warmth between them, to warm the "
    "screen as the light of a lamp or a candle does, where the system lets Duskwell change the "
    "screen's colours; where it does not, the Warmth menu says so.  Choose \"No Tint\" in the "
    "tint menu for warmth alone.",
    "Duskwell also takes commands from a terminal; type \"duskwell --help\" in a terminal for "
    "the list.",
    kSaved,
    kCredit,
};

} // namespace

// The span views one of the static constexpr tables, so it stays valid for the whole run, and
// callers may keep it.
std::span<const std::string_view> helpParagraphs(platform::Desktop desktop)
{
    // Each shown enumerator has its own case and there is no default, so a compiler can flag a
    // Desktop value added later that is not handled here.
    switch (desktop) {
    case platform::Desktop::Mac:
        return kMac;
    case platform::Desktop::Linux:
        return kLinux;
    case platform::Desktop::Other:
        return kOther;
    }
    // Reached only for a value outside the three named enumerators, such as one cast from an
    // integer; it falls back to the portable text.
    return kOther;
}

// Builds a fresh string on each call by joining helpParagraphs in table order.
std::string helpText(platform::Desktop desktop)
{
    std::string text;
    for (std::string_view paragraph : helpParagraphs(desktop)) {
        // The separator goes before every paragraph but the first, so none trails the last. For
        // example, paragraphs A, B and C give "A\n\nB\n\nC", and a table of one paragraph gives
        // that paragraph alone.
        if (!text.empty())
            text += "\n\n";
        // Each paragraph is appended as written, with its own double spaces between sentences; no
        // line breaks are added inside a paragraph.
        text += paragraph;
    }
    return text;
}

} // namespace duskwell
