// Fuzz target: any bytes as a gamma crash record, through the reader and back through the writer.
#include "platform/gammaRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

using namespace duskwell::platform;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = readGammaRecord(text);

    // Whatever the record, a start puts back only plausible found ramps or the identity, once per
    // CRTC, and only on CRTCs the screen has: the ones it names, showing what it says was set,
    // and one it does not name, showing a dim ramp a crashed run could have left.
    std::vector<std::pair<std::uint32_t, GammaRamps>> shown;
    for (const CrtcRecord& crtc : record ? record->crtcs : std::vector<CrtcRecord>{})
        shown.emplace_back(crtc.crtc, crtc.set);
    shown.emplace_back(0xFFFFFFFFu, GammaRamps{{0, 600}, {0, 600}, {0, 600}});
    const Recovery recovery = recoveryFor(record, shown);
    for (std::size_t i = 0; i < recovery.putBack.size(); ++i) {
        const RampsPutBack& put = recovery.putBack[i];
        require(put.identity ? put.ramps == identityRamps(put.ramps.size())
                             : isRestorable(put.ramps));
        for (std::size_t j = 0; j < i; ++j)
            require(recovery.putBack[j].crtc != put.crtc);
    }
    if (!record)
        return 0;
    // Only ramps that could be sent back are ever acted on: six of one size, 1 to 65535 entries.
    for (const CrtcRecord& crtc : record->crtcs) {
        const std::size_t n = crtc.found.red.size();
        require(n >= 1 && n <= 65535);
        require(crtc.found.green.size() == n && crtc.found.blue.size() == n);
        require(crtc.set.red.size() == n && crtc.set.green.size() == n &&
                crtc.set.blue.size() == n);
    }
    // What was accepted is written and read back unchanged.
    require(readGammaRecord(writeGammaRecord(*record)) == record);
    return 0;
}
