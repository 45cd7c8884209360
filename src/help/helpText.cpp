// The help window's fixed text.
#include "help/helpText.h"

namespace duskwell {

// Sentences are separated by two spaces; the texts are the program's own and kept verbatim,
// capitals and all.
const std::array<std::string_view, kHelpParagraphCount>& helpParagraphs()
{
    static constexpr std::array<std::string_view, kHelpParagraphCount> paragraphs{
        "Users with sensitive eyes might prefer to tone down the display because it hurts their "
        "eyes.  Apple provides keyboard controls to control backlighting.  Duskwell lets you tint "
        "the entire screen.",
        "Duskwell works with one or two displays.  If you have two displays, both displays must "
        "be connected before launching Duskwell.  If you add a display when Duskwell is running, "
        "quit and relaunch Duskwell.",
        "To use Duskwell with all Desktops, drag Duskwell to the Dock and hold down the Option "
        "key while you click on the Duskwell icon in the Dock.  Choose Options > Assign to All "
        "Desktops.",
        "The Duskwell Control Panel lets you turn the effect on/off, select the desired tint "
        "(gray, blue, yellow and pink and My Tint [a custom tint color]) and set the tint "
        "darkness.",
        "Click the \"My Tint\" square If you prefer to make your own tint color.  The color "
        "window will be displayed.  Select the desired color using any of the methods (color "
        "wheel, crayons, sliders, etc.) and click on the \"OK\" button.  The color selected will "
        "be displayed in the \"My Tint\" square.  Select \"My Tint\" in the drop-down tint menu "
        "to use this color.",
        "You may drag the Control Panel out of the way and minimize the window if you wish "
        "(click on the yellow dot at the upper left corner).  The effect will continue with the "
        "Control Panel minimized as long as you do not minimize it using the File > Hide menu "
        "item.",
        "Control Panel settings are saved between sessions.",
        "The Duskwell icon, a setting sun behind tinted glass, was drawn for Duskwell and is "
        "used with the artist's permission.",
    };
    return paragraphs;
}

std::string helpText()
{
    std::string text;
    for (std::string_view paragraph : helpParagraphs()) {
        if (!text.empty())
            text += "\n\n";
        text += paragraph;
    }
    return text;
}

} // namespace duskwell
