// Loading the settings values at start-up and saving them when the panel closes.
#pragma once

#include "core/state.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QIODevice;

namespace duskwell {

// "duskwell.txt" directly inside the user's configuration folder (platform::configFolder());
// empty when there is no such folder, and then nothing is saved.
QString settingsFilePath(const std::optional<std::string>& configFolder);

// The values used when there is no settings file to read.
void setDefaultPrefs(Module1& module1, PrefModule& prefModule);

// What stood at the settings path when it was read.
enum class SettingsFile {
    None,       // no regular file to read (no path, no file, a folder, a FIFO, a device, a link
                // to any of these) or one that cannot be opened: a new one may be written
    Read,       // read, even when empty
    TooLarge,   // more than a settings file of Duskwell's could hold before its directives end
    Unreadable, // opened, but reading it failed part-way
};

// Whether a file read as `file` may be replaced by a save: never one that was not read whole.
inline bool mayReplace(SettingsFile file)
{
    return file == SettingsFile::None || file == SettingsFile::Read;
}

// Appends the directives of the file at `path` to prefModule.gDirectives, and says what stood
// there; nothing is appended unless it is Read. Lines of any length are read (see SettingsText).
// Never waits.
SettingsFile extractDirectives(const QString& path, PrefModule& prefModule);

// Fills the settings values: the defaults, then the values whose directives the file at `path`
// holds, so that a directive missing from the file (or the whole file) gives its default.
SettingsFile loadPrefs(const QString& path, Module1& module1, PrefModule& prefModule);

// Puts the whole text into the file; false when it could not. Tests replace it to fail mid-way.
using PrefsWriter = std::function<bool(QIODevice& file, const QByteArray& text)>;

// Writes the five directive lines to `path`, creating its folder if needed. Written through a
// temporary file in the same folder that replaces the old file only once complete, so a failure
// at any point leaves the old file as it was and no temporary file behind. Only a regular file,
// or a link to one, is replaced (the link stays a link); at anything else nothing is written.
// False when nothing was saved; the caller goes on as usual.
bool savePrefs(const QString& path, const Module1& module1, const PrefModule& prefModule,
               const PrefsWriter& writer = {});

} // namespace duskwell
