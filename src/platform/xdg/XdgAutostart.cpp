// Starting at login on freedesktop.org desktops: an entry in the user's autostart folder.
#include "platform/xdg/XdgAutostart.h"

#include "platform/Native.h"
#include "platform/xdg/autostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace duskwell::platform {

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

bool XdgAutostart::enabled() const
{
    return QFileInfo::exists(m_entryPath);
}

std::optional<std::string> XdgAutostart::enable(const std::string& program)
{
    const auto entry = autostartEntry(program);
    if (!entry)
        return "the program's path " + program + " cannot be written in a desktop entry";
    const QString folder = QFileInfo(m_entryPath).path();
    if (!QDir().mkpath(folder))
        return "cannot make the folder " + folder.toStdString();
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
