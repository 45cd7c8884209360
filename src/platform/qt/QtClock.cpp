// The local date and time in the user's short formats, from Qt's system locale.
#include "platform/qt/QtClock.h"

#include <QDateTime>
#include <QLocale>

#include <chrono>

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

std::int64_t QtClock::steadyMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace duskwell::platform
