// The login-start entry on disk: written where the desktop looks, valid, and removed again.
#include "platform/xdg/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace duskwell::platform;

namespace {

// desktop-file-validate's verdict on the file: empty when it passes, its complaints otherwise.
std::string validationProblems(const QString& path)
{
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        return "desktop-file-validate is not installed";
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {path});
    if (!process.waitForFinished(30000))
        return "desktop-file-validate did not finish";
    const std::string output = process.readAll().toStdString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return output.empty() ? "rejected" : output;
    return output; // warnings and hints count too
}

} // namespace

TEST(XdgAutostart, EnablingWritesAValidEntryAndDisablingRemovesIt)
{
    const char* programs[] = {"/usr/bin/duskwell", "/home/me/my apps (2)/dusk well;1",
                              "/opt/zoë's/duskwell"};
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        XdgAutostart autostart(config.path());
        EXPECT_EQ(autostart.entryPath(),
                  config.filePath(QStringLiteral("autostart/duskwell.desktop")));
        EXPECT_FALSE(autostart.enabled(program));

        EXPECT_EQ(autostart.enable(program), std::nullopt);
        EXPECT_TRUE(autostart.enabled(program));
        EXPECT_EQ(validationProblems(autostart.entryPath()), "");
        // Enabling again replaces the entry rather than failing.
        EXPECT_EQ(autostart.enable(program), std::nullopt);

        EXPECT_EQ(autostart.disable(), std::nullopt);
        EXPECT_FALSE(autostart.enabled(program));
        EXPECT_FALSE(QFileInfo::exists(autostart.entryPath()));
        // Nothing to remove is no failure.
        EXPECT_EQ(autostart.disable(), std::nullopt);
    }
}

TEST(XdgAutostart, FailuresAreReportedAndLeaveNoEntry)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    XdgAutostart autostart(config.path());
    const auto relative = autostart.enable("duskwell");
    ASSERT_TRUE(relative);
    EXPECT_NE(relative->find("duskwell"), std::string::npos);
    EXPECT_FALSE(autostart.enabled("/usr/bin/duskwell"));

    // A file where the autostart folder should be.
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto blocked = autostart.enable("/usr/bin/duskwell");
    ASSERT_TRUE(blocked);
    EXPECT_NE(blocked->find("autostart"), std::string::npos) << *blocked;
    EXPECT_FALSE(autostart.enabled("/usr/bin/duskwell"));
}

// The entry is run for real by GLib's gio and by dex, with the program where a user may keep it:
// each must start exactly that program, or Start at Login is refused with the reason.
TEST(XdgAutostart, TheCommonRunnersStartTheProgramOrStartAtLoginIsRefused)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    const QString dex = QStandardPaths::findExecutable(QStringLiteral("dex"));
    ASSERT_FALSE(gio.isEmpty()) << "gio (libglib2.0-bin) is not installed";
    ASSERT_FALSE(dex.isEmpty()) << "dex is not installed";
    const QByteArray savedPath = qgetenv("PATH");
    struct Row {
        const char* folder; // where the program lives
        bool onPath;        // that folder is on PATH
        bool starts;        // Start at Login is ticked, and both runners start the program
    };
    const Row rows[] = {
        {"my apps", false, true}, {"100%", true, true},  {"a\"b", true, true},
        {"a$b", true, true},      {"a\\b", true, true},  {"a`b", true, true},
        {"100%", false, false},   {"a$b", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.folder) + (row.onPath ? ", on PATH" : ""));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QString::fromUtf8(row.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString marker = dir.filePath(QStringLiteral("started"));
        const QString program = folder + QStringLiteral("/duskwell");
        {
            QFile script(program);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
        qputenv("PATH", (row.onPath ? QFile::encodeName(folder) + ':' : QByteArray()) + savedPath);

        XdgAutostart autostart(dir.filePath(QStringLiteral("config")));
        const auto problem = autostart.enable(QFile::encodeName(program).toStdString());
        if (!row.starts) {
            ASSERT_TRUE(problem);
            EXPECT_NE(problem->find("PATH"), std::string::npos) << *problem;
            EXPECT_FALSE(autostart.enabled(QFile::encodeName(program).toStdString()));
            continue;
        }
        ASSERT_EQ(problem, std::nullopt);
        // Ticked, also where the entry names the program by its bare name.
        EXPECT_TRUE(autostart.enabled(QFile::encodeName(program).toStdString()));
        EXPECT_EQ(validationProblems(autostart.entryPath()), "");
        for (const QString& runner : {gio, dex}) {
            SCOPED_TRACE(runner.toStdString());
            QFile::remove(marker);
            QProcess process;
            process.start(runner, runner == gio
                                      ? QStringList{QStringLiteral("launch"), autostart.entryPath()}
                                      : QStringList{autostart.entryPath()});
            ASSERT_TRUE(process.waitForFinished(20000));
            for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i)
                QThread::msleep(50);
            EXPECT_TRUE(QFileInfo::exists(marker)) << process.readAllStandardError().toStdString();
        }
    }
    qputenv("PATH", savedPath);
}

// Start at Login is ticked only when the entry starts the very program that asks: not for another
// copy of Duskwell (a build beside the installed one), nor for an entry the desktop skips.
TEST(XdgAutostart, IsOnOnlyForTheProgramTheEntryStarts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string installed =
        QFile::encodeName(dir.filePath(QStringLiteral("usr/duskwell"))).toStdString();
    const std::string build =
        QFile::encodeName(dir.filePath(QStringLiteral("build/duskwell"))).toStdString();
    const std::string link =
        QFile::encodeName(dir.filePath(QStringLiteral("bin-duskwell"))).toStdString();
    for (const std::string& program : {installed, build}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(program)).path()));
        QFile file(QString::fromStdString(program));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::symlink(installed.c_str(), link.c_str()), 0);

    XdgAutostart autostart(dir.filePath(QStringLiteral("config")));
    ASSERT_EQ(autostart.enable(installed), std::nullopt);
    EXPECT_TRUE(autostart.enabled(installed));
    EXPECT_TRUE(autostart.enabled(link)) << "the same file through a link";
    EXPECT_FALSE(autostart.enabled(build)) << "another copy of Duskwell";

    QFile entry(autostart.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::Append));
    entry.write("Hidden=true\n");
    entry.close();
    EXPECT_FALSE(autostart.enabled(installed)) << "an entry the desktop skips";
}

// Only a regular file (or a link to one) is replaced by the entry: anything else at its path
// is left as it is, and enabling neither hangs nor writes through it.
TEST(XdgAutostart, OnlyARegularFileIsReplaced)
{
    for (const char* kind : {"fifo", "dangling link", "link to a device"}) {
        SCOPED_TRACE(kind);
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        XdgAutostart autostart(config.path());
        ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("autostart"))));
        const QByteArray entry = QFile::encodeName(autostart.entryPath());
        const std::string what = kind;
        if (what == "fifo") {
            ASSERT_EQ(::mkfifo(entry.constData(), 0600), 0);
        } else {
            const QByteArray target = what == "dangling link"
                                          ? QFile::encodeName(config.filePath(QStringLiteral("x")))
                                          : QByteArray("/dev/null");
            ASSERT_EQ(::symlink(target.constData(), entry.constData()), 0);
        }
        struct stat before = {};
        ASSERT_EQ(::lstat(entry.constData(), &before), 0);
        EXPECT_TRUE(autostart.enable("/usr/bin/duskwell"));
        struct stat after = {};
        ASSERT_EQ(::lstat(entry.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_FALSE(QFileInfo::exists(config.filePath(QStringLiteral("x"))));
    }
}
