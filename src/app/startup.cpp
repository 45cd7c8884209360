// Decisions made before the application object exists.
#include "app/startup.h"

namespace duskwell {

namespace {

bool isSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

} // namespace

std::optional<std::string> forcedQtPlatform(const char* waylandDisplay, const char* display,
                                            const char* qtQpaPlatform)
{
    if (isSet(waylandDisplay) && isSet(display) && !isSet(qtQpaPlatform))
        return "xcb";
    return std::nullopt;
}

} // namespace duskwell
