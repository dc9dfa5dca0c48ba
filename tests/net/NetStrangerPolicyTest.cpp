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

// A fixed instant for every decision; only the distances from it matter.
constexpr uint64_t kNow = 1000000;
// Exactly one pace before kNow: the rows treat a connection seen since then as past the pace ("one
// reply waiting past the pace").
constexpr uint64_t kLongAgo = kNow - SCA_NetStrangerPolicy::kPaceMs;
// One millisecond later than kLongAgo, so a connection seen since then is still younger than the
// pace, as the "younger than the pace: the oldest goes" row expects.
constexpr uint64_t kJustNow = kNow - SCA_NetStrangerPolicy::kPaceMs + 1;
// The rows rely on 64 strangers filling the places (63 still leave room), on MaxPerPeer being the
// count of a peer's newer arrivals that closes the newcomer, and on MaxConnections as the cap of
// the last check.
constexpr SCA_NetStrangerPolicy::Limits kLimits{256, 64, 8};

// count peers "<prefix>1".."<prefix>count", each holding each strangers doing what since when.
std::vector<SCA_NetStrangerPolicy::Stranger> Crowd(const std::string& prefix, uint32_t count,
                                                   uint32_t each, Doing what, uint64_t sinceMs) {
    std::vector<SCA_NetStrangerPolicy::Stranger> crowd;
    for (uint32_t peer = 1; peer <= count; ++peer) {
        for (uint32_t n = 0; n < each; ++n) {
            // Ids are 1-based and run on across peers, so peer p's k-th stranger has id
            // (p-1)*each+k: with each 8, peer 3's first is 17, which the penalised row expects;
            // with each 1, peer 7 is id 7.
            const auto id = static_cast<uint32_t>(crowd.size() + 1);
            crowd.push_back({id, prefix + std::to_string(peer), what, sinceMs});
        }
    }
    return crowd;
}

const char* NameOf(Verdict verdict) {
    // The names must stay in the order of Verdict's enumerators, because the value itself is the
    // index.
    static const char* const kNames[] = {"Served", "CapFull", "PeerFull", "StrangersFull"};
    return kNames[static_cast<int>(verdict)];
}

const char* NameOf(Doing doing) {
    // In the order of Doing's enumerators, as with the verdict names above.
    static const char* const kNames[] = {"Greeting", "Waiting", "Handling", "HeldLogin",
                                         "Replying"};
    return kNames[static_cast<int>(doing)];
}

// The verdict, and the first asked to give way: its id, what it was seen doing, whether it goes
// for its conduct and even with a request unread; its own peer's held login is never asked.
std::string Told(const SCA_NetStrangerPolicy::Decision& decision) {
    std::string told = NameOf(decision.IfNoneGivesWay);
    // An empty order means no connection may be closed for the newcomer.
    if (decision.Order.empty()) {
        return told + ", nobody asked";
    }
    const auto& first = decision.Order.front();
    told += ", first " + std::to_string(first.Id) + " " + NameOf(first.What);
    told += first.ForConduct ? " for its conduct" : "";
    told += first.EvenUnread ? " even unread" : "";
    // The loop walks the whole order, including the first, and appends every Handling choice, plus
    // held logins when the newcomer's own peer is full. No expected string has an ", and" part, so
    // any such choice makes its row fail.
    for (const auto& choice : decision.Order) {
        if (choice.What == Doing::Handling ||
            (decision.IfNoneGivesWay == Verdict::PeerFull && choice.What == Doing::HeldLogin)) {
            told += ", and " + std::to_string(choice.Id) + " " + NameOf(choice.What);
        }
    }
    return told;
}

// One scenario: the strangers already there, the newcomer's peer, what happened before it came,
// and the expected text from Told or "closed in its batch".
struct PolicyRow {
    const char* Case;
    std::vector<SCA_NetStrangerPolicy::Stranger> Strangers;
    std::string Newcomer;
    // A peer with a failed login and a peer penalised before the newcomer comes ("": none).
    std::string Failed;
    std::string Penalised;
    std::string Told;
    // Arrivals of the newcomer's batch after it, by peer: closed there, or kept and admitted.
    std::vector<std::string> NewerInBatch = {};
};

// count peers "<prefix>1".."<prefix>count" arriving in turn, each arrivals times.
std::vector<std::string> Flood(const std::string& prefix, uint32_t count, uint32_t arrivals) {
    std::vector<std::string> flood;
    // Round-robin: every peer once per round. With 8 peers and 100 rounds there are 800 entries,
    // and each peer's ninth arrival falls in round nine, after the newcomer, which is put first.
    for (uint32_t n = 0; n < arrivals; ++n) {
        for (uint32_t peer = 1; peer <= count; ++peer) {
            flood.push_back(prefix + std::to_string(peer));
        }
    }
    return flood;
}

