// The session name that keeps one Duskwell per user and display.
#include "command/instanceKey.h"

namespace duskwell {

namespace {

// A socket's path must fit in about 100 bytes; a display value is short, but it comes from the
// environment.
constexpr std::size_t kMaxKeyLength = 48;

bool isSafeInFileName(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

} // namespace

std::string instanceKey(std::string_view platformName, std::string_view display)
{
    std::string_view place = display;
    if (platformName == "xcb") {
        // host:display.screen; the screens of one display share one desktop session.
        const std::size_t colon = place.rfind(':');
        const std::size_t dot =
            colon == std::string_view::npos ? std::string_view::npos : place.find('.', colon);
        if (dot != std::string_view::npos)
            place = place.substr(0, dot);
    }
    std::string key =
        (std::string(platformName) + '-' + std::string(place)).substr(0, kMaxKeyLength);
    for (char& c : key) {
        if (!isSafeInFileName(c))
            c = '_';
    }
    return key;
}

std::string instanceSocketPath(const std::string& folder, std::string_view key)
{
    return folder + "/duskwell-" + std::string(key) + ".socket";
}

} // namespace duskwell
