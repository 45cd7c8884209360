// Whose ramps a display shows: ours, its own, or another program's, judged from what is read back.
#include "platform/gammaWatch.h"

#include <utility>

namespace duskwell::platform {

namespace {

// Blue under red by more than this at the top entry: 5500 K gives about 0.87 of red, while a
// calibration towards D65 moves a channel by a few hundredths.
constexpr double kWarmedBlue = 0.92;

} // namespace

bool looksWarmed(const GammaRamps& ramps)
{
    if (ramps.size() < 2 || ramps.blue.size() != ramps.size() || isUnsetRamp(ramps.red))
        return false;
    const double red = ramps.red.back();
    const double blue = ramps.blue.back();
    return red > 0 && blue < kWarmedBlue * red;
}

void GammaWatch::begin(GammaRamps now)
{
    m_held = looksWarmed(now);
    m_found = std::move(now);
    m_set = {};
    m_ours = false;
    m_oursBefore.reset();
    m_foundBefore.reset();
    m_tried.reset();
}

void GammaWatch::seen(const GammaRamps& now)
{
    if (m_ours ? now == m_set : now == m_found)
        return; // nobody else has set them since we last looked

    // Someone else set them. A night light that ends puts back what it found when it started.
    if (m_oursBefore && now == *m_oursBefore) {
        m_set = now;
        m_found = *m_foundBefore;
        m_ours = true;
        m_held = false;
        m_oursBefore.reset();
        m_foundBefore.reset();
        return;
    }
    if (m_foundBefore && now == *m_foundBefore) {
        m_found = now;
        m_ours = false;
        m_held = false;
        m_oursBefore.reset();
        m_foundBefore.reset();
        return;
    }

    const bool overwroteOurs = m_ours;
    if (overwroteOurs && !m_held) {
        m_oursBefore = m_set;
        m_foundBefore = m_found;
    }
    m_ours = false;
    m_found = now;
    if (looksWarmed(now)) {
        m_held = true;
        return;
    }
    if (overwroteOurs) {
        // Neutral ramps over ours: a calibration loaded once, or a night light keeping neutral
        // ones by day. Taken for the display's own once; if the same come over ours again, they
        // are kept there by another program.
        m_held = m_tried && *m_tried == now;
        m_tried = now;
        return;
    }
    // Neutral ramps while ours were off: the display's own now.
    m_held = false;
}

void GammaWatch::applied(GammaRamps ramps)
{
    m_set = std::move(ramps);
    m_ours = true;
}

} // namespace duskwell::platform
