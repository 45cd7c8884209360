// The record of our gamma ramps kept while they are on the screen, so a later run can undo a
// crashed one.
#pragma once

#include "platform/gammaRamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duskwell::platform {

// One CRTC: the ramps it had before we touched it, and the ramps we put on it.
struct CrtcRecord {
    std::uint32_t crtc = 0;
    GammaRamps found;
    GammaRamps set;
    friend bool operator==(const CrtcRecord&, const CrtcRecord&) = default;
};

// The record of one X screen.
struct GammaRecord {
    std::vector<CrtcRecord> crtcs;
    friend bool operator==(const GammaRecord&, const GammaRecord&) = default;
};

// Text form: a header line, then per CRTC a "crtc ID SIZE" line and six lines (found red, green,
// blue, set red, green, blue) of SIZE four-digit hexadecimal values each. A CRTC whose six ramps
// do not share one size of 1 to 65535 entries cannot be read back and is left out.
std::string writeGammaRecord(const GammaRecord& record);

// Every text gives a result: anything but a complete, well-formed record gives none, so a record
// cut short by a crash is never acted on.
std::optional<GammaRecord> readGammaRecord(std::string_view text);

} // namespace duskwell::platform
