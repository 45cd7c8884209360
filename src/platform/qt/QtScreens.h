// The displays as Qt reports them.
#pragma once

#include "platform/Screens.h"

namespace duskwell::platform {

class QtScreens : public Screens {
public:
    std::vector<Display> displays() const override;
};

} // namespace duskwell::platform
