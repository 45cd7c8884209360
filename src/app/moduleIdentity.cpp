// The full program's build identity, where the duskwell command reads it before loading the
// module: in a section of its own, so no code of a wrong module ever runs to be asked.
#include "core/moduleIdentity.h"

#include <array>

namespace {

[[gnu::used, gnu::section(".duskwell.identity")]] constexpr auto kIdentity =
    std::to_array(duskwell::build::kModuleIdentity);

} // namespace
