// One directive line read from the settings file.
#pragma once

#include <string>

namespace duskwell {

struct directiveClass {
    std::string text; // everything after the first space, exactly as read
    std::string name; // the characters between "#" and the first space, lower-cased
};

} // namespace duskwell
