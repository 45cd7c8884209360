// Finding another night light on this display among the running processes.
#include "platform/posix/nightLight.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace duskwell::platform;
using duskwell::test::writeFile;

TEST(NightLightRuns, OnlyAKnownNightLightOnThisDisplay)
{
    // A process folder as the kernel lists it: numbered folders with comm and environ.
    QTemporaryDir proc;
    ASSERT_TRUE(proc.isValid());
    const auto process = [&](const char* pid, const QByteArray& comm, const QByteArray* environ) {
        ASSERT_TRUE(QDir(proc.path()).mkdir(pid));
        writeFile(proc.filePath(QString(pid) + "/comm"), comm);
        if (environ)
            writeFile(proc.filePath(QString(pid) + "/environ"), *environ);
    };
    const QByteArray onTen("HOME=/h\0DISPLAY=:10\0", 20);
    const QByteArray onThree("DISPLAY=:3", 10); // the last entry without its NUL
    const QByteArray onFour("DISPLAY=:4\0", 11);
    const QByteArray onSeven("XDISPLAY=:7\0", 12);
    process("100", "gammastep\n", &onTen);
    process("101", "redshift\n", &onThree);
    process("102", "bash\n", &onFour);
    process("103", "gammastep\n", nullptr); // another user's: its environment is unreadable
    process("104", "gammastep\n", &onSeven);
    const QByteArray onWayland("WAYLAND_DISPLAY=wayland-1\0", 26);
    process("105", "wlsunset\n", &onWayland);
    process("self", "gammastep\n", &onFour); // not a process number

    struct Row {
        const char* display;
        bool expected;
    };
    const Row rows[] = {
        {":10", true}, {":3", true}, {":1", false}, {":4", false}, {":7", false}, {":0", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(nightLightRuns(proc.path().toStdString(), "DISPLAY", row.display), row.expected)
            << row.display;
    EXPECT_TRUE(nightLightRuns(proc.path().toStdString(), "WAYLAND_DISPLAY", "wayland-1"));
    EXPECT_FALSE(nightLightRuns(proc.path().toStdString(), "WAYLAND_DISPLAY", "wayland-0"));
    EXPECT_FALSE(nightLightRuns(proc.filePath("missing").toStdString(), "DISPLAY", ":10"));
}
