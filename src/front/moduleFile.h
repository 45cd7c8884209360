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
        Sound,   // the open file may be loaded: see loadName
    };
    ModuleFile() = default;
    ModuleFile(ModuleFile&& other) noexcept;
    ModuleFile& operator=(ModuleFile&& other) noexcept;
    ~ModuleFile();

    // The name that loads exactly the file that was checked, whatever has since been renamed over
    // path: the open file itself, through /proc. Only for Sound.
    std::string loadName() const;

    Kind kind = Kind::Missing;
    std::string path;   // the file, every link resolved
    std::string reason; // for Refused, in words for the user
    int fd = -1;        // for Sound: the file checked, open for reading, closed with this
};

// Checks the file at place for user: it and every folder above it belong to user or root and no
// one else can change them (a folder others may write only with the sticky bit, so they cannot
// swap what is ours; the group may write only when it is the user's own private group), it is a
// regular file (opened without blocking, so a FIFO cannot hang the launch), as long as its ELF
// headers say, and it carries identity in its identity section. Every check of the file itself is
// made on the one open file a Sound result keeps.
ModuleFile checkModuleFile(const std::string& place, std::string_view identity, uid_t user);

// Whether gid is user's own private group, as many systems make one for each user (so that a
// umask of 002 shares nothing): it bears the user's name and no other user belongs to it, neither
// as a listed member nor by having it as their primary group.
bool isPrivateGroup(gid_t gid, uid_t user);

} // namespace duskwell::front
