// The settings file on disk: loading, and saving without ever losing the old file.
#include "settings/directives.h"
#include "settings/prefs.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

using namespace duskwell;
using test::readFile;
using test::writeFile;

namespace {

// Name of the settings file inside each test's temporary folder.
const QString kFileName = QStringLiteral("duskwell.txt");

// What loadPrefs leaves, compared as one value.
struct Loaded {
    int top = 0, left = 0;
    std::string tint;
    int darkness = 0;
    std::string glasses;
    Color c1 = 0;
    // Starts neutral, so a row built without a warmth expects what loadPrefs leaves when no warmth
    // line is read.
    int warmth = kWarmthNeutral;
    // Defaulted comparison, so one EXPECT_EQ checks every field.
    bool operator==(const Loaded&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Loaded& v)
{
    // Lets a failed EXPECT_EQ print both values, with the colour split into red, green and blue.
    return out << v.top << "," << v.left << " '" << v.tint << "' " << v.darkness << " '"
               << v.glasses << "' " << redOf(v.c1) << "," << greenOf(v.c1) << "," << blueOf(v.c1)
               << " " << v.warmth << "K";
}

// Loads into fresh objects, so a field the file does not set shows what loadPrefs itself puts
// there. Schedule and fade are not part of the result.
Loaded load(const QString& path)
{
    Module1 module1;
    PrefModule prefs;
    loadPrefs(path, module1, prefs);
    return {prefs.Window1Top, prefs.Window1Left, prefs.MyTint, prefs.Darkness,
            prefs.Glasses,    module1.c1,        prefs.warmth};
}

QStringList entries(const QString& folder)
{
    // Hidden is included so that dot-named entries are listed too, and sorting by name makes two
    // listings comparable with ==.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// What stands at a path, a link not followed: enough to tell whether it was replaced.
struct Entry {
    // Only the file type bits of st_mode, so a change of permissions alone does not count as a
    // different entry.
    mode_t type = 0;
    // A different inode at the same path means the entry was replaced rather than written in
    // place.
    ino_t inode = 0;
    dev_t device = 0; // of a device node
    // Empty for anything that is not a link.
    QString linkTarget;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << "type " << std::oct << e.type << std::dec << ", inode " << e.inode << ", device "
               << e.device << ", link '" << e.linkTarget.toStdString() << "'";
}

// Every entry under a folder, by relative path.
std::map<std::string, Entry> tree(const QString& folder)
{
    std::map<std::string, Entry> all;
    for (const QString& name : entries(folder)) {
        const QString path = folder + "/" + name;
        struct stat status = {};
        // lstat, not stat, so a link is recorded as a link and never followed. An entry that
        // cannot be examined is left out.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        all[name.toStdString()] = {static_cast<mode_t>(status.st_mode & S_IFMT), status.st_ino,
                                   status.st_rdev, QFile::symLinkTarget(path)};
        // The mode from lstat says directory only for a real folder, so a link to a folder is not
        // descended into and the walk cannot loop.
        if (S_ISDIR(status.st_mode)) {
            // Nested entries are keyed by the folder name, a slash and their own relative path,
            // for example "dotfiles/duskwell.txt".
            for (const auto& [inner, entry] : tree(path))
                all[name.toStdString() + "/" + inner] = entry;
        }
    }
    return all;
}

} // namespace

// loadPrefs starts from the defaults, and each line read overrides one of them. Numbers are read
// leniently: "  99.9" gives 99, "-3.7, +8" gives top -3 and left 8, and words give 0. Huge values
// saturate at the int limits, and colour components are clamped to 0..255, so "300,-5,128" becomes
// 255, 0, 128.
TEST(LoadPrefs, OutcomesForWhatTheFileHolds)
{
    // What loadPrefs leaves when nothing is read: position 70, 10, tint Gray, darkness 85, Glasses
    // On, colour 125,125,93 and, from Loaded's own default, a neutral warmth.
    const Loaded defaults{70, 10, "Gray", 85, "On", RGB(125, 125, 93)};
    // The defaults with what a file's lines set; a directive the file lacks keeps its default.
    const auto with = [&defaults](const std::function<void(Loaded&)>& set) {
        // Copies the defaults and lets the row change only the fields its file sets.
        Loaded v = defaults;
        set(v);
        return v;
    };
    struct Row {
        const char* name;
        // nullopt writes no file at all, while an empty QByteArray writes an empty one, so the two
        // cases differ on disk.
        std::optional<QByteArray> file; // nothing: no file at all
        Loaded expected;
    };
    // The last two rows hold lines of several mebibytes. A 3 MiB comment is still passed over and
    // a 2 MiB directive is dropped, and in both cases the lines after them are read.
    const std::vector<Row> rows = {
        {"no file: the defaults", std::nullopt, defaults},
        {"empty file: the defaults, as with no file", QByteArray(), defaults},
        {"empty first line: nothing read, the defaults", "\n#Darkness 40\n", defaults},
        {"only the switch: the rest are defaults", "#Glasses Off\n",
         with([](Loaded& v) { v.glasses = "Off"; })},
        {"only a warmth: the rest are defaults", "#Warmth 3400\n",
         with([](Loaded& v) { v.warmth = 3400; })},
        {"every directive",
         "#Window1Position 200,300\n#MyTint Blue\n#Darkness 100\n#Glasses Off\n#MyColor 1,2,3\n",
         {200, 300, "Blue", 100, "Off", RGB(1, 2, 3)}},
        {"names in any case, last occurrence wins, unknown skipped",
         "#DARKNESS 40\n#darkness 50\n#Brightness 9\n#mYtInT My Tint\n",
         with([](Loaded& v) { v.tint = "My Tint", v.darkness = 50; })},
        {"single-number position", "#Window1Position 120\n",
         with([](Loaded& v) { v.top = 120, v.left = 0; })},
        {"negative coordinates", "#Window1Position -40,-1280\n",
         with([](Loaded& v) { v.top = -40, v.left = -1280; })},
        {"trailing space kept", "#Glasses On \n", with([](Loaded& v) { v.glasses = "On "; })},
        {"an empty darkness is read as today, as 0", "#Darkness \n",
         with([](Loaded& v) { v.darkness = 0; })},
        {"fraction and blanks",
         "#Darkness  99.9\n#Window1Position -3.7, +8\n",
         with([](Loaded& v) { v.top = -3, v.left = 8, v.darkness = 99; })},
        {"garbage is read as today, as zeros",
         "#Darkness dark\n#Window1Position a,b\n#MyColor x,y,z\n",
         with([](Loaded& v) { v.top = v.left = v.darkness = 0, v.c1 = 0; })},
        {"huge numbers saturate",
         "#Window1Position 99999999999999999999,-99999999999\n",
         with([](Loaded& v) { v.top = INT_MAX, v.left = INT_MIN; })},
        {"colour components clamped", "#MyColor 300,-5,128\n",
         with([](Loaded& v) { v.c1 = RGB(255, 0, 128); })},
        {"missing colour fields", "#MyColor 7\n", with([](Loaded& v) { v.c1 = RGB(7, 0, 0); })},
        {"CR LF", "#Darkness 60\r\n#Glasses Off\r\n",
         with([](Loaded& v) { v.darkness = 60, v.glasses = "Off"; })},
        {"CR", "#Darkness 60\r#Glasses Off\r",
         with([](Loaded& v) { v.darkness = 60, v.glasses = "Off"; })},
        {"a comment of a mebibyte and more does not hide the lines after it",
         "'" + QByteArray(3 << 20, 'x') + "\r\n#Darkness 60\r\n#Glasses Off\r\n",
         with([](Loaded& v) { v.darkness = 60, v.glasses = "Off"; })},
        {"an overlong directive is skipped, the lines after it read",
         "#MyTint " + QByteArray(2 << 20, 'B') + "\n#Darkness 60\n",
         with([](Loaded& v) { v.darkness = 60; })},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(kFileName);
        if (row.file)
            writeFile(path, *row.file);
        EXPECT_EQ(load(path), row.expected);
    }
}

// Loading gives up with TooLarge once the text before the directives end grows past what a
// settings file holds, counted either in lines or in bytes. Nothing from such a file is applied,
// not even the Darkness line at its end. What follows the empty line after the directives is never
// read, so a large tail still gives Read.
TEST(LoadPrefs, AFileFarLargerThanSettingsIsRefusedAndNeverReplaced)
{
    const QByteArray directives = "#Darkness 60\n";
    struct Row {
        const char* name;
        QByteArray file;
        SettingsFile outcome;
    };
    // The first file is 1200 KiB of quotes in which each pair becomes a quote and an LF, giving
    // 614400 one-character comment lines before the directive.
    const Row rows[] = {
        {"more short lines than a settings file holds",
         QByteArray(1200 << 10, '\'').replace("''", "'\n") + directives, SettingsFile::TooLarge},
        {"more bytes before the directives end than any line of ours",
         "'" + QByteArray(int(SettingsText::kMaxReadBytes), 'x') + "\n" + directives,
         SettingsFile::TooLarge},
        {"what follows the directives is never read, however much",
         directives + "\n" + QByteArray(int(SettingsText::kMaxReadBytes), 'x'),
         SettingsFile::Read},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(kFileName);
        writeFile(path, row.file);
        Module1 module1;
        PrefModule prefs;
        EXPECT_EQ(loadPrefs(path, module1, prefs), row.outcome);
        // On refusal Darkness keeps kDefaultDarkness, which shows the file's Darkness line was
        // never applied.
        EXPECT_EQ(prefs.Darkness, row.outcome == SettingsFile::Read ? 60 : kDefaultDarkness);
        // In these rows mayReplace is true just for Read, so a refused file is not overwritten by
        // a later save.
        EXPECT_EQ(mayReplace(row.outcome), row.outcome == SettingsFile::Read);
    }
}

TEST(LoadPrefs, AFolderInPlaceOfTheFileGivesTheDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(kFileName));
    // A folder at the path and an empty path both leave the defaults instead of failing the load.
    EXPECT_EQ(load(dir.filePath(kFileName)).darkness, 85);
    EXPECT_EQ(load(QString()).darkness, 85);
}

