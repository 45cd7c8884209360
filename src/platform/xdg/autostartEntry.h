// The text of a freedesktop.org desktop entry that starts Duskwell when the user logs in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace duskwell::platform {

// program as one argument of an Exec line, written as the value of a desktop entry key: quoted
// when it holds a character the Exec syntax reserves, '%' doubled, and then the backslashes doubled
// once more by the entry's own escape rules. Nothing for an empty path or one holding a control
// character, which an Exec line cannot carry.
std::optional<std::string> execArgument(std::string_view program);

// The whole entry, running program (an absolute path, or a bare command name that PATH finds)
// with --hidden, and only while program is there (TryExec); nothing for a relative path or one
// execArgument refuses.
std::optional<std::string> autostartEntry(std::string_view program);

// How the entry names program (an absolute path) so that every common runner (GLib's gio, dex,
// KDE's and the session's autostart) starts exactly it: the path itself, unless it holds a
// character one of them reads wrongly although the entry is valid ('%', '"', '`', '$', '\');
// then its bare file name, when pathFindsProgram says PATH leads from that name to this same
// file. Nothing when neither works.
std::optional<std::string>
autostartCommand(std::string_view program,
                 const std::function<bool(std::string_view name)>& pathFindsProgram);

// The program a desktop entry's text starts, as written in it (an absolute path or a bare name):
// its TryExec, else the first argument of its Exec line, unescaped. Nothing when the entry is
// switched off (Hidden=true, X-GNOME-Autostart-enabled=false) or names no program.
std::optional<std::string> entryProgram(std::string_view entry);

} // namespace duskwell::platform
