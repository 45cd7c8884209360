// Starts the full program in this process, for the launches the front cannot finish itself.
#include "front/handOver.h"

#include "command/command.h"
#include "core/moduleIdentity.h"
#include "front/moduleFile.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace duskwell::front {

namespace {

// Where the full program lies, tried in order: beside this program (a build folder), where an
// installation puts it relative to this program (the package's prefix need not be the one this
// build was configured with), and where this build installs it. Only a place with nothing there
// passes to the next: a file found but refused ends the launch, so a broken module never lets
// another one in.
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

int refuse(const std::string& file, const std::string& reason)
{
    std::fprintf(stderr, "duskwell: cannot load the program %s: %s\n", file.c_str(),
                 reason.c_str());
    return kExitFailed;
}

} // namespace

int handOver(int argc, char* argv[])
{
    for (const std::string& place : candidates()) {
        const ModuleFile file = checkModuleFile(place, build::kModuleIdentity, ::geteuid());
        switch (file.kind) {
        case ModuleFile::Kind::Missing:
            continue;
        case ModuleFile::Kind::Refused:
            return refuse(file.path, file.reason);
        case ModuleFile::Kind::Sound:
            break;
        }
        // Lazy: the libraries the full program brings resolve only the functions a launch calls
        // (the module itself is linked to bind all of its own at load, for a read-only
        // relocation table). Local: its copy of the shared code never mixes with this program's.
        // Through the file that was checked: a name can be renamed over between check and load.
        void* program = ::dlopen(file.loadName().c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (program == nullptr)
            return refuse(file.path, ::dlerror());
        using Run = int (*)(int, char**);
        if (const auto run = reinterpret_cast<Run>(::dlsym(program, "duskwellRun")))
            return run(argc, argv);
        return refuse(file.path, "it holds no program");
    }
    return refuse(DUSKWELL_APP_FILE, "it is not installed");
}

} // namespace duskwell::front
