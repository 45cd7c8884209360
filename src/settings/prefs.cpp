// Loading the settings values at start-up and saving them when the panel closes.
#include "settings/prefs.h"

#include "settings/directives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duskwell {

namespace {

// What stands at the settings path, a symbolic link followed to its end.
enum class PathKind {
    Missing,     // nothing, so a new file may be made
    RegularFile, // or a link to one (dotfile managers link the file from elsewhere)
    Other,       // a FIFO, a device, a socket, a folder, a dangling or looping link
};

PathKind pathKind(const QByteArray& path)
{
    struct stat link = {};
    if (::lstat(path.constData(), &link) != 0)
        return errno == ENOENT ? PathKind::Missing : PathKind::Other;
    struct stat target = {};
    if (::stat(path.constData(), &target) != 0)
        return PathKind::Other;
    return S_ISREG(target.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

// Reads until the text has all it needs; false on a read error.
bool readInto(int fd, SettingsText& text)
{
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0 || !text.add(std::string_view(chunk, static_cast<std::size_t>(n))))
            return true;
    }
}

bool writeAll(QIODevice& file, const QByteArray& text)
{
    return file.write(text) == text.size();
}

} // namespace

QString settingsFilePath(const std::optional<std::string>& configFolder)
{
    if (!configFolder)
        return {};
    return QDir(QFile::decodeName(configFolder->c_str())).filePath(QStringLiteral("duskwell.txt"));
}

void setDefaultPrefs(Module1& module1, PrefModule& prefModule)
{
    prefModule.Window1Top = kDefaultWindow1Top;
    prefModule.Window1Left = kDefaultWindow1Left;
    prefModule.MyTint = kDefaultMyTint;
    prefModule.Darkness = kDefaultDarkness;
    prefModule.Glasses = kDefaultGlasses;
    module1.c1 = kDefaultCustomTint;
    prefModule.schedule = {};
    prefModule.fadeMinutes = kDefaultFadeMinutes;
    prefModule.pausedUntil = 0;
    prefModule.warmth = kWarmthNeutral;
    prefModule.nightWarmth = kWarmthNeutral;
}

SettingsFile extractDirectives(const QString& path, PrefModule& prefModule)
{
    if (path.isEmpty())
        return SettingsFile::None;
    const QByteArray name = QFile::encodeName(path);
    // Anything but a regular file is never opened: opening a FIFO waits for a writer that never
    // comes, and opening a device may act on it. Opened without waiting and checked again, in
    // case something else took the file's place in between.
    if (pathKind(name) != PathKind::RegularFile)
        return SettingsFile::None;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return SettingsFile::None;
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return SettingsFile::None;
    }
    // Read as bytes: the reader itself accepts LF, CR LF and CR line ends.
    SettingsText text;
    const bool read = readInto(fd, text);
    ::close(fd);
    // Half a file is not read as a shorter one, which the next save would make it.
    if (!read)
        return SettingsFile::Unreadable;
    if (text.tooLarge())
        return SettingsFile::TooLarge;
    extractDirectives(text.text(), prefModule.gDirectives);
    return SettingsFile::Read;
}

SettingsFile loadPrefs(const QString& path, Module1& module1, PrefModule& prefModule)
{
    // A value the file does not hold is the default, as when there is no file: an empty file (a
    // full disk leaves one) or a partial one keeps the user's tint visible and the panel usable.
    setDefaultPrefs(module1, prefModule);
    const SettingsFile file = extractDirectives(path, prefModule);
    if (file == SettingsFile::Read)
        applyDirectives(prefModule.gDirectives, module1, prefModule);
    return file;
}

bool savePrefs(const QString& path, const Module1& module1, const PrefModule& prefModule,
               const PrefsWriter& writer)
{
    if (path.isEmpty())
        return false;
    // Only a regular file is replaced, through a link to it if there is one (QSaveFile writes
    // next to the link's target and keeps the link); anything else stays as it is.
    if (pathKind(QFile::encodeName(path)) == PathKind::Other)
        return false;
    // A first run on a fresh account may have no configuration folder yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;

    QByteArray text;
    for (const std::string& line : prefsLines(module1, prefModule)) {
        text.append(line.data(), static_cast<qsizetype>(line.size()));
        text.append('\n');
    }

    // Text mode writes the platform's own line end. Until commit() the old file is untouched;
    // a QSaveFile destroyed without a successful commit removes its temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    if (!(writer ? writer(file, text) : writeAll(file, text))) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace duskwell
