// Creating the overlay over the displays, and painting the tint layer into it.
#pragma once

#include "core/state.h"
#include "platform/Platform.h"

#include <string_view>

namespace duskwell {

// Makes the overlay object, then its window over display 0 (and display 1) when there are one or
// two displays; a failed window is reported once and start-up goes on. A layer made follows the
// displays from then on: whenever they change, it covers exactly the displays there are.
void CreateWindow(Module1& module1, const platform::Platform& platform);

// Clears the overlay and fills it with the tint named by the tint menu's text at
// prefModule.Darkness / 255; an unknown name keeps the previous drawing's colour.
void draw(Module1& module1, const PrefModule& prefModule, std::string_view tintMenuText);

// The same at another darkness than the saved one: a fade draws a share of the slider's value.
void draw(Module1& module1, int darkness, std::string_view tintMenuText);

// What the switch being on shows: the overlay, drawn with the named tint at this darkness; or, for
// "No Tint", no layer at all (hidden, on every route), so only the warmth changes the screen.
void showTint(Module1& module1, int darkness, std::string_view tintMenuText);

// Puts this warmth on the screens, or none (kWarmthNeutral) while Glasses is "Off": switching
// Duskwell off gives the screens back their own colours. A fade passes the warmth of its share.
void applyWarmth(Module1& module1, const PrefModule& prefModule);
void applyWarmth(Module1& module1, int kelvin);

} // namespace duskwell