TEST(NetStrangerPolicyTest, WhoGivesWayToANewcomer) {
    const auto slowReaderPastThePace = [] {
        auto strangers = Crowd("local uid ", 8, 8, Doing::Handling, kJustNow);
        // Index 41 is id 42, peer "local uid 6"'s second. It is the only Replying connection and
        // the only one older than the pace, hence "first 42 Replying for its conduct".
        strangers[41].What = Doing::Replying;
        strangers[41].SinceMs = kLongAgo;
        return strangers;
    };
    const auto ownPeer = [] {
        // All 8 of one peer, so the newcomer "local uid 1" finds its own peer full (PeerFull)
        // rather than the stranger places.
        auto strangers = Crowd("local uid ", 1, 8, Doing::Handling, kLongAgo);
        // Ids 3, 6 and 7: one held login, one idle, one silent. The rest keep Handling, so the
        // expected first is 7 (silent before idle), and 3 must never appear.
        strangers[2].What = Doing::HeldLogin;
        strangers[5].What = Doing::Waiting;
        strangers[6].What = Doing::Greeting;
        return strangers;
    };
    // Two held logins of one peer beside the others.
    const auto heldBeside = [](std::vector<SCA_NetStrangerPolicy::Stranger> strangers) {
        for (const auto& held : Crowd("192.0.2.", 1, 2, Doing::HeldLogin, kJustNow)) {
            strangers.push_back(
                {static_cast<uint32_t>(strangers.size() + 1), held.Peer, held.What, held.SinceMs});
        }
        return strangers;
    };
    // The newcomer's address in most rows, outside every crowd's prefix.
    const std::string remote = "203.0.113.9";
    const std::vector<PolicyRow> rows = {
        {"a free place", Crowd("198.51.100.", 63, 1, Doing::Greeting, kLongAgo), remote, "", "",
         "Served, nobody asked"},
        {"64 addresses with a silent connection each",
         Crowd("198.51.100.", 64, 1, Doing::Greeting, kLongAgo), remote, "", "",
         "StrangersFull, first 1 Greeting for its conduct"},
        {"64 new addresses, each connection younger than the pace: the oldest goes",
         Crowd("198.51.100.", 64, 1, Doing::Greeting, kJustNow), remote, "", "",
         "StrangersFull, first 1 Greeting"},
        {"64 addresses guessing, a login held each",
         Crowd("198.51.100.", 64, 1, Doing::HeldLogin, kJustNow), remote, "198.51.100.7", "",
         "StrangersFull, first 7 HeldLogin for its conduct even unread"},
        {"8 addresses x 8 slow readers, one penalised for its requests",
         Crowd("198.51.100.", 8, 8, Doing::Replying, kJustNow), remote, "", "198.51.100.3",
         "StrangersFull, first 17 Replying for its conduct even unread"},
        {"8 local users x 8 slow readers, one reply waiting past the pace", slowReaderPastThePace(),
         "local uid 0", "", "", "StrangersFull, first 42 Replying for its conduct"},
        {"requests being carried out never give way, whatever their peers did",
         Crowd("198.51.100.", 8, 8, Doing::Handling, kLongAgo), remote, "198.51.100.1",
         "198.51.100.2", "StrangersFull, nobody asked"},
        {"one typo, then 64 addresses with an idle connection each: they give way to it",
         Crowd("198.51.100.", 64, 1, Doing::Waiting, kLongAgo), remote, remote, "",
         "StrangersFull, first 1 Waiting for its conduct"},
        {"a newcomer not in good standing takes no place of one moving towards a login",
         Crowd("198.51.100.", 64, 1, Doing::Greeting, kJustNow), remote, remote, "",
         "StrangersFull, nobody asked"},
        {"but one of a peer out of standing too, as one whose client left unasked is",
         Crowd("198.51.100.", 64, 1, Doing::Greeting, kJustNow), remote, remote, "198.51.100.7",
         "StrangersFull, first 7 Greeting"},
        {"a peer that holds two more gives no held login to a newcomer not in good standing",
         heldBeside(Crowd("198.51.100.", 62, 1, Doing::Waiting, kJustNow)), remote, remote, "",
         "StrangersFull, nobody asked"},
        {"crowding: the peer that holds two more gives its oldest first",
         Crowd("198.51.100.", 1, 64, Doing::Waiting, kJustNow), remote, remote, "",
         "StrangersFull, first 1 Waiting"},
        {"its own peer full: its own silent, then idle, never its own held login", ownPeer(),
         "local uid 1", "local uid 1", "", "PeerFull, first 7 Greeting"},
        {"a flood from 8 addresses in its batch: a lone arrival is served before their ninth",
         Crowd("198.51.100.", 8, 8, Doing::Greeting, kJustNow), remote, "", "",
         "StrangersFull, first 1 Greeting", Flood("198.51.100.", 8, 100)},
        {"a flood from 64 addresses in its batch, one place each: a peer without one first",
         Crowd("198.51.100.", 64, 1, Doing::Greeting, kJustNow), remote, "", "",
         "StrangersFull, first 1 Greeting", Flood("198.51.100.", 64, 4)},
        {"the ninth of its peer in its batch",
         {},
         remote,
         "",
         "",
         "closed in its batch",
         std::vector<std::string>(kLimits.MaxPerPeer, remote)},
    };
    for (const PolicyRow& row : rows) {
        // Fresh throttle and policy per row, so one row's failed login or penalty never reaches
        // another.
        SCA_NetLoginThrottle throttle;
        SCA_NetStrangerPolicy policy(&throttle);
        if (!row.Failed.empty()) {
            // One millisecond before the decision, well inside the first penalty step, so the peer
            // is still out of good standing when Admit runs.
            throttle.LoginFailed(row.Failed, kNow - 1);
        }
        if (!row.Penalised.empty()) {
            policy.Penalise(row.Penalised, kNow - 1);
        }
        // The newcomer comes first in its batch, so CloseInBatch's front() is the newcomer's own
        // flag. Only when it is kept is Admit asked, with no logged-in connections counted.
        std::vector<std::string> batch{row.Newcomer};
        batch.insert(batch.end(), row.NewerInBatch.begin(), row.NewerInBatch.end());
        const bool closed =
            SCA_NetStrangerPolicy::CloseInBatch(batch, row.Strangers, kLimits).front();
        EXPECT_EQ(closed ? "closed in its batch"
                         : Told(policy.Admit(row.Newcomer, row.Strangers, 0, kLimits, kNow)),
                  row.Told)
            << row.Case;
    }
    // No throttle and no strangers: logged-in connections equal to MaxConnections alone give
    // CapFull, before anyone is asked to give way.
    EXPECT_EQ(Told(SCA_NetStrangerPolicy(nullptr).Admit(remote, {}, kLimits.MaxConnections, kLimits,
                                                        kNow)),
              "CapFull, nobody asked")
        << "logged-in clients fill the cap";
}

