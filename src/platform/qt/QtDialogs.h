// Modal dialogs and the alert sound, as Qt widgets.
#pragma once

#include "platform/Dialogs.h"

namespace duskwell::platform {

class QtDialogs : public Dialogs {
public:
    void message(const std::string& text) override;
    void note(const std::string& text) override;
    void beep() override;
    bool selectColor(Color& colour, const std::string& prompt) override;
    QuestionAnswer ask(const QuestionDialog& question) override;
};

} // namespace duskwell::platform
