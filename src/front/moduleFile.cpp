// Whether a file may be loaded as the full program.
#include "front/moduleFile.h"

#include "core/moduleIdentity.h"

#include <fcntl.h>
#include <grp.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace duskwell::front {

namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

// Whether [offset, offset + length) lies within a file of size bytes, without overflowing.
bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    return offset <= size && length <= size - offset;
}

std::string ownership(const struct stat& status, uid_t user, bool folder)
{
    if (status.st_uid != user && status.st_uid != 0)
        return "it belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    // A user with a umask of 002 makes everything writable by their group: harmless where that
    // group is theirs alone.
    const bool othersWrite =
        (status.st_mode & S_IWOTH) != 0 ||
        ((status.st_mode & S_IWGRP) != 0 && !isPrivateGroup(status.st_gid, user));
    // In a sticky folder others may add files but never replace ours, which is checked below it.
    if (othersWrite && !(folder && (status.st_mode & S_ISVTX)))
        return "others can write to it";
    return {};
}

// The first folder above file (up to the root) that someone other than user or root could change.
std::optional<std::string> unsafeFolder(const std::string& file, uid_t user, std::string& reason)
{
    std::string folder = file;
    while (folder.size() > 1) {
        const std::size_t slash = folder.rfind('/');
        folder.erase(slash == 0 ? 1 : slash);
        struct stat status {};
        if (::lstat(folder.c_str(), &status) != 0) {
            reason = std::strerror(errno);
            return folder;
        }
        reason = ownership(status, user, true);
        if (!reason.empty())
            return folder;
    }
    return std::nullopt;
}

bool readAt(int fd, void* into, std::size_t length, std::uint64_t offset)
{
    return ::pread(fd, into, length, off_t(offset)) == ssize_t(length);
}

// Why the open ELF file of size bytes cannot be the full program this command was built with, or
// empty. Reads only its headers and its identity section; maps nothing.
std::string elfProblem(int fd, std::uint64_t size, std::string_view identity)
{
    Header header{};
    if (size < sizeof header || !readAt(fd, &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "it is not a shared library";
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_type != ET_DYN || header.e_phentsize != sizeof(ProgramHeader) ||
        header.e_shentsize != sizeof(SectionHeader))
        return "it is not a shared library for this system";

    const std::string cut = "it is cut short (" + std::to_string(size) + " bytes)";
    if (!within(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(ProgramHeader), size))
        return cut;
    std::vector<ProgramHeader> programs(header.e_phnum);
    if (!programs.empty() &&
        !readAt(fd, programs.data(), programs.size() * sizeof(ProgramHeader), header.e_phoff))
        return cut;
    for (const ProgramHeader& program : programs)
        if (!within(program.p_offset, program.p_filesz, size))
            return cut;

    if (!within(header.e_shoff, std::uint64_t(header.e_shnum) * sizeof(SectionHeader), size) ||
        header.e_shstrndx >= header.e_shnum)
        return cut;
    std::vector<SectionHeader> sections(header.e_shnum);
    if (!readAt(fd, sections.data(), sections.size() * sizeof(SectionHeader), header.e_shoff))
        return cut;
    for (const SectionHeader& section : sections)
        if (section.sh_type != SHT_NOBITS && !within(section.sh_offset, section.sh_size, size))
            return cut;

    const SectionHeader& names = sections[header.e_shstrndx];
    const std::string_view wanted = build::kModuleIdentitySection;
    for (const SectionHeader& section : sections) {
        std::vector<char> name(wanted.size() + 1);
        if (section.sh_name >= names.sh_size ||
            !readAt(fd, name.data(),
                    std::min<std::uint64_t>(name.size(), names.sh_size - section.sh_name),
                    names.sh_offset + section.sh_name) ||
            std::string_view(name.data(), wanted.size()) != wanted || name.back() != '\0')
            continue;
        // The identity with its terminating zero, exactly.
        std::vector<char> carried(identity.size() + 1);
        if (section.sh_size != carried.size() ||
            !readAt(fd, carried.data(), carried.size(), section.sh_offset) ||
            std::string_view(carried.data(), identity.size()) != identity || carried.back() != '\0')
            return "it was made by another build of Duskwell";
        return {};
    }
    return "it carries no Duskwell build identity";
}

} // namespace

ModuleFile checkModuleFile(const std::string& place, std::string_view identity, uid_t user)
{
    ModuleFile file;
    char resolved[PATH_MAX];
    if (::realpath(place.c_str(), resolved) == nullptr) {
        file.path = place;
        if (errno == ENOENT || errno == ENOTDIR)
            return file;
        file.kind = ModuleFile::Kind::Refused;
        file.reason = std::strerror(errno);
        return file;
    }
    file.path = resolved;
    file.kind = ModuleFile::Kind::Refused;

    std::string why;
    if (const auto folder = unsafeFolder(file.path, user, why)) {
        file.reason = "its folder " + *folder + " cannot be trusted: " + why;
        return file;
    }
    struct stat named {};
    if (::lstat(file.path.c_str(), &named) != 0) {
        file.reason = std::strerror(errno);
        return file;
    }
    // Checked before opening: opening a device can act on it, and a FIFO would wait for a writer.
    if (!S_ISREG(named.st_mode)) {
        file.reason = "it is not a regular file";
        return file;
    }
    const int fd =
        ::open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.reason = std::strerror(errno);
        return file;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
        ::close(fd);
        file.reason = "it changed while it was checked";
        return file;
    }
    file.reason = ownership(opened, user, false);
    if (file.reason.empty())
        file.reason = elfProblem(fd, std::uint64_t(opened.st_size), identity);
    if (!file.reason.empty()) {
        ::close(fd);
        return file;
    }
    // Kept open: what is loaded is this file, not whatever the name holds by then.
    file.kind = ModuleFile::Kind::Sound;
    file.fd = fd;
    return file;
}

bool isPrivateGroup(gid_t gid, uid_t user)
{
    const passwd* account = ::getpwuid(user);
    if (account == nullptr)
        return false;
    const std::string name = account->pw_name;
    const group* entry = ::getgrgid(gid);
    if (entry == nullptr || name != entry->gr_name)
        return false;
    for (char** member = entry->gr_mem; *member != nullptr; ++member)
        if (name != *member)
            return false;
    // Whoever has it as their primary group belongs to it without being listed.
    bool alone = true;
    ::setpwent();
    while (const passwd* other = ::getpwent())
        if (other->pw_gid == gid && other->pw_uid != user)
            alone = false;
    ::endpwent();
    return alone;
}

ModuleFile::ModuleFile(ModuleFile&& other) noexcept
    : kind(other.kind), path(std::move(other.path)), reason(std::move(other.reason)),
      fd(std::exchange(other.fd, -1))
{
}

ModuleFile& ModuleFile::operator=(ModuleFile&& other) noexcept
{
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        kind = other.kind;
        path = std::move(other.path);
        reason = std::move(other.reason);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

ModuleFile::~ModuleFile()
{
    if (fd >= 0)
        ::close(fd);
}

std::string ModuleFile::loadName() const
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace duskwell::front
