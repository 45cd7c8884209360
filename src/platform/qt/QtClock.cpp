// The local date and time in the user's short formats, from Qt's system locale.
#include "platform/qt/QtClock.h"

#include <QDateTime>
#include <QLocale>

namespace duskwell::platform {

LocalDate QtClock::now() const
{
    const QDateTime moment = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return {locale.toString(moment.time(), QLocale::ShortFormat).toStdString(),
            locale.toString(moment.date(), QLocale::ShortFormat).toStdString()};
}

std::int64_t QtClock::msSinceEpoch() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace duskwell::platform
