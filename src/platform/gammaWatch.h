// Whose ramps a display shows: ours, its own, or another program's, judged from what is read back.
#pragma once

#include "platform/gammaRamp.h"

#include <optional>

namespace duskwell::platform {

// Whether ramps warm the picture the way a night light does: at the top entry the blue channel
// gives clearly less than the red one (a night light's 5500 K or warmer). Calibrations move the
// channels by a few hundredths at most; unset ramps stand for the identity.
bool looksWarmed(const GammaRamps& ramps);

// One display's ramps as this program knows them. Nothing tells a program that another has set a
// display's ramps, so each time the ramps are read back they are judged here: still ours, still the
// display's own, or changed by someone else since. A change while ours were on means another
// program overwrote them, which only a night light keeping its ramps does; a change while ours
// were off is the display's own new ramps (a calibration loaded, or a night light that ended
// putting back the ramps it kept) unless they are warmed. What a night light puts back when it
// ends is what it found when it started: ours or the display's own from before, both remembered,
// so neither is ever taken for the display's own later.
class GammaWatch {
public:
    // Starts with the ramps the display has now: its own, unless warmed (a night light that ran
    // before us holds them).
    void begin(GammaRamps now);
    // Judges the ramps read back now.
    void seen(const GammaRamps& now);
    // Ours were set.
    void applied(GammaRamps ramps);
    // The display's own were put back in place of ours.
    void restored() { m_ours = false; }

    // What ours compose over and what goes back in their place: the display's own, or, while
    // another program holds the display, its ramps.
    const GammaRamps& found() const { return m_found; }
    const GammaRamps& set() const { return m_set; }
    bool ours() const { return m_ours; }
    // Ours are on, or under another program's ramps, which it will give back when it ends.
    bool oursOnOrUnder() const { return m_ours || m_oursBefore.has_value(); }
    // Another program (a night light) keeps its ramps on the display.
    bool held() const { return m_held; }

private:
    GammaRamps m_found;
    GammaRamps m_set;
    bool m_ours = false;
    bool m_held = false;
    // Ours and the display's own when another program first overwrote ours: what it gives back.
    std::optional<GammaRamps> m_oursBefore, m_foundBefore;
    // Neutral ramps that once overwrote ours and were then taken for the display's own: the same
    // ones over ours again are another program's, kept.
    std::optional<GammaRamps> m_tried;
};

} // namespace duskwell::platform
