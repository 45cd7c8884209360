// Whether a file may be loaded as the full program: what a careful loader checks before dlopen,
// which runs a file's code and maps it whole, so a wrong or cut file must be refused first.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace duskwell::front {

struct ModuleFile {
    enum class Kind {
        Missing, // nothing there: the next place may hold it
        Refused, // something there that must not be loaded; reason says why
        Sound,   // path may be loaded
    };
    Kind kind = Kind::Missing;
    std::string path;   // the file, every link resolved
    std::string reason; // for Refused, in words for the user
};

// Checks the file at place for user: it and every folder above it belong to user or root and no
// one else can change them (a folder others may write only with the sticky bit, so they cannot
// swap what is ours), it is a regular file (opened without blocking, so a FIFO cannot hang the
// launch), as long as its ELF headers say, and it carries identity in its identity section.
ModuleFile checkModuleFile(const std::string& place, std::string_view identity, uid_t user);

} // namespace duskwell::front
