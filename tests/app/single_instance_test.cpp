// One Duskwell per display: what a launch does with the display's claim and the lock file.
#include "app/SingleInstance.h"
#include "platform/DisplayClaim.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace duskwell;
using Outcome = platform::DisplayClaim::Outcome;
using Role = SingleInstance::Role;

namespace {

// The display server's side, scripted: what the claim answers, and what the launch did with it.
class ScriptedClaim : public platform::DisplayClaim {
public:
    Outcome outcome = Outcome::Unavailable;
    // Where the holder says it listens.
    std::string holder;
    bool deliverable = false; // whether a raise request reaches the holder
    std::vector<std::string> published;
    int raiseRequests = 0;
    std::function<void()> raise;

    Outcome claim() override { return outcome; }
    bool heldByOther() override { return outcome == Outcome::HeldByOther; }
    void publish(const std::string& address) override { published.push_back(address); }
    std::string holderAddress() override { return holder; }
    bool askHolderToRaise() override
    {
        ++raiseRequests;
        return deliverable;
    }
    void onRaiseRequest(std::function<void()> handler) override { raise = std::move(handler); }
};

// A socket another user listens on, as another user's Duskwell does: as root, one a child
// process listens on as nobody (root reaches any socket, so the kernel's word on the peer is what
// tells); otherwise one of ours in a folder this user may not enter.
class OtherUsersSocket {
public:
    explicit OtherUsersSocket(const QString& parent)
    {
        const std::string folder = QFile::encodeName(parent).toStdString() + "/other";
        ::chmod(QFile::encodeName(parent).constData(), 0711); // nobody passes through
        ::mkdir(folder.c_str(), 0777);
        ::chmod(folder.c_str(), 0777);
        path = folder + "/duskwell-xcb-_0.socket";
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(fd, 4) != 0)
                ::_exit(1);
            if (::geteuid() != 0)
                ::chmod(folder.c_str(), 0);
            (void)!::write(ready[1], "r", 1);
            for (;;)
                ::pause();
        }
        char byte = 0;
        ::close(ready[1]);
        (void)!::read(ready[0], &byte, 1);
        ::close(ready[0]);
        m_folder = folder;
    }
    ~OtherUsersSocket()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::chmod(m_folder.c_str(), 0700);
    }
    std::string path;

private:
    pid_t m_child = -1;
    std::string m_folder;
};

const InstanceRequest kPlainLaunch{};
const InstanceRequest kOptions{InstanceRequest::Kind::Command, {"--darker"}};

} // namespace

TEST(SingleInstance, TheDisplaysClaimDecidesWhateverTheRuntimeFolder)
{
    enum class Holder { None, Nothing, OtherUser };
    struct Row {
        const char* name;
        Outcome outcome;
        Holder holder; // where the holder says it listens
        bool deliverable;
        InstanceRequest request;
        Role role;
        int raiseRequests; // sent through the display
    };
    const Row rows[] = {
        {"free display", Outcome::Claimed, Holder::None, false, kPlainLaunch, Role::First, 0},
        {"no claim offered: the lock decides", Outcome::Unavailable, Holder::None, false,
         kPlainLaunch, Role::First, 0},
        {"held, another user's socket: asked through the display", Outcome::HeldByOther,
         Holder::OtherUser, true, kPlainLaunch, Role::Second, 1},
        // Any client can hold the claim and name another user's socket: one that does not answer
        // the raise is no Duskwell, and this user's lock keeps this one single.
        {"held, and the holder does not answer the raise", Outcome::HeldByOther, Holder::OtherUser,
         false, kPlainLaunch, Role::First, 1},
        // The display carries no answer, and options need one: never sent that way.
        {"held, options, another user's socket", Outcome::HeldByOther, Holder::OtherUser, true,
         kOptions, Role::Unanswered, 0},
        // A Duskwell always listens where it said: a holder that said nothing, or names a socket
        // nothing listens on, is some other program, which must not keep Duskwell from starting.
        {"held by a program that names no socket", Outcome::HeldByOther, Holder::None, true,
         kPlainLaunch, Role::First, 0},
        {"held by a program that names a dead socket", Outcome::HeldByOther, Holder::Nothing, true,
         kOptions, Role::First, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each launch has a runtime folder of its own: the lock file alone would let both run.
        QTemporaryDir folder;
        QTemporaryDir others;
        std::optional<OtherUsersSocket> otherUser;
        ScriptedClaim claim;
        if (row.holder == Holder::Nothing)
            claim.holder = others.filePath(QStringLiteral("gone.socket")).toStdString();
        if (row.holder == Holder::OtherUser)
            claim.holder = otherUser.emplace(others.path()).path;
        claim.outcome = row.outcome;
        claim.deliverable = row.deliverable;
        SingleInstance instance(folder.path(), QStringLiteral("xcb-_0"), claim);
        EXPECT_EQ(instance.claim(row.request), row.role);
        EXPECT_EQ(claim.raiseRequests, row.raiseRequests);
        if (row.role == Role::First) {
            // Later launches from other runtime folders find this one's socket.
            EXPECT_EQ(claim.published,
                      std::vector<std::string>{instance.socketPath().toStdString()});
        } else {
            EXPECT_TRUE(claim.published.empty());
        }
        if (row.role == Role::Second) {
            EXPECT_EQ(instance.reply(), InstanceReply{});
        }
    }
}

TEST(SingleInstance, AQuestionGoesToTheDisplaysHolderAndNeverClaims)
{
    QTemporaryDir folder;
    QTemporaryDir others;
    const OtherUsersSocket otherUser(others.path());
    ScriptedClaim claim;
    claim.outcome = Outcome::HeldByOther;
    claim.holder = otherUser.path;
    claim.deliverable = true;
    SingleInstance instance(folder.path(), QStringLiteral("xcb-_0"), claim);
    // A holder out of reach cannot answer --status; it is not Absent either.
    EXPECT_EQ(instance.ask(kOptions), Role::Unanswered);
    EXPECT_EQ(claim.raiseRequests, 0);

    claim.outcome = Outcome::Unavailable;
    EXPECT_EQ(instance.ask(kOptions), Role::Absent);
    EXPECT_TRUE(claim.published.empty());
}

// A question taking the lock even for a moment makes a launch at that moment take it for a
// running Duskwell that does not answer: the runtime folder must not be written at all.
TEST(SingleInstance, AQuestionNeverTakesTheLockNotEvenForAMoment)
{
    QTemporaryDir folder;
    ScriptedClaim claim;
    SingleInstance instance(folder.path(), QStringLiteral("xcb-_0"), claim);
    const QByteArray path = QFile::encodeName(folder.path());
    const timespec longAgo[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), longAgo, 0), 0);
    EXPECT_EQ(instance.ask(kOptions), Role::Absent);
    struct stat after {};
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    EXPECT_EQ(after.st_mtime, 1000) << "a file was made or removed in the runtime folder";
}

TEST(SingleInstance, ARaiseRequestThroughTheDisplayIsAPlainLaunchsRequest)
{
    QTemporaryDir folder;
    ScriptedClaim claim;
    claim.outcome = Outcome::Claimed;
    SingleInstance instance(folder.path(), QStringLiteral("xcb-_0"), claim);
    ASSERT_EQ(instance.claim(), Role::First);
    std::vector<InstanceRequest> requests;
    instance.setRequestHandler([&requests](const InstanceRequest& request) {
        requests.push_back(request);
        return InstanceReply{};
    });
    ASSERT_TRUE(claim.raise);
    claim.raise();
    EXPECT_EQ(requests, std::vector<InstanceRequest>{kPlainLaunch});
}
