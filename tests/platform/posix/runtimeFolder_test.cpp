// The private runtime folder: the session's own when it is private, else one of ours in the
// shared temporary folder that no other user can have made first.
#include "platform/posix/runtimeFolder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

using namespace duskwell::platform;

namespace {

mode_t modeOf(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

TEST(PrivateRuntimeFolder, NeverAFolderSomeoneElseCanHaveMadeOrChange)
{
    const uid_t me = ::getuid();
    struct Row {
        const char* name;
        std::function<void(const std::string& temp)> prepare;
        bool xdgSet;          // XDG_RUNTIME_DIR names temp/session
        uid_t uid;            // whose folder is asked for
        std::string expected; // below temp; "" for nothing
        bool fresh = false;   // a fresh "duskwell-UID-XXXXXX" folder instead
    };
    const auto mkdirMode = [](const std::string& path, mode_t mode) {
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    };
    const std::string mine = "/duskwell-" + std::to_string(me);
    const Row rows[] = {
        {"the session's private folder",
         [&](const std::string& t) { mkdirMode(t + "/session", 0700); }, true, me, "/session"},
        {"no session folder: ours made in the temporary folder", [](const std::string&) {}, false,
         me, mine},
        {"a session folder others may enter: ours instead",
         [&](const std::string& t) { mkdirMode(t + "/session", 0755); }, true, me, mine},
        {"ours already there and private: used again",
         [&](const std::string& t) { mkdirMode(t + mine, 0700); }, false, me, mine},
        {"the name taken by a folder others may write: a fresh one",
         [&](const std::string& t) { mkdirMode(t + mine, 0777); }, false, me, "", true},
        {"the name taken, one of ours beside it: that one again",
         [&](const std::string& t) {
             mkdirMode(t + mine, 0777);
             mkdirMode(t + mine + "-aaaaaa", 0755); // not private: passed over
             mkdirMode(t + mine + "-bbbbbb", 0700);
         },
         false, me, mine + "-bbbbbb"},
        {"the name a link to a private folder: a fresh one",
         [&](const std::string& t) {
             mkdirMode(t + "/elsewhere", 0700);
             ASSERT_EQ(::symlink((t + "/elsewhere").c_str(), (t + mine).c_str()), 0);
         },
         false, me, "", true},
        // Every folder this test makes is this user's, so for another user's id each is one
        // someone else made: none may be used.
        {"folders made by someone else: nothing", [](const std::string&) {}, false, me + 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string temp = dir.path().toStdString();
        row.prepare(temp);
        const std::string session = temp + "/session";
        const auto folder =
            privateRuntimeFolder(row.xdgSet ? session.c_str() : nullptr, temp, row.uid);
        if (row.fresh) {
            ASSERT_TRUE(folder);
            EXPECT_EQ(folder->rfind(temp + mine + "-", 0), 0u) << *folder;
        } else if (row.expected.empty()) {
            EXPECT_EQ(folder, std::nullopt);
            continue;
        } else {
            EXPECT_EQ(folder, temp + row.expected);
        }
        ASSERT_TRUE(folder);
        EXPECT_TRUE(S_ISDIR(modeOf(*folder)));
        EXPECT_EQ(modeOf(*folder) & 0777, 0700u);
    }
}

TEST(PrivateRuntimeFolder, NothingWithoutAnAbsoluteTemporaryFolder)
{
    for (const char* temp : {"", "relative/tmp"}) {
        SCOPED_TRACE(temp);
        EXPECT_EQ(privateRuntimeFolder(nullptr, temp, ::getuid()), std::nullopt);
    }
}
