// The text of a freedesktop.org desktop entry that starts Duskwell when the user logs in.
#include "platform/xdg/autostartEntry.h"

namespace duskwell::platform {

namespace {

// Characters after which an Exec argument must be quoted.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Characters that need a backslash inside a quoted argument.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";
// Characters a valid entry may carry that a common runner still reads wrongly: gio and dex both
// fail on the doubled '%', dex on the escapes inside quotes.
constexpr std::string_view kMisread = "%\"`$\\";

// A desktop entry's string value with its escapes (\s, \n, \t, \r, \\) undone.
std::string unescapedValue(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        out += next == 's'   ? ' '
               : next == 'n' ? '\n'
               : next == 't' ? '\t'
               : next == 'r' ? '\r'
                             : next;
    }
    return out;
}

// The first argument of an Exec line (already unescaped as a string): quoted or up to a blank,
// with '%%' as one '%'.
std::string firstArgument(std::string_view exec)
{
    std::string out;
    std::size_t i = exec.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return out;
    const bool quoted = exec[i] == '"';
    if (quoted)
        ++i;
    for (; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '"')
            break;
        if (!quoted && (c == ' ' || c == '\t'))
            break;
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            out += exec[++i];
            continue;
        }
        if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
            ++i;
        out += c;
    }
    return out;
}

} // namespace

std::optional<std::string> execArgument(std::string_view program)
{
    if (program.empty())
        return std::nullopt;
    for (char c : program) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
    }
    const bool quote = program.find_first_of(kReserved) != std::string_view::npos;
    std::string argument;
    if (quote)
        argument += '"';
    for (char c : program) {
        if (quote && kEscapedInQuotes.find(c) != std::string_view::npos)
            argument += '\\';
        argument += c;
        // A single '%' would start a field code.
        if (c == '%')
            argument += '%';
    }
    if (quote)
        argument += '"';
    // The Exec value is itself a string whose backslashes escape: each one written twice.
    std::string value;
    for (char c : argument) {
        value += c;
        if (c == '\\')
            value += '\\';
    }
    return value;
}

std::optional<std::string> autostartEntry(std::string_view program)
{
    const bool bareName = program.find('/') == std::string_view::npos;
    if (program.empty() || (program.front() != '/' && !bareName))
        return std::nullopt;
    const auto exec = execArgument(program);
    if (!exec)
        return std::nullopt;
    // The desktop skips the entry once the program is gone (uninstalled, moved) instead of
    // failing at every login. TryExec is a plain path: only the entry's own escapes apply.
    std::string tryExec;
    for (char c : program) {
        tryExec += c;
        if (c == '\\')
            tryExec += '\\';
    }
    // At login the tint comes back without a window in the way; the panel is a launch away.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Duskwell\n"
           "Comment=Dim and tint the whole screen to rest your eyes\n"
           "TryExec=" +
           tryExec +
           "\n"
           "Exec=" +
           *exec +
           " --hidden\n"
           "Icon=duskwell\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> entryProgram(std::string_view entry)
{
    std::optional<std::string> tryExec, exec;
    bool inMainGroup = false;
    while (!entry.empty()) {
        const std::size_t end = entry.find('\n');
        std::string_view line = entry.substr(0, end);
        entry = end == std::string_view::npos ? std::string_view() : entry.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return std::nullopt;
        if (key == "TryExec")
            tryExec = unescapedValue(value);
        else if (key == "Exec")
            exec = firstArgument(unescapedValue(value));
    }
    std::optional<std::string> program = tryExec && !tryExec->empty() ? tryExec : exec;
    if (program && program->empty())
        return std::nullopt;
    return program;
}

std::optional<std::string>
autostartCommand(std::string_view program,
                 const std::function<bool(std::string_view name)>& pathFindsProgram)
{
    if (program.empty() || program.front() != '/' || !execArgument(program))
        return std::nullopt;
    if (program.find_first_of(kMisread) == std::string_view::npos)
        return std::string(program);
    const std::string_view name = program.substr(program.rfind('/') + 1);
    if (name.empty() || name.find_first_of(kReserved) != std::string_view::npos ||
        name.find_first_of(kMisread) != std::string_view::npos || !pathFindsProgram(name))
        return std::nullopt;
    return std::string(name);
}

} // namespace duskwell::platform
