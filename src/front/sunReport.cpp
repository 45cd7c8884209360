// `duskwell --sun` without Qt: the saved schedule, the system's zone and the local clock.
#include "front/sunReport.h"

#include "command/sunReport.h"
#include "platform/posix/PosixTimeZone.h"
#include "platform/posix/accountHome.h"
#include "platform/xdg/configFolder.h"
#include "schedule/zonePlace.h"
#include "settings/directives.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace duskwell::front {

namespace {

// A settings file is a few hundred bytes; what lies past this is no part of one.
constexpr std::size_t kLongestSettings = 1024 * 1024;

std::optional<std::string> environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The schedule the settings file holds, by the same rules as the running Duskwell reads it; the
// default when there is no file.
Schedule savedSchedule()
{
    const auto folder = platform::xdgConfigFolder(
        {environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"), platform::accountHome()});
    if (!folder)
        return {};
    std::ifstream file(*folder + "/duskwell.txt", std::ios::binary);
    if (!file)
        return {};
    std::string text;
    std::istreambuf_iterator<char> in(file), end;
    for (; in != end && text.size() < kLongestSettings; ++in)
        text.push_back(*in);
    std::vector<directiveClass> directives;
    extractDirectives(text, directives);
    Module1 module1;
    PrefModule prefModule;
    applyDirectives(directives, module1, prefModule);
    return prefModule.schedule;
}

} // namespace

LaunchOutcome sunReport()
{
    const platform::PosixTimeZone zone;
    const std::string zoneName = zoneNameOf(systemZoneClues());
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    return sunOutcome(locationWithoutService(savedSchedule(), zoneName), zone, now);
}

} // namespace duskwell::front
