// Fuzz target: any bytes as a gamma crash record, through the reader and back through the writer.
#include "platform/gammaRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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
