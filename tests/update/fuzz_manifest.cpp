// Fuzz target: manifest extraction and the version and free tests over arbitrary pages.
#include "update/manifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"CurrentVersion", "Description", "Free"}) {
        const std::string value = duskwell::returnValue(page, name);
        const auto found = duskwell::elementValue(page, name);
        // The value is always a piece of the page, and only a found element has one.
        if (value.size() > page.size() || (!found && !value.empty()) || (found && *found != value))
            std::abort();
    }
    duskwell::isCurrentVersion(page, 1, 1, 0);
    duskwell::isCurrentVersion(duskwell::returnValue(page, "CurrentVersion"), 1, 1, 0);
    duskwell::isFreeUpgrade(duskwell::returnValue(page, "Free"));
    return 0;
}
