// The signals that end a session, turned into calls on the event loop.
#include "platform/posix/PosixQuitSignals.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace duskwell;

TEST(QuitSignals, EachSignalThatEndsASessionReachesTheEventLoop)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        int calls = 0;
        {
            platform::PosixQuitSignals quitSignals([&calls] { ++calls; });
            std::raise(signal);
            EXPECT_EQ(calls, 0); // not from inside the handler
            EXPECT_TRUE(QTest::qWaitFor([&calls] { return calls > 0; }, 60000));
            QCoreApplication::processEvents();
            EXPECT_EQ(calls, 1);
        }
        struct sigaction restored = {};
        ::sigaction(signal, nullptr, &restored);
        EXPECT_EQ(restored.sa_handler, SIG_DFL);
    }
}
