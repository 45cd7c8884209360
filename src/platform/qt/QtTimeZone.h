// The system's time zone, through Qt's time zone database.
#pragma once

#include "platform/TimeZone.h"

#include <QTimeZone>

namespace duskwell::platform {

class QtTimeZone : public TimeZone {
public:
    QtTimeZone();
    int utcOffsetSeconds(std::int64_t utcSeconds) const override;
    void reload() override;
    std::string name() const override;

private:
    // Kept between reloads: asking Qt for the system's zone reads the zone's name from the system
    // each time, and a schedule asks for many offsets at once.
    QTimeZone m_zone;
};

} // namespace duskwell::platform
