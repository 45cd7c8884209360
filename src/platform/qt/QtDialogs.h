// Modal dialogs and the alert sound, as Qt widgets.
#pragma once

#include "platform/Dialogs.h"

namespace duskwell::platform {

class QtDialogs : public Dialogs {
public:
    void message(const std::string& text) override;
    void beep() override;
    bool selectColor(Color& colour, const std::string& prompt) override;
    QuestionAnswer ask(const QuestionDialog& question) override;

    // Whether the colour window is the system's own (the Mac's colour panel, which its help text
    // describes) instead of Qt's, which the other desktops' help describes.
    void setSystemColorWindow(bool system) { m_systemColorWindow = system; }

private:
    bool m_systemColorWindow = false;
};

} // namespace duskwell::platform