TEST(SavePrefs, WritesTheFiveLinesAndCreatesAMissingFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config/nested/") + kFileName);
    Module1 module1;
    PrefModule prefs;
    setDefaultPrefs(module1, prefs);

    // The parent folders config/nested do not exist yet, and the save creates them.
    ASSERT_TRUE(savePrefs(path, module1, prefs));
    // Default prefs write only the five lines, with no schedule, pause or warmth line.
    EXPECT_EQ(readFile(path), "#Window1Position 70,10\n#MyTint Gray\n#Darkness 85\n#Glasses On\n"
                              "#MyColor 125,125,93\n");
    // The folder holds only the settings file afterwards, with nothing left beside it.
    EXPECT_EQ(entries(QFileInfo(path).absolutePath()), QStringList{kFileName});
}

TEST(SavePrefs, SaveLoadSaveWritesTheSameBytesForEveryValueTheProgramCanHold)
{
    struct Row {
        const char* name;
        PrefModule prefs;
        Color c1;
    };
    // PrefModule is initialised in member order: tint, darkness, Glasses, top, left, an empty
    // sixth member, then schedule and fade minutes where given.
    const std::vector<Row> rows = {
        {"defaults", {"Gray", 85, "On", 70, 10, {}}, RGB(125, 125, 93)},
        {"zeros", {"", 0, "", 0, 0, {}}, 0},
        {"slider ends, switch off", {"My Tint", 130, "Off", 1, 2, {}}, RGB(255, 255, 255)},
        {"negative coordinates", {"Pink", 30, "On", -1024, -1280, {}}, RGB(0, 128, 255)},
        {"int range ends", {"Yellow", INT_MIN, "On", INT_MIN, INT_MAX, {}}, RGB(1, 2, 3)},
        {"texts kept as read", {"a,b #c 'd", INT_MAX, "On ", 5, -5, {}}, RGB(9, 8, 7)},
        {"fixed times, longest fade",
         {"Gray", 85, "On", 70, 10, {}, parseSchedule("23:59-00:00"), 120},
         RGB(125, 125, 93)},
        {"sunset to sunrise, no fade",
         {"Gray", 85, "On", 70, 10, {}, parseSchedule("Sun -33.8688,151.2093"), 0},
         RGB(125, 125, 93)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        // Two subfolders, both missing until saved into, so the second save never touches the
        // first file.
        const QString first = dir.filePath(QStringLiteral("1/") + kFileName);
        const QString second = dir.filePath(QStringLiteral("2/") + kFileName);
        Module1 module1;
        module1.c1 = row.c1;
        ASSERT_TRUE(savePrefs(first, module1, row.prefs));

        Module1 loadedModule;
        PrefModule loaded;
        // A separate load keeps the schedule and fade, which Loaded lacks, and gives the objects
        // for the second save.
        loadPrefs(first, loadedModule, loaded);
        EXPECT_EQ(load(first),
                  (Loaded{row.prefs.Window1Top, row.prefs.Window1Left, row.prefs.MyTint,
                          row.prefs.Darkness, row.prefs.Glasses, row.c1}));
        EXPECT_EQ(loaded.schedule, row.prefs.schedule);
        EXPECT_EQ(loaded.fadeMinutes, row.prefs.fadeMinutes);
        ASSERT_TRUE(savePrefs(second, loadedModule, loaded));
        // Identical bytes show that save, load and save again is stable for each row, including
        // int extremes, empty texts and texts holding commas, "#" and "'".
        EXPECT_EQ(readFile(second), readFile(first));
    }
}

// Each failure is one that root cannot write past: a folder where the file goes, a file where the
// folder goes, and a writer that stops half-way.
TEST(SavePrefs, AFailedSaveLeavesTheOldFileByteIdenticalAndNoTemporaryFile)
{
    const QByteArray old = "#Window1Position 1,2\n#MyTint Blue\n#Darkness 99\n#Glasses Off\n";
    // Writes the first half of the text and then reports failure, so a partial file must never
    // reach the settings path.
    const PrefsWriter halfThenFail = [](QIODevice& file, const QByteArray& text) {
        file.write(text.left(text.size() / 2));
        return false;
    };
    struct Row {
        const char* name;
        QString relativePath; // of the settings file, inside the test's folder
        // oldFile sits where it blocks the save: inside the folder standing at the target path, or
        // as the regular file standing where the parent folder should be.
        QString oldFile;      // relative path of the file that must stay as it was
        PrefsWriter writer;
    };
    const std::vector<Row> rows = {
        {"target is a folder",
         QStringLiteral("duskwell.txt"),
         QStringLiteral("duskwell.txt/keep"),
         {}},
        {"parent is a regular file",
         QStringLiteral("prefs/duskwell.txt"),
         QStringLiteral("prefs"),
         {}},
        {"writer fails mid-way", QStringLiteral("duskwell.txt"), QStringLiteral("duskwell.txt"),
         halfThenFail},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString oldPath = dir.filePath(row.oldFile);
        // Creates the folder holding the old file, which for the first row is the folder at the
        // target path itself.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(oldPath).absolutePath()));
        writeFile(oldPath, old);
        // Both listings are taken before the save, so anything left behind or removed by it shows.
        const QStringList before = entries(dir.path());
        const QStringList beforeInFolder = entries(QFileInfo(oldPath).absolutePath());

        Module1 module1;
        PrefModule prefs;
        setDefaultPrefs(module1, prefs);
        EXPECT_FALSE(savePrefs(dir.filePath(row.relativePath), module1, prefs, row.writer));

        // The old bytes are unchanged and both listings match, so no temporary file remains and
        // nothing was removed.
        EXPECT_EQ(readFile(oldPath), old);
        EXPECT_EQ(entries(dir.path()), before);
        EXPECT_EQ(entries(QFileInfo(oldPath).absolutePath()), beforeInFolder);
    }
}

// Whatever stands at the settings path, loading goes on at once (start-up waits for it), and a
// save replaces nothing but a regular file: a link to one is followed and stays a link.
TEST(SettingsFile, OnlyARegularFileOrALinkToOneIsReadOrReplaced)
{
    struct Row {
        const char* name;
        // Makes what stands at `path`, inside `folder`; false when this system does not allow it.
        std::function<bool(const QString& folder, const QString& path)> arrange;
        int darknessRead; // 85: the defaults, nothing was read
        bool saved;       // the save wrote the linked file
    };
    // Makes a symbolic link at path pointing to target, returning false when the system refuses.
    const auto link = [](const QString& target, const QString& path) {
        return QFile::link(target, path);
    };
    const std::vector<Row> rows = {
        {"link to a regular file elsewhere",
         [&](const QString& folder, const QString& path) {
             // The linked file lives in its own subfolder, so the check after saving can list that
             // folder alone.
             QDir(folder).mkdir("dotfiles");
             writeFile(folder + "/dotfiles/duskwell.txt", "#Darkness 100\n");
             return link(folder + "/dotfiles/duskwell.txt", path);
         },
         100, true},
        {"link to a device node",
         [&](const QString& folder, const QString& path) {
             // A node like /dev/null's, made here so that a fault can harm nothing.
             const QByteArray node = QFile::encodeName(folder + "/null");
             // Creating a device node is often refused to an unprivileged user. arrange then
             // returns false and the row is skipped rather than failed.
             return ::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                    link(folder + "/null", path);
         },
         85, false},
        {"link to a FIFO",
         [&](const QString& folder, const QString& path) {
             return ::mkfifo(QFile::encodeName(folder + "/fifo").constData(), 0600) == 0 &&
                    link(folder + "/fifo", path);
         },
         85, false},
        {"dangling link",
         [&](const QString& folder, const QString& path) {
             // The folder "gone" is never created, so the link points at nothing.
             return link(folder + "/gone/duskwell.txt", path);
         },
         85, false},
        {"FIFO",
         [](const QString&, const QString& path) {
             // A FIFO at the settings path itself, not reached through a link.
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         },
         85, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(kFileName);
        // Rows this system refuses are reported and skipped rather than failing the test.
        if (!row.arrange(dir.path(), path)) {
            std::printf("[ skipped ] %s: not allowed here\n", row.name);
            continue;
        }
        // Snapshot of the whole folder tree, links unfollowed, to compare with after the save.
        const std::map<std::string, Entry> before = tree(dir.path());

        Module1 module1;
        PrefModule prefs;
        loadPrefs(path, module1, prefs);
        EXPECT_EQ(prefs.Darkness, row.darknessRead);
        // A value unlike the linked file's 100, so a successful save shows in the target as
        // "#Darkness 60".
        prefs.Darkness = 60;
        EXPECT_EQ(savePrefs(path, module1, prefs), row.saved);

        const std::map<std::string, Entry> after = tree(dir.path());
        if (row.saved) {
            const QString target = QFile::symLinkTarget(path);
            // The link keeps its inode, type and target, so the save wrote through it instead of
            // replacing it.
            EXPECT_EQ(after.at(kFileName.toStdString()), before.at(kFileName.toStdString()))
                << "the link itself stays";
            EXPECT_TRUE(readFile(target).contains("#Darkness 60\n"));
            // The target's folder holds only the file, so no temporary file is left there either.
            EXPECT_EQ(entries(QFileInfo(target).absolutePath()), QStringList{kFileName});
        } else {
            // For every other row the tree is exactly as before, with nothing replaced, created or
            // removed.
            EXPECT_EQ(after, before);
        }
    }
}
