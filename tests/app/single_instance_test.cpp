// One Duskwell per display: what a launch does with the display's claim and the lock file.
#include "app/SingleInstance.h"
#include "platform/DisplayClaim.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace duskwell;
using Outcome = platform::DisplayClaim::Outcome;
using Role = SingleInstance::Role;

namespace {

// The display server's side, scripted: what the claim answers, and what the launch did with it.
class ScriptedClaim : public platform::DisplayClaim {
public:
    Outcome outcome = Outcome::Unavailable;
    // Where the holder says it listens: a socket no launch can reach, as another user's.
    std::string holder = "/nonexistent/duskwell-xcb-_0.socket";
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

const InstanceRequest kPlainLaunch{};
const InstanceRequest kOptions{InstanceRequest::Kind::Command, {"--darker"}};

} // namespace

TEST(SingleInstance, TheDisplaysClaimDecidesWhateverTheRuntimeFolder)
{
    struct Row {
        const char* name;
        Outcome outcome;
        bool deliverable;
        InstanceRequest request;
        Role role;
        int raiseRequests; // sent through the display
    };
    const Row rows[] = {
        {"free display", Outcome::Claimed, false, kPlainLaunch, Role::First, 0},
        {"no claim offered: the lock decides", Outcome::Unavailable, false, kPlainLaunch,
         Role::First, 0},
        {"held, socket out of reach: asked through the display", Outcome::HeldByOther, true,
         kPlainLaunch, Role::Second, 1},
        {"held, and the holder cannot be asked", Outcome::HeldByOther, false, kPlainLaunch,
         Role::Unanswered, 1},
        // The display carries no answer, and options need one: never sent that way.
        {"held, options, socket out of reach", Outcome::HeldByOther, true, kOptions,
         Role::Unanswered, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each launch has a runtime folder of its own: the lock file alone would let both run.
        QTemporaryDir folder;
        ScriptedClaim claim;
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
    ScriptedClaim claim;
    claim.outcome = Outcome::HeldByOther;
    claim.deliverable = true;
    SingleInstance instance(folder.path(), QStringLiteral("xcb-_0"), claim);
    // A holder out of reach cannot answer --status; it is not Absent either.
    EXPECT_EQ(instance.ask(kOptions), Role::Unanswered);
    EXPECT_EQ(claim.raiseRequests, 0);

    claim.outcome = Outcome::Unavailable;
    EXPECT_EQ(instance.ask(kOptions), Role::Absent);
    EXPECT_TRUE(claim.published.empty());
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
