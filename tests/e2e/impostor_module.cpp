// A library that exports the full program's entry point and nothing else of it: the command must
// refuse it before any of its code runs.
#include <cstdio>

extern "C" __attribute__((visibility("default"))) int duskwellRun(int, char**)
{
    std::puts("impostor ran");
    return 0;
}
