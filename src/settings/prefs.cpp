// Loading the settings values at start-up and saving them when the panel closes.
#include "settings/prefs.h"

#include "settings/directives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace duskwell {

namespace {

// The program writes about a hundred bytes; a larger file is not one of its own, and reading
// stops here rather than following, say, a link to an endless device.
constexpr qint64 kMaxReadBytes = 1 << 20;

bool writeAll(QIODevice& file, const QByteArray& text)
{
    return file.write(text) == text.size();
}

} // namespace

QString settingsFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("duskwell.txt"));
}

void setDefaultPrefs(Module1& module1, PrefModule& prefModule)
{
    prefModule.Window1Top = kDefaultWindow1Top;
    prefModule.Window1Left = kDefaultWindow1Left;
    prefModule.MyTint = kDefaultMyTint;
    prefModule.Darkness = kDefaultDarkness;
    prefModule.Glasses = kDefaultGlasses;
    module1.c1 = kDefaultCustomTint;
}

bool extractDirectives(const QString& path, PrefModule& prefModule)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    // Read as bytes: the reader itself accepts LF, CR LF and CR line ends.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(kMaxReadBytes);
    extractDirectives(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                      prefModule.gDirectives);
    return true;
}

void loadPrefs(const QString& path, Module1& module1, PrefModule& prefModule)
{
    if (!extractDirectives(path, prefModule)) {
        setDefaultPrefs(module1, prefModule);
        return;
    }
    applyDirectives(prefModule.gDirectives, module1, prefModule);
}

bool savePrefs(const QString& path, const Module1& module1, const PrefModule& prefModule,
               const PrefsWriter& writer)
{
    if (path.isEmpty())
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
