// Starting at login on freedesktop.org desktops: an entry in the user's autostart folder.
#include "platform/xdg/XdgAutostart.h"

#include "platform/Native.h"
#include "platform/xdg/autostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace duskwell::platform {

namespace {

// Whether the first program called name in PATH's absolute folders is the file program is,
// as a runner at login would find it.
bool pathFinds(const std::string& name, const std::string& program)
{
    struct stat wanted = {};
    if (::stat(program.c_str(), &wanted) != 0)
        return false;
    const QByteArray path = qgetenv("PATH");
    for (const QByteArray& folder : path.split(':')) {
        if (!folder.startsWith('/'))
            continue;
        const std::string candidate = folder.toStdString() + '/' + name;
        struct stat found = {};
        if (::stat(candidate.c_str(), &found) != 0 || !S_ISREG(found.st_mode) ||
            ::access(candidate.c_str(), X_OK) != 0)
            continue;
        return found.st_dev == wanted.st_dev && found.st_ino == wanted.st_ino;
    }
    return false;
}

// Whether the two absolute paths name one file, through links too.
bool sameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat first = {}, second = {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

// The same folder the settings file goes to: never the filesystem root when HOME is unset.
XdgAutostart::XdgAutostart()
    : XdgAutostart(QString::fromStdString(configFolder().value_or(std::string())))
{
}

XdgAutostart::XdgAutostart(QString configFolder)
    : m_entryPath(configFolder.isEmpty()
                      ? QString()
                      : configFolder + QStringLiteral("/autostart/duskwell.desktop"))
{
}

bool XdgAutostart::enabled(const std::string& program) const
{
    QFile file(m_entryPath);
    // An entry is a few hundred bytes; a larger file is read only as far as an entry goes.
    if (!QFileInfo(m_entryPath).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const auto named = entryProgram(file.read(64 * 1024).toStdString());
    if (!named)
        return false;
    if (named->find('/') == std::string::npos)
        return pathFinds(*named, program);
    return sameFile(*named, program);
}

std::optional<std::string> XdgAutostart::enable(const std::string& program)
{
    const auto command = autostartCommand(program, [&program](std::string_view name) {
        return pathFinds(std::string(name), program);
    });
    if (!command)
        return "the desktop cannot start Duskwell from " + program +
               ": a path holding %, \", `, $ or \\ is misread by common autostart runners, and "
               "PATH does not lead to this program. Install Duskwell where PATH finds it, or in "
               "a folder without these characters.";
    const auto entry = autostartEntry(*command);
    if (!entry)
        return "the program's path " + program + " cannot be written in a desktop entry";
    const QString folder = QFileInfo(m_entryPath).path();
    if (!QDir().mkpath(folder))
        return "cannot make the folder " + folder.toStdString();
    // Only a regular file (or a link to one) is replaced: opening a FIFO there would hang, and a
    // device or a link to nowhere is nothing of ours to write through.
    const QFileInfo existing(m_entryPath);
    if ((existing.exists() || existing.isSymLink()) && !existing.isFile())
        return m_entryPath.toStdString() + " is not a regular file; it is left as it is";
    // Through a temporary file, so the desktop never reads a half-written entry at login.
    QSaveFile file(m_entryPath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(entry->data(), qint64(entry->size())) != qint64(entry->size()) || !file.commit())
        return "cannot write " + m_entryPath.toStdString() + ": " +
               file.errorString().toStdString();
    return std::nullopt;
}

std::optional<std::string> XdgAutostart::disable()
{
    QFile file(m_entryPath);
    if (!file.exists() || file.remove())
        return std::nullopt;
    return "cannot remove " + m_entryPath.toStdString() + ": " + file.errorString().toStdString();
}

} // namespace duskwell::platform
