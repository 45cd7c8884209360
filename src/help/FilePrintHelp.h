// The Print Help command, shared by the control panel's menu bar and the help window's.
#pragma once

#include "platform/Platform.h"

#include <functional>

namespace duskwell {

// The Print Help command of the control panel and of the help window alike: prints the help
// window's text (opening the window for it if needed) and closes the window afterwards, printed
// or cancelled. quit is handed to a help window it opens. Always true: the command is handled.
bool FilePrintHelp_Action(const platform::Platform& platform, std::function<void()> quit);

} // namespace duskwell
