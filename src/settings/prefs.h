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

// Appends the directives of the file at `path` to prefModule.gDirectives. False when there is no
// regular file to read there (no path, no file, a folder, a FIFO, a device, a link to any of
// these) or it cannot be opened; true otherwise, even when empty. Never waits.
bool extractDirectives(const QString& path, PrefModule& prefModule);

// Fills the settings values from the file at `path`: the defaults when it cannot be read, else
// only the values whose directives it holds (the others keep what they had).
void loadPrefs(const QString& path, Module1& module1, PrefModule& prefModule);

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
