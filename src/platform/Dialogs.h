// Dialogs and the alert sound: the parts of the program a test cannot answer for real.
#pragma once

#include "core/Color.h"

#include <string>

namespace duskwell::platform {

struct QuestionDialog {
    std::string title;
    std::string message;
    std::string explanation;      // shown as plain text, exactly as given
    std::string alternateCaption; // caption of the third button
};

enum class QuestionAnswer { Cancel, Action, Alternate };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    /// A modal message box with one button, its text shown as plain text.
    virtual void message(const std::string& text) = 0;
    /// The same box, but not modal: the program and its windows go on taking input while it shows.
    virtual void note(const std::string& text) = 0;
    /// The system alert sound.
    virtual void beep() = 0;
    /// The colour picker, starting at colour; stores the choice there when confirmed.
    virtual bool selectColor(Color& colour, const std::string& prompt) = 0;
    /// A modal question with a default action, a cancel and an alternate button.
    virtual QuestionAnswer ask(const QuestionDialog& question) = 0;
};

} // namespace duskwell::platform
