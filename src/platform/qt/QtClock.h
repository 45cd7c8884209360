// The local date and time in the user's short formats, from Qt's system locale.
#pragma once

#include "platform/Clock.h"

namespace duskwell::platform {

class QtClock : public Clock {
public:
    LocalDate now() const override;
    std::int64_t msSinceEpoch() const override;
    std::int64_t steadyMs() const override;
};

} // namespace duskwell::platform
