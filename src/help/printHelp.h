// Prints the help text over as many pages as it needs, with a footer on every page.
#pragma once

#include <functional>
#include <string>

namespace duskwell {

namespace platform {
class Clock;
class Printing;
} // namespace platform

// The help window as the print routine sees it.
struct HelpWindowAccess {
    std::function<std::string()> text; // the text area's content, opening the window if needed
    std::function<void()> close;       // closes the window if it is open
};

// The page loop of the Print Help command: asks the user through the print dialog, prints the
// help text on a fixed 540 x 720 point layout and closes the help window whether or not anything
// was printed. Returns true: the command is handled in every outcome.
bool printHelpText(platform::Printing& printing, const platform::Clock& clock,
                   const HelpWindowAccess& help);

} // namespace duskwell
