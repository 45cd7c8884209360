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
    if (isSet(qtQpaPlatform) || !isSet(waylandDisplay))
        return std::nullopt;
    // X (XWayland) stays as a second choice, for a Qt without its Wayland plug-in.
    return isSet(display) ? "wayland;xcb" : "wayland";
    return std::nullopt;
}

std::optional<std::string> qtLoggingRules(const char* userRules)
{
    if (isSet(userRules))
        return std::nullopt;
    return "qt.*.debug=false\nqt.*.info=false\nqt.*.warning=false";
}

} // namespace duskwell
