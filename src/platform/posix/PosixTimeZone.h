// The system's time zone through the C library, for the command front, which has no Qt.
#pragma once

#include "platform/TimeZone.h"

namespace duskwell::platform {

class PosixTimeZone : public TimeZone {
public:
    PosixTimeZone();
    int utcOffsetSeconds(std::int64_t utcSeconds) const override;
    void reload() override;
};

} // namespace duskwell::platform
