// Starts the full program in this process, for the launches the front cannot finish itself.
#include "front/handOver.h"

#include "command/command.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace duskwell::front {

namespace {

// Where the full program lies, tried in order: beside this program (a build folder), where an
// installation puts it relative to this program (so a moved prefix still works), and where this
// build installs it.
std::vector<std::string> candidates()
{
    std::string folder;
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length > 0) {
        folder.assign(path, std::size_t(length));
        folder.erase(folder.rfind('/') + 1);
    }
    std::vector<std::string> places;
    if (!folder.empty()) {
        places.push_back(folder + DUSKWELL_APP_FILE);
        places.push_back(folder + DUSKWELL_APP_RELATIVE "/" DUSKWELL_APP_FILE);
    }
    places.emplace_back(DUSKWELL_APP_INSTALLED "/" DUSKWELL_APP_FILE);
    return places;
}

} // namespace

int handOver(int argc, char* argv[])
{
    std::string problems;
    for (const std::string& place : candidates()) {
        if (::access(place.c_str(), R_OK) != 0)
            continue;
        // Lazy: the libraries the full program brings resolve only the functions a launch calls
        // (the module itself is linked to bind all of its own at load, for a read-only
        // relocation table). Local: its copy of the shared code never mixes with this program's.
        void* program = ::dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (program == nullptr) {
            problems += std::string(" ") + ::dlerror();
            continue;
        }
        using Run = int (*)(int, char**);
        if (const auto run = reinterpret_cast<Run>(::dlsym(program, "duskwellRun")))
            return run(argc, argv);
        problems += " " + place + " holds no program";
    }
    std::fprintf(stderr, "duskwell: cannot load the program %s:%s\n", DUSKWELL_APP_FILE,
                 problems.empty() ? " it is not installed" : problems.c_str());
    return kExitFailed;
}

} // namespace duskwell::front
