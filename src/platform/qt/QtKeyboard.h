// The keyboard's state, as Qt reads it from the window system.
#pragma once

#include "platform/Keyboard.h"

namespace duskwell::platform {

class QtKeyboard : public Keyboard {
public:
    bool isShiftDown() const override;
};

} // namespace duskwell::platform
