// The keyboard's state at the moment of asking.
#pragma once

namespace duskwell::platform {

class Keyboard {
public:
    virtual ~Keyboard() = default;
    /// Whether a Shift key is held down right now.
    virtual bool isShiftDown() const = 0;
};

} // namespace duskwell::platform
