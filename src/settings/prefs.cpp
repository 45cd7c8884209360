// Loading the settings values at start-up and saving them when the panel closes.
#include "settings/prefs.h"

namespace duskwell {

void setDefaultPrefs(Module1& module1, PrefModule& prefModule)
{
    prefModule.Window1Top = 70;
    prefModule.Window1Left = 10;
    prefModule.MyTint = "Gray";
    prefModule.Darkness = 85;
    prefModule.Glasses = "On";
    module1.c1 = RGB(125, 125, 93);
}

void loadPrefs(Module1& module1, PrefModule& prefModule) { setDefaultPrefs(module1, prefModule); }

} // namespace duskwell
