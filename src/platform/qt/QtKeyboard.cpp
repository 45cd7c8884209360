// The keyboard's state, as Qt reads it from the window system.
#include "platform/qt/QtKeyboard.h"

#include <QGuiApplication>

namespace duskwell::platform {

bool QtKeyboard::isShiftDown() const
{
    // Asks the window system now, not the last event: the state at the moment of the click.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace duskwell::platform
