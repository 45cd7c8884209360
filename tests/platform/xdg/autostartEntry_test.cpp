// The login-start desktop entry's Exec line, for every kind of path a program can live at.
#include "platform/xdg/autostartEntry.h"

#include <gtest/gtest.h>

using namespace duskwell::platform;

TEST(AutostartEntry, ExecArgumentQuotesAndEscapesAsDesktopEntriesRequire)
{
    struct Row {
        const char* name;
        const char* path;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        // Plain paths stay as they are.
        {"installed program", "/usr/bin/duskwell", "/usr/bin/duskwell"},
        {"letters the syntax does not reserve", "/opt/dusk-well_1.0+x=y/bin",
         "/opt/dusk-well_1.0+x=y/bin"},
        {"non-ASCII", "/home/zoë/bin/duskwell", "/home/zoë/bin/duskwell"},
        // A reserved character makes the argument quoted.
        {"blank", "/home/me/my apps/duskwell", "\"/home/me/my apps/duskwell\""},
        {"single quote", "/home/o'brien/duskwell", "\"/home/o'brien/duskwell\""},
        {"shell characters", "/a;b&c|d(e)*?#~<>", "\"/a;b&c|d(e)*?#~<>\""},
        // Inside quotes ", `, $ and \ take a backslash, and the entry doubles every backslash.
        {"double quote", "/a\"b", "\"/a\\\\\"b\""},
        {"backquote", "/a`b", "\"/a\\\\`b\""},
        {"dollar", "/a$HOME", "\"/a\\\\$HOME\""},
        {"backslash", "/a\\b", "\"/a\\\\\\\\b\""},
        // A lone '%' would start a field code.
        {"percent", "/a%f", "/a%%f"},
        {"percent in a quoted path", "/a b%", "\"/a b%%\""},
        // What an Exec line cannot carry.
        {"empty", "", std::nullopt},
        {"line break", "/a\nb", std::nullopt},
        {"tab", "/a\tb", std::nullopt},
        {"delete character", "/a\x7f", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(execArgument(row.path), row.expected);
    }
}

TEST(AutostartEntry, RunsTheProgramAtItsAbsolutePathHiddenWhileItIsThere)
{
    const auto entry = autostartEntry("/usr/local/bin/duskwell");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry->find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry->find("\nExec=/usr/local/bin/duskwell --hidden\n"), std::string::npos);
    EXPECT_NE(entry->find("\nTryExec=/usr/local/bin/duskwell\n"), std::string::npos);
    // Quoted for Exec, plain for TryExec; backslashes doubled for the entry in both.
    const auto odd = autostartEntry("/opt/my apps/a\\b");
    ASSERT_TRUE(odd);
    EXPECT_NE(odd->find("\nTryExec=/opt/my apps/a\\\\b\n"), std::string::npos);
    EXPECT_NE(odd->find("\nExec=\"/opt/my apps/a\\\\\\\\b\" --hidden\n"), std::string::npos);
    // A bare name is for PATH to find (see autostartCommand), for TryExec too.
    const auto byName = autostartEntry("duskwell");
    ASSERT_TRUE(byName);
    EXPECT_NE(byName->find("\nExec=duskwell --hidden\n"), std::string::npos);
    EXPECT_NE(byName->find("\nTryExec=duskwell\n"), std::string::npos);
    EXPECT_FALSE(autostartEntry("./duskwell"));
    EXPECT_FALSE(autostartEntry("bin/duskwell"));
    EXPECT_FALSE(autostartEntry(""));
    EXPECT_FALSE(autostartEntry("/a\nb"));
}

// gio, dex and the desktops' own autostart must all start exactly this program: a path one of
// them misreads is named by its command name when PATH leads there, and refused otherwise.
TEST(AutostartEntry, CommandEveryRunnerStartsOrNone)
{
    struct Row {
        const char* name;
        const char* program;
        bool onPath; // PATH leads from the file name to this program
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"plain path", "/usr/bin/duskwell", false, "/usr/bin/duskwell"},
        {"a blank, quoted alike by all", "/home/me/my apps/duskwell", false,
         "/home/me/my apps/duskwell"},
        {"percent, on PATH: the name", "/home/me/100%/duskwell", true, "duskwell"},
        {"percent, not on PATH: none", "/home/me/100%/duskwell", false, std::nullopt},
        {"double quote: the name", "/home/me/\"x\"/duskwell", true, "duskwell"},
        {"backslash: none off PATH", "/home/me/a\\b/duskwell", false, std::nullopt},
        {"dollar: the name", "/home/me/$x/duskwell", true, "duskwell"},
        {"backquote: the name", "/home/me/`x`/duskwell", true, "duskwell"},
        {"a name that itself needs quoting: none", "/home/me/%/dusk well", true, std::nullopt},
        {"a name with percent: none", "/home/me/dusk%well", true, std::nullopt},
        {"relative: none", "bin/duskwell", true, std::nullopt},
        {"a line break: none", "/a\nb/duskwell", true, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string asked;
        const auto command = autostartCommand(row.program, [&](std::string_view name) {
            asked = name;
            return row.onPath;
        });
        EXPECT_EQ(command, row.expected);
        if (command && *command != row.program) {
            EXPECT_EQ(asked, *command);
        }
    }
}

// The program an entry starts reads back as written, whatever its characters, and entries written
// by hand or switched off read as a person or the desktop would.
TEST(AutostartEntry, ProgramReadsBackFromTheEntry)
{
    for (const char* program : {"/usr/bin/duskwell", "/home/me/my apps (2)/dusk well;1",
                                "/opt/zoë's/duskwell", "/a\\b/100%/$x`y\"z/duskwell", "duskwell"}) {
        SCOPED_TRACE(program);
        const auto entry = autostartEntry(program);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entryProgram(*entry), program);
    }
    struct Row {
        const char* name;
        const char* entry;
        std::optional<std::string> program;
    };
    const Row rows[] = {
        {"Exec only", "[Desktop Entry]\nExec=/usr/bin/duskwell --hidden\n", "/usr/bin/duskwell"},
        {"quoted Exec", "[Desktop Entry]\r\nExec=\"/my apps/100%%/dusk\\\\\\\\well\" --hidden\r\n",
         "/my apps/100%/dusk\\well"},
        {"TryExec first", "[Desktop Entry]\nExec=duskwell\nTryExec=/opt/duskwell\n",
         "/opt/duskwell"},
        {"hidden", "[Desktop Entry]\nTryExec=/usr/bin/duskwell\nHidden=true\n", std::nullopt},
        {"switched off on GNOME",
         "[Desktop Entry]\nExec=duskwell\nX-GNOME-Autostart-enabled=false\n", std::nullopt},
        {"another group's Exec", "[Desktop Action x]\nExec=/bin/other\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"Exec without a program", "[Desktop Entry]\nExec=\"\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(entryProgram(row.entry), row.program);
    }
}
