// Display gamma on KDE Plasma's Wayland session, where KWin keeps the ramps to itself.
#pragma once

#include "platform/dummy/InertGamma.h"

namespace duskwell::platform {

// Nothing to save, set or restore: KWin offers an application no lasting way to set a
// temperature (its night-light service only previews one, for a few seconds). What it does tell
// is whether its own night light (Night Color, later Night Light) is on, so the user can be told
// that warmth is already KWin's there. Elsewhere (no KWin on the session bus) it answers no.
class KwinNightColor : public InertGamma {
public:
    bool anotherNightLight() const override;
};

} // namespace duskwell::platform
