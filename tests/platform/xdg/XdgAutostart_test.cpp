// The login-start entry on disk: written where the desktop looks, valid, and removed again.
#include "platform/xdg/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    const char* programs[] = {"/usr/bin/duskwell", "/home/me/my apps/dusk\"well$1\\%",
                              "/opt/zoë's/duskwell"};
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        QTemporaryDir config;
        ASSERT_TRUE(config.isValid());
        XdgAutostart autostart(config.path());
        EXPECT_EQ(autostart.entryPath(),
                  config.filePath(QStringLiteral("autostart/duskwell.desktop")));
        EXPECT_FALSE(autostart.enabled());

        EXPECT_EQ(autostart.enable(program), std::nullopt);
        EXPECT_TRUE(autostart.enabled());
        EXPECT_EQ(validationProblems(autostart.entryPath()), "");
        // Enabling again replaces the entry rather than failing.
        EXPECT_EQ(autostart.enable(program), std::nullopt);

        EXPECT_EQ(autostart.disable(), std::nullopt);
        EXPECT_FALSE(autostart.enabled());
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
    EXPECT_FALSE(autostart.enabled());

    // A file where the autostart folder should be.
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto blocked = autostart.enable("/usr/bin/duskwell");
    ASSERT_TRUE(blocked);
    EXPECT_NE(blocked->find("autostart"), std::string::npos) << *blocked;
    EXPECT_FALSE(autostart.enabled());
}
