// Preloaded into the duskwell command: renames SWAP_FROM over SWAP_TO the moment the command asks
// the dynamic loader for a library, the last moment a folder's owner could swap the checked
// module. The command must still load the file it checked.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void* dlopen(const char* file, int mode)
{
    static bool swapped = false;
    const char* from = std::getenv("SWAP_FROM");
    const char* to = std::getenv("SWAP_TO");
    if (!swapped && from != nullptr && to != nullptr) {
        swapped = true;
        if (std::rename(from, to) != 0)
            std::perror("swap_on_load: rename");
    }
    using Open = void* (*)(const char*, int);
    static const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    return next(file, mode);
}