// A penalty grows with each closing or failed login, up to the longest, and ends.
TEST(NetStrangerPolicyTest, APeerLosesItsStandingForAGrowingWhile) {
    SCA_NetLoginThrottle throttle;
    SCA_NetStrangerPolicy policy(&throttle);
    const std::string typist = "198.51.100.9";
    // One failed login at kNow bars the peer for exactly one step: still out at step-1, back at
    // step.
    throttle.LoginFailed(typist, kNow);
    EXPECT_FALSE(policy.IsInGoodStanding(typist, kNow + SCA_NetStrangerPolicy::kPenaltyStepMs - 1));
    EXPECT_TRUE(policy.IsInGoodStanding(typist, kNow + SCA_NetStrangerPolicy::kPenaltyStepMs))
        << "a typo costs seconds, not the throttle's whole memory";
    // A hundred more failures grow the penalty only up to kLongestPenaltyMs. The pair of checks
    // below shows it ends exactly there.
    for (int i = 0; i < 100; ++i) {
        throttle.LoginFailed(typist, kNow);
    }
    EXPECT_FALSE(
        policy.IsInGoodStanding(typist, kNow + SCA_NetStrangerPolicy::kLongestPenaltyMs - 1));
    EXPECT_TRUE(policy.IsInGoodStanding(typist, kNow + SCA_NetStrangerPolicy::kLongestPenaltyMs));
    const std::string peer = "198.51.100.1";
    // Two penalties at the same instant add up to two steps, as the checks at 2*kPenaltyStepMs
    // show.
    policy.Penalise(peer, kNow);
    policy.Penalise(peer, kNow);
    EXPECT_FALSE(
        policy.IsInGoodStanding(peer, kNow + 2 * SCA_NetStrangerPolicy::kPenaltyStepMs - 1));
    EXPECT_TRUE(policy.IsInGoodStanding(peer, kNow + 2 * SCA_NetStrangerPolicy::kPenaltyStepMs));
    // A hundred more penalties stop growing at the same longest penalty as failed logins.
    for (int i = 0; i < 100; ++i) {
        policy.Penalise(peer, kNow);
    }
    EXPECT_FALSE(
        policy.IsInGoodStanding(peer, kNow + SCA_NetStrangerPolicy::kLongestPenaltyMs - 1));
    EXPECT_TRUE(policy.IsInGoodStanding(peer, kNow + SCA_NetStrangerPolicy::kLongestPenaltyMs));
    EXPECT_TRUE(policy.IsInGoodStanding("198.51.100.2", kNow)) << "other peers keep theirs";
}

} // namespace
