// The launch's end of the instance channel against listeners that answer, stay silent, hang up or
// flood it: it must read what a running Duskwell says and never wait past its time on one that
// misbehaves.
#include "command/instanceClient.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace duskwell;

namespace {

// A listener on a plain socket that serves one connection as told, on a thread of its own.
class Listener {
public:
    enum class Behaviour { Answer, HangUp, StaySilent, Flood };

    // greeting is what it says on accepting, before it reads: a Duskwell's, or anything else.
    Listener(const std::string& path, Behaviour behaviour, std::string answer = {},
             std::string greeting = std::string(kGreeting))
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(m_fd, 1), 0);
        m_thread = std::thread(
            [this, behaviour, answer, greeting] { serve(behaviour, answer, greeting); });
    }
    ~Listener()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
        if (m_client >= 0)
            ::close(m_client);
    }
    // What the launch sent, once the listener has read it.
    std::string received() const { return m_received; }

private:
    void serve(Behaviour behaviour, const std::string& answer, const std::string& greeting)
    {
        m_client = ::accept(m_fd, nullptr, nullptr);
        if (m_client < 0)
            return;
        // MSG_NOSIGNAL: a launch that hung up on it must not end the test.
        (void)!::send(m_client, greeting.data(), greeting.size(), MSG_NOSIGNAL);
        char c = 0;
        while (::read(m_client, &c, 1) == 1) {
            m_received += c;
            if (c == '\n')
                break;
        }
        switch (behaviour) {
        case Behaviour::Answer:
            // And hangs up, as the running Duskwell does once it has answered.
            (void)!::send(m_client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::shutdown(m_client, SHUT_RDWR);
            break;
        case Behaviour::HangUp:
            ::shutdown(m_client, SHUT_RDWR);
            break;
        case Behaviour::StaySilent:
            break;
        case Behaviour::Flood: {
            const std::string noBreak(kMaxMessageLength + 100, 'x');
            (void)!::write(m_client, noBreak.data(), noBreak.size());
            break;
        }
        }
    }

    int m_fd;
    int m_client = -1;
    std::string m_received;
    std::thread m_thread;
};

const InstanceRequest kDarker{InstanceRequest::Kind::Command, {"--darker"}};

} // namespace

TEST(InstanceClient, ReadsTheAnswerOfARunningInstance)
{
    struct Row {
        const char* name;
        const char* sent;
        std::optional<InstanceReply> expected;
    };
    const Row rows[] = {
        {"applied", "applied\n", InstanceReply{InstanceReply::Kind::Applied, {}}},
        {"a status line", "status\tOn Gray 85\n",
         InstanceReply{InstanceReply::Kind::Status, "On Gray 85"}},
        {"a refusal", "refused\tthe control panel is not open yet\n",
         InstanceReply{InstanceReply::Kind::Refused, "the control panel is not open yet"}},
        {"only the first of two lines is read", "applied\nstatus\tOn Gray 85\n",
         InstanceReply{InstanceReply::Kind::Applied, {}}},
        {"a line that is no answer", "bogus\n", std::nullopt},
        {"an answer without its line break", "applied", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("s")).toStdString();
        ChannelAnswer answer;
        std::string received;
        {
            Listener listener(path, Listener::Behaviour::Answer, row.sent);
            answer = askOnce(path, kDarker, 30000);
            received = listener.received();
        }
        EXPECT_EQ(answer.reach, row.expected ? Reach::Answered : Reach::Silent);
        EXPECT_EQ(answer.reply, row.expected);
        EXPECT_EQ(received, "command\t--darker\n");
    }
}

TEST(InstanceClient, GivesUpOnAListenerThatMisbehaves)
{
    struct Row {
        const char* name;
        Listener::Behaviour behaviour;
        int timeoutMs;
    };
    // The long timeouts are never waited for: the launch must see for itself that no answer
    // can come, or the test's own time limit fails it.
    const Row rows[] = {
        {"it hangs up without answering", Listener::Behaviour::HangUp, 120000},
        {"it sends more than a message without a line break", Listener::Behaviour::Flood, 120000},
        {"it stays silent past the timeout", Listener::Behaviour::StaySilent, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("s")).toStdString();
        Listener listener(path, row.behaviour);
        const ChannelAnswer answer = askOnce(path, kDarker, row.timeoutMs);
        EXPECT_EQ(answer.reach, Reach::Silent);
        EXPECT_EQ(answer.reply, std::nullopt);
    }
}

TEST(InstanceClient, TellsNothingToAListenerThatDoesNotGreetAsADuskwell)
{
    // What else of this user's may listen at an address the display's holder names: a session
    // bus or an X server waits for its client to speak first; other servers greet in their own
    // words. Each must hear nothing and count as no Duskwell, within the greeting's time.
    struct Row {
        const char* name;
        Listener::Behaviour behaviour;
        std::string greeting;
    };
    const Row rows[] = {
        {"it waits for the client to speak", Listener::Behaviour::StaySilent, ""},
        {"it greets in other words", Listener::Behaviour::Answer, "220 ready\n"},
        {"it greets with part of a Duskwell's greeting", Listener::Behaviour::Answer,
         std::string(kGreeting.substr(0, 8))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("s")).toStdString();
        ChannelAnswer answer;
        std::string received;
        {
            Listener listener(path, row.behaviour, "status\tOn Gray 85\n", row.greeting);
            answer = askOnce(path, kDarker, 2000, 300);
            received = listener.received();
        }
        EXPECT_EQ(answer.reach, Reach::NotDuskwell);
        EXPECT_EQ(answer.reply, std::nullopt);
        EXPECT_EQ(received, "");
    }
}

TEST(InstanceClient, ReportsWhereNobodyListens)
{
    QTemporaryDir folder;
    const std::string stale = folder.filePath(QStringLiteral("left-by-a-crash")).toStdString();
    {
        // A socket file whose listener is gone, as a killed instance leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, stale.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    for (const std::string& path : {folder.filePath(QStringLiteral("missing")).toStdString(), stale,
                                    std::string(), "/" + std::string(200, 'a')}) {
        SCOPED_TRACE(path);
        const ChannelAnswer answer = askOnce(path, kDarker, 1000);
        EXPECT_EQ(answer.reach, Reach::NoListener);
        EXPECT_EQ(answer.reply, std::nullopt);
    }
}
