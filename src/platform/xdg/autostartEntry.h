// The text of a freedesktop.org desktop entry that starts Duskwell when the user logs in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace duskwell::platform {

// program as one argument of an Exec line, written as the value of a desktop entry key: quoted
// when it holds a character the Exec syntax reserves, '%' doubled, and then the backslashes doubled
// once more by the entry's own escape rules. Nothing for an empty path or one holding a control
// character, which an Exec line cannot carry.
std::optional<std::string> execArgument(std::string_view program);

// The whole entry, running program (an absolute path) with --hidden, and only while program is
// there (TryExec); nothing for a path that is not absolute or that execArgument refuses.
std::optional<std::string> autostartEntry(std::string_view program);

} // namespace duskwell::platform
