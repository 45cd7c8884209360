// The program's options as Qt hands them over: the same reading as options.h, from a QStringList.
#include "app/commandLine.h"

namespace duskwell {

CommandLine parseCommandLine(const QStringList& arguments)
{
    std::vector<std::string> words;
    words.reserve(std::size_t(arguments.size()));
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    if (words.empty())
        words.emplace_back("duskwell");
    return parseArguments(words);
}

} // namespace duskwell
