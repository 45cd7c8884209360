// The record of our gamma ramps kept while they are on the screen, so a later run can undo a
// crashed one.
#pragma once

#include "platform/gammaRamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// What a starting run puts back before it takes the ramps on the screen as the display's own, so
// that ramps a crashed run left are never taken for the display's and warmed a second time.
struct RampsPutBack {
    std::uint32_t crtc = 0;
    GammaRamps ramps;
    bool identity = false; // the identity, in place of found ramps that could not be trusted
    friend bool operator==(const RampsPutBack&, const RampsPutBack&) = default;
};
struct Recovery {
    std::vector<RampsPutBack> putBack;
    std::string doubt; // why the record was not taken at its word, for one line; empty if it was
};

// The ramps each CRTC of the screen shows now (those with gamma), and the record the screen holds:
// nullopt when it holds one that cannot be read. A CRTC still showing what the record says was set
// gets its found ramps back when they are plausible (isRestorable, and not the set ones), else the
// identity; one showing something else was set since by someone else and is left alone. A record
// that cannot be read, names a CRTC the screen lacks or claims to have set what it found may hide
// our ramps anywhere: then every other CRTC that shows neither the identity nor unset ramps gets
// the identity too.
Recovery recoveryFor(const std::optional<GammaRecord>& record,
                     const std::vector<std::pair<std::uint32_t, GammaRamps>>& shown);

} // namespace duskwell::platform
