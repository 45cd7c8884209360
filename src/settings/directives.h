// The settings file's text: reading its directive lines, and the lines it is written as.
#pragma once

#include "core/directiveClass.h"
#include "core/state.h"
#include "core/text.h"

#include <string>
#include <string_view>
#include <vector>

namespace duskwell {

// Appends the directives of the file's text to `directives`, in file order. Lines may end in LF,
// CR LF or CR. "#" lines are split at their first space; "'" lines are comments; "#" lines with no
// space are skipped; any other line, an empty one included, ends the reading. Nothing is trimmed.
void extractDirectives(std::string_view text, std::vector<directiveClass>& directives);

// Sets the values whose directives occur, in order, so the last occurrence of a name wins; names
// are compared ignoring case, unknown ones are skipped. Colour components are clamped to 0..255;
// the schedule and the fade are read by parseSchedule and parseFade; a pause's end that is not
// whole seconds since 1970 is no pause, and a warmth that is not whole kelvin within
// kWarmthMin..kWarmthNeutral is neutral.
void applyDirectives(const std::vector<directiveClass>& directives, Module1& module1,
                     PrefModule& prefModule);

// The lines the settings are saved as, without line ends, in the order they are written: the five
// of every version, then "#Schedule" and "#Fade" when either differs from its default, so that
// without a schedule the file is the one older versions write (they skip names they do not know),
// "#PausedUntil" while a pause runs, and "#Warmth" and "#NightWarmth" only when not neutral.
std::vector<std::string> prefsLines(const Module1& module1, const PrefModule& prefModule);

} // namespace duskwell
