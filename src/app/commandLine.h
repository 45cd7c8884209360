// The program's options as Qt hands them over: the same reading as options.h, from a QStringList.
#pragma once

#include "command/options.h"

#include <QStringList>

namespace duskwell {

// arguments[0] is the program, as in QCoreApplication::arguments(); each is read as UTF-8 text.
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace duskwell
