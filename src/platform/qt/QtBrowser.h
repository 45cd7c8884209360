// Hands addresses to the desktop's browser or mail program.
#pragma once

#include "platform/Browser.h"

namespace duskwell::platform {

class QtBrowser : public Browser {
public:
    void openUrl(const std::string& url) override;
};

} // namespace duskwell::platform
