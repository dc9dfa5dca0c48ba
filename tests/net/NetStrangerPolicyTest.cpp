// SPDX-License-Identifier: MIT
// Who gives way to a newcomer among the connections that have not logged in, row by row: the
// crowds of the service's attack tests, stated as the policy sees them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/SCA_NetLoginThrottle.h"
#include "net/SCA_NetStrangerPolicy.h"

namespace {

using Doing = SCA_NetStrangerPolicy::Doing;
using Verdict = SCA_NetStrangerPolicy::Verdict;

constexpr uint64_t kNow = 1000000;
constexpr uint64_t kLongAgo = kNow - SCA_NetStrangerPolicy::kPaceMs;
constexpr uint64_t kJustNow = kNow - SCA_NetStrangerPolicy::kPaceMs + 1;
constexpr SCA_NetStrangerPolicy::Limits kLimits{256, 64, 8};

// count peers "<prefix>1".."<prefix>count", each holding each strangers doing what since when.
std::vector<SCA_NetStrangerPolicy::Stranger> Crowd(const std::string& prefix, uint32_t count,
                                                   uint32_t each, Doing what, uint64_t sinceMs) {
    std::vector<SCA_NetStrangerPolicy::Stranger> crowd;
    for (uint32_t peer = 1; peer <= count; ++peer) {
        for (uint32_t n = 0; n < each; ++n) {
            const auto id = static_cast<uint32_t>(crowd.size() + 1);
            crowd.push_back({id, prefix + std::to_string(peer), what, sinceMs});
        }
    }
    return crowd;
}

struct PolicyRow {
    const char* Case;
    std::vector<SCA_NetStrangerPolicy::Stranger> Strangers;
    uint32_t LoggedIn;
    // Peers with failed logins, and peers penalised, before the newcomer comes.
    std::vector<std::string> Failed;
    std::vector<std::string> Penalised;
    std::string Newcomer;
    // The strangers' share of places.
    uint32_t Share;
    Verdict IfNoneGivesWay;
    // The first asked to give way (0: nobody is asked), what it was seen doing, and whether it
    // goes for its conduct, even with a request unread.
    uint32_t FirstId;
    Doing FirstDoing;
    bool ForConduct;
    bool EvenUnread;
};

TEST(NetStrangerPolicyTest, WhoGivesWayToANewcomer) {
    const auto mixed = [] {
        auto strangers = Crowd("192.0.2.", 1, 3, Doing::Waiting, kJustNow);
        strangers.push_back({4, "198.51.100.1", Doing::Waiting, kJustNow});
        strangers.push_back({5, "198.51.100.1", Doing::HeldLogin, kJustNow});
        return strangers;
    };
    const auto ownPeer = [] {
        auto strangers = Crowd("loopback uid ", 1, 8, Doing::Handling, kLongAgo);
        strangers[2].What = Doing::HeldLogin;
        strangers[5].What = Doing::Waiting;
        strangers[6].What = Doing::Greeting;
        return strangers;
    };
    const std::vector<PolicyRow> rows = {
        {"a free place",
         Crowd("198.51.100.", 63, 1, Doing::Greeting, kLongAgo),
         0,
         {},
         {},
         "203.0.113.9",
         64,
         Verdict::Served,
         0,
         Doing::Waiting,
         false,
         false},
        {"logged-in clients fill the cap",
         {},
         256,
         {},
         {},
         "203.0.113.9",
         64,
         Verdict::CapFull,
         0,
         Doing::Waiting,
         false,
         false},
        {"64 addresses with a silent connection each",
         Crowd("198.51.100.", 64, 1, Doing::Greeting, kLongAgo),
         0,
         {},
         {},
         "203.0.113.9",
         64,
         Verdict::StrangersFull,
         1,
         Doing::Greeting,
         true,
         false},
        {"64 new addresses with a connection younger than the pace each: the oldest goes",
         Crowd("198.51.100.", 64, 1, Doing::Greeting, kJustNow),
         0,
         {},
         {},
         "203.0.113.9",
         64,
         Verdict::StrangersFull,
         1,
         Doing::Greeting,
         false,
         false},
        {"64 addresses guessing, a login held each",
         Crowd("198.51.100.", 64, 1, Doing::HeldLogin, kJustNow),
         0,
         {"198.51.100.7"},
         {},
         "203.0.113.9",
         64,
         Verdict::StrangersFull,
         7,
         Doing::HeldLogin,
         true,
         true},
        {"8 addresses x 8 slow readers, penalised for their requests",
         Crowd("198.51.100.", 8, 8, Doing::Replying, kJustNow),
         0,
         {},
         {"198.51.100.3"},
         "203.0.113.9",
         64,
         Verdict::StrangersFull,
         17,
         Doing::Replying,
         true,
         true},
        {"8 local users x 8 slow readers, one reply waiting past the pace",
         [] {
             auto strangers = Crowd("loopback uid ", 8, 8, Doing::Handling, kJustNow);
             strangers[41].What = Doing::Replying;
             strangers[41].SinceMs = kLongAgo;
             return strangers;
         }(),
         0,
         {},
         {},
         "loopback uid 0",
         64,
         Verdict::StrangersFull,
         42,
         Doing::Replying,
         true,
         false},
        {"requests being carried out never give way, whatever their peers did",
         Crowd("198.51.100.", 8, 8, Doing::Handling, kLongAgo),
         0,
         {"198.51.100.1"},
         {"198.51.100.2"},
         "203.0.113.9",
         64,
         Verdict::StrangersFull,
         0,
         Doing::Waiting,
         false,
         false},
        {"a newcomer not in good standing takes no place for conduct",
         Crowd("198.51.100.", 64, 1, Doing::Greeting, kLongAgo),
         0,
         {"203.0.113.9"},
         {},
         "203.0.113.9",
         64,
         Verdict::StrangersFull,
         0,
         Doing::Waiting,
         false,
         false},
        {"crowding: the peer that holds the most gives its oldest first",
         mixed(),
         0,
         {},
         {},
         "203.0.113.9",
         5,
         Verdict::StrangersFull,
         1,
         Doing::Waiting,
         false,
         false},
        {"its own peer full: its own silent, then idle, never its own held login",
         ownPeer(),
         0,
         {"loopback uid 1"},
         {},
         "loopback uid 1",
         64,
         Verdict::PeerFull,
         7,
         Doing::Greeting,
         false,
         false},
    };
    for (const PolicyRow& row : rows) {
        SCOPED_TRACE(row.Case);
        SCA_NetLoginThrottle throttle;
        SCA_NetStrangerPolicy policy(&throttle);
        for (const std::string& peer : row.Failed) {
            throttle.LoginFailed(peer, kNow - 1);
        }
        for (const std::string& peer : row.Penalised) {
            policy.Penalise(peer, kNow - 1);
        }
        SCA_NetStrangerPolicy::Limits limits = kLimits;
        limits.MaxStrangers = row.Share;
        const auto decision = policy.Admit(row.Newcomer, row.Strangers, row.LoggedIn, limits, kNow);
        EXPECT_EQ(decision.IfNoneGivesWay, row.IfNoneGivesWay);
        if (row.FirstId == 0) {
            EXPECT_TRUE(decision.Order.empty()) << decision.Order.size() << " asked";
            continue;
        }
        ASSERT_FALSE(decision.Order.empty());
        const SCA_NetStrangerPolicy::Choice& first = decision.Order.front();
        EXPECT_EQ(first.Id, row.FirstId);
        EXPECT_EQ(first.What, row.FirstDoing);
        EXPECT_EQ(first.ForConduct, row.ForConduct);
        EXPECT_EQ(first.EvenUnread, row.EvenUnread);
        for (const auto& choice : decision.Order) {
            EXPECT_NE(choice.What, Doing::Handling) << choice.Id;
            if (row.IfNoneGivesWay == Verdict::PeerFull) {
                EXPECT_NE(choice.What, Doing::HeldLogin) << "its own held login stays";
            }
        }
    }
}

// A penalty grows with each closing, up to the longest, and ends.
TEST(NetStrangerPolicyTest, APeerLosesItsStandingForAGrowingWhile) {
    SCA_NetStrangerPolicy policy(nullptr);
    const std::string peer = "198.51.100.1";
    policy.Penalise(peer, kNow);
    policy.Penalise(peer, kNow);
    EXPECT_FALSE(
        policy.IsInGoodStanding(peer, kNow + 2 * SCA_NetStrangerPolicy::kPenaltyStepMs - 1));
    EXPECT_TRUE(policy.IsInGoodStanding(peer, kNow + 2 * SCA_NetStrangerPolicy::kPenaltyStepMs));
    for (int i = 0; i < 100; ++i) {
        policy.Penalise(peer, kNow);
    }
    EXPECT_FALSE(
        policy.IsInGoodStanding(peer, kNow + SCA_NetStrangerPolicy::kLongestPenaltyMs - 1));
    EXPECT_TRUE(policy.IsInGoodStanding(peer, kNow + SCA_NetStrangerPolicy::kLongestPenaltyMs));
    EXPECT_TRUE(policy.IsInGoodStanding("198.51.100.2", kNow)) << "other peers keep theirs";
}

} // namespace
