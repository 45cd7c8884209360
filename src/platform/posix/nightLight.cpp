// Other night lights: programs that warm the screen through the same display ramps.
#include "platform/posix/nightLight.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>

namespace duskwell::platform {

namespace {

// The names as the kernel keeps them (comm), for the programs that hold the ramps for as long
// as they run; one-shot tools (xsct, gammastep -O) are done before anyone could ask.
constexpr std::array<std::string_view, 3> kNightLights{"gammastep", "redshift", "wlsunset"};

// A process's environment is small; a larger file is read no further than this.
constexpr std::size_t kMaxEnvironment = 1u << 20;

std::string readSome(const std::string& path, std::size_t limit)
{
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (!file)
        return text;
    text.resize(limit);
    file.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

bool hasEntry(std::string_view environment, std::string_view entry)
{
    // Entries end with a NUL each.
    while (!environment.empty()) {
        const std::size_t end = environment.find('\0');
        if (environment.substr(0, end) == entry)
            return true;
        if (end == std::string_view::npos)
            break;
        environment.remove_prefix(end + 1);
    }
    return false;
}

} // namespace

bool nightLightRuns(const std::string& proc, std::string_view variable, std::string_view value)
{
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(proc.c_str()), closedir);
    if (!folder)
        return false;
    const std::string entry = std::string(variable) + "=" + std::string(value);
    while (const dirent* item = readdir(folder.get())) {
        const std::string_view name = item->d_name;
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string process = proc + "/" + std::string(name);
        std::string comm = readSome(process + "/comm", 64);
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        if (std::find(kNightLights.begin(), kNightLights.end(), comm) == kNightLights.end())
            continue;
        if (hasEntry(readSome(process + "/environ", kMaxEnvironment), entry))
            return true;
    }
    return false;
}

} // namespace duskwell::platform
