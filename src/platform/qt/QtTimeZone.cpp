// The system's time zone, through Qt's time zone database.
#include "platform/qt/QtTimeZone.h"

#include <QDateTime>

namespace duskwell::platform {

QtTimeZone::QtTimeZone()
{
    reload();
}

int QtTimeZone::utcOffsetSeconds(std::int64_t utcSeconds) const
{
    // A zone Qt cannot read reports no offset: the schedule then runs on UTC.
    return m_zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc()));
}

void QtTimeZone::reload()
{
    m_zone = QTimeZone::systemTimeZone();
}

} // namespace duskwell::platform
