// The system's time zone through the C library, for the command front, which has no Qt.
#include "platform/posix/PosixTimeZone.h"

#include <ctime>

namespace duskwell::platform {

PosixTimeZone::PosixTimeZone()
{
    reload();
}

int PosixTimeZone::utcOffsetSeconds(std::int64_t utcSeconds) const
{
    const std::time_t at = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    // An instant the C library cannot place reports no offset: the times are then UTC.
    if (!::localtime_r(&at, &local))
        return 0;
    return static_cast<int>(local.tm_gmtoff);
}

void PosixTimeZone::reload()
{
    ::tzset();
}

} // namespace duskwell::platform
