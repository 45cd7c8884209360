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

// A settings file's bytes as the reader above needs them, gathered chunk by chunk while the file
// is read, so that no line's length can cut the lines after it off. A line is kept whole up to
// kMaxLineBytes; a longer one is kept as its first byte only, which is what decides whether the
// reading goes on: an overlong comment stays a comment and an overlong directive, never one the
// program writes, is skipped. Gathering stops where the reader would stop (an empty line, a line
// that is neither directive nor comment), so what follows the directives is never read.
class SettingsText {
public:
    static constexpr std::size_t kMaxLineBytes = 4096;
    // Beyond these the file is no settings file of Duskwell's (it writes about a hundred bytes):
    // more lines to keep than this, or more bytes to read before the directives end.
    static constexpr std::size_t kMaxKeptBytes = std::size_t(1) << 20;
    static constexpr std::size_t kMaxReadBytes = std::size_t(64) << 20;

    // Takes the file's next bytes; false once no more are needed.
    bool add(std::string_view bytes);
    // True when the file went past one of the limits above: it should be neither read nor replaced.
    bool tooLarge() const { return m_tooLarge; }
    // The lines for extractDirectives.
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    std::size_t m_read = 0;
    std::size_t m_lineStart = 0;
    std::size_t m_lineLength = 0;
    bool m_afterCr = false;
    bool m_done = false;
    bool m_tooLarge = false;
};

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
