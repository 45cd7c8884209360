// The session name that keeps one Duskwell per user and display.
#include "app/SingleInstance.h"

#include <gtest/gtest.h>

namespace duskwell {
namespace {

// Each row passes a platform and a display value to instanceKey and checks the whole key: a
// trailing screen number after a dot is dropped (":0.1" and ":0" both give "xcb-_0"), colons and
// slashes become underscores, other dots stay ("host.example_2", "_.._"), and an empty display
// leaves just "xcb-".
TEST(InstanceKey, OneNamePerDisplayAndSafeInAFileName)
{
    struct Row {
        const char* name;
        const char* platform;
        const char* display;
        const char* key;
    };
    const Row rows[] = {
        {"local X display", "xcb", ":0", "xcb-_0"},
        {"screen number names the same display", "xcb", ":0.1", "xcb-_0"},
        {"another display", "xcb", ":1", "xcb-_1"},
        {"forwarded display keeps its host", "xcb", "localhost:10.0", "xcb-localhost_10"},
        {"dotted host without a screen", "xcb", "host.example:2", "xcb-host.example_2"},
        {"no display value", "xcb", "", "xcb-"},
        {"wayland keeps its socket name", "wayland", "wayland-0", "wayland-wayland-0"},
        {"path separators cannot leave the folder", "xcb", "/tmp/../x:0", "xcb-_tmp_.._x_0"},
    };
    for (const Row& row : rows) {
        // Every row goes through the same EXPECT_EQ, so the trace names which row failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(instanceKey(QString::fromUtf8(row.platform), QString::fromUtf8(row.display)),
                  QString::fromUtf8(row.key));
    }
}

TEST(InstanceKey, LongDisplayValueStaysShortEnoughForASocketPath)
{
    // The display here is 502 characters, yet the key must stay within 48 and still start with the
    // platform and the display's first letters.
    const QString key = instanceKey(QStringLiteral("xcb"), QString(500, u'a') + u':' + u'0');
    EXPECT_LE(key.size(), 48);
    EXPECT_TRUE(key.startsWith(QStringLiteral("xcb-aaa")));
}

} // namespace
} // namespace duskwell
