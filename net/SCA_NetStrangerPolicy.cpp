// SPDX-License-Identifier: MIT
#include "net/SCA_NetStrangerPolicy.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "net/SCA_NetLoginThrottle.h"

namespace {

using Doing = SCA_NetStrangerPolicy::Doing;

// A SinceMs later than nowMs counts as not waited, which keeps the unsigned subtraction from
// wrapping.
bool WaitedPace(const SCA_NetStrangerPolicy::Stranger& stranger, uint64_t nowMs) {
    return nowMs >= stranger.SinceMs && nowMs - stranger.SinceMs >= SCA_NetStrangerPolicy::kPaceMs;
}

// What failed logins cost their peer's standing, from the check of the latest.
uint64_t FailuresPenaltyMs(uint32_t failures) {
    // Grows by one step per failure up to the longest penalty; the product is taken in 64 bits, so
    // a large count cannot overflow before the cap. Example: 3 failures cost 3 × kPenaltyStepMs,
    // unless that is more than kLongestPenaltyMs.
    return std::min<uint64_t>(uint64_t{failures} * SCA_NetStrangerPolicy::kPenaltyStepMs,
                              SCA_NetStrangerPolicy::kLongestPenaltyMs);
}

// Appends, in the order of the list, the strangers of peer that do what.
void Append(const std::vector<SCA_NetStrangerPolicy::Stranger>& all, const std::string& peer,
            Doing what, std::vector<SCA_NetStrangerPolicy::Choice>* order) {
    for (const auto& stranger : all) {
        if (stranger.Peer == peer && stranger.What == what) {
            order->push_back({stranger.Id, what, false, false});
        }
    }
}

} // namespace

SCA_NetStrangerPolicy::SCA_NetStrangerPolicy(const SCA_NetLoginThrottle* throttle)
    : m_Throttle(throttle) {}

// CapFull when the logged-in connections alone fill MaxConnections (0 means no limit). Otherwise
// the newcomer is Served; when its peer holds its share, or every place is taken, Order lists in
// turn the connections that may give way, and IfNoneGivesWay is the verdict when none does. A full
// peer takes precedence: then only that peer's own strangers are offered.
SCA_NetStrangerPolicy::Decision
SCA_NetStrangerPolicy::Admit(const std::string& peer, const std::vector<Stranger>& strangers,
                             uint32_t loggedIn, const Limits& limits, uint64_t nowMs) const {
    if (limits.MaxConnections != 0 && loggedIn >= limits.MaxConnections) {
        return {Verdict::CapFull, {}};
    }
    const auto total = static_cast<uint32_t>(strangers.size());
    Counts counts = CountByPeer(strangers);
    // operator[] adds the newcomer's peer with 0 when it holds no stranger, so the later
    // counts.at(peer) calls find it.
    const uint32_t own = counts[peer];
    const bool peerFull = limits.MaxPerPeer != 0 && own >= limits.MaxPerPeer;
    // Logged-in connections and strangers together count against MaxConnections. Example:
    // MaxConnections 10, 7 logged in and 3 strangers make 10, so it is full.
    const bool full = (limits.MaxConnections != 0 && loggedIn + total >= limits.MaxConnections) ||
                      (limits.MaxStrangers != 0 && total >= limits.MaxStrangers);
    Decision decision{Verdict::Served, {}};
    if (peerFull) {
        decision.IfNoneGivesWay = Verdict::PeerFull;
        OfOwnPeer(peer, strangers, nowMs, &decision.Order);
    } else if (full) {
        decision.IfNoneGivesWay = Verdict::StrangersFull;
        const Standing good = StandingOf(peer, counts, nowMs);
        // Conduct comes first, then crowding, then age; one connection may appear in more than one
        // of these lists.
        ByConduct(strangers, counts, good, good.at(peer), nowMs, &decision.Order);
        ByCrowding(peer, strangers, counts, &decision.Order);
        ByAge(strangers, good, good.at(peer), &decision.Order);
    }
    return decision;
}

// Every answer is taken under one hold of the lock, so all of them see the same penalties; the
// newcomer's peer is included even when it holds no stranger.
SCA_NetStrangerPolicy::Standing SCA_NetStrangerPolicy::StandingOf(const std::string& peer,
                                                                  const Counts& counts,
                                                                  uint64_t nowMs) const {
    Standing good;
    std::lock_guard<std::mutex> hold(m_Lock);
    good[peer] = IsInGoodStandingLocked(peer, nowMs);
    for (const auto& [other, count] : counts) {
        good[other] = IsInGoodStandingLocked(other, nowMs);
    }
    return good;
}

void SCA_NetStrangerPolicy::ByAge(const std::vector<Stranger>& strangers, const Standing& good,
                                  bool newcomerInGoodStanding, std::vector<Choice>* order) {
    // Every place is kept by a newer connection than a client needs to log in: a flood from
    // more peers than there are places. The oldest of those that wait gives way, so that each
    // place turns over no faster than the flood comes, and a client that logs in at once is in
    // before its turn to go. A newcomer out of standing competes so only with strangers whose
    // peers are out of standing too: those that left before a request and come again at once
    // would otherwise keep it out for as long as they go on.
    for (const Stranger& stranger : strangers) {
        if ((stranger.What == Doing::Greeting || stranger.What == Doing::Waiting) &&
            (newcomerInGoodStanding || !good.at(stranger.Peer))) {
            order->push_back({stranger.Id, stranger.What, false, false});
        }
    }
}

// Within a batch of arrivals, turns are counted per peer from the newest, so the newest MaxPerPeer
// of each peer are kept. Example: arrivals A, A, A with MaxPerPeer 2 get turns 2, 1, 0, and the
// first A is closed.
std::vector<bool> SCA_NetStrangerPolicy::CloseInBatch(const std::vector<std::string>& arrivals,
                                                      const std::vector<Stranger>& strangers,
                                                      const Limits& limits) {
    std::vector<bool> close(arrivals.size(), false);
    // Each arrival's turn among those of its own peer, the newest first.
    std::vector<uint32_t> turn(arrivals.size());
    std::map<std::string, uint32_t> newer;
    for (size_t i = arrivals.size(); i-- > 0;) {
        turn[i] = newer[arrivals[i]]++;
    }
    std::vector<size_t> served;
    for (size_t i = 0; i < arrivals.size(); ++i) {
        if (limits.MaxPerPeer != 0 && turn[i] >= limits.MaxPerPeer) {
            close[i] = true;
        } else {
            served.push_back(i);
        }
    }
    // Only the kept arrivals of this batch are weighed against MaxStrangers; when they are too
    // many they are sorted, and those past the first MaxStrangers are closed.
    if (limits.MaxStrangers == 0 || served.size() <= limits.MaxStrangers) {
        return close;
    }
    const Counts held = CountByPeer(strangers);
    const auto heldBy = [&held](const std::string& peer) {
        const auto found = held.find(peer);
        return found == held.end() ? 0u : found->second;
    };
    // Lowest key is kept first: an earlier turn, then fewer strangers already held by the peer,
    // then the later arrival (arrivals.size() - i is smaller for a larger i, e.g. 1 for the last
    // of 5).
    const auto key = [&](size_t i) {
        return std::make_tuple(turn[i], heldBy(arrivals[i]), arrivals.size() - i);
    };
    std::sort(served.begin(), served.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    for (size_t k = limits.MaxStrangers; k < served.size(); ++k) {
        close[served[k]] = true;
    }
    return close;
}

SCA_NetStrangerPolicy::Counts
SCA_NetStrangerPolicy::CountByPeer(const std::vector<Stranger>& strangers) {
    Counts counts;
    for (const Stranger& stranger : strangers) {
        ++counts[stranger.Peer];
    }
    return counts;
}

void SCA_NetStrangerPolicy::ByConduct(const std::vector<Stranger>& strangers, const Counts& counts,
                                      const Standing& good, bool newcomerInGoodStanding,
                                      uint64_t nowMs, std::vector<Choice>* order) {
    // Rank, the peer's count (more first), when it began: the order strangers give way in.
    using Key = std::tuple<int, int64_t, uint64_t>;
    std::vector<std::pair<Key, Choice>> ranked;
    for (const Stranger& stranger : strangers) {
        const bool inGoodStanding = good.at(stranger.Peer);
        int rank = -1;
        switch (stranger.What) {
        case Doing::Greeting:
            rank = 0;
            break;
        case Doing::Waiting:
            rank = 1;
            break;
        case Doing::Replying:
            rank = 2;
            break;
        case Doing::HeldLogin:
            rank = 3;
            break;
        case Doing::Handling:
            continue;
        }
        // A stranger qualifies when it has waited on its client for kPaceMs, which a held login
        // never counts as, or when its peer is out of standing and the newcomer's is not.
        const bool waitsOnClient = stranger.What != Doing::HeldLogin && WaitedPace(stranger, nowMs);
        const bool outOfStanding = !inGoodStanding && newcomerInGoodStanding;
        if (!waitsOnClient && !outOfStanding) {
            continue;
        }
        const Key key{rank, -static_cast<int64_t>(counts.at(stranger.Peer)), stranger.SinceMs};
        ranked.push_back({key, {stranger.Id, stranger.What, outOfStanding, true}});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : ranked) {
        order->push_back(entry.second);
    }
}

void SCA_NetStrangerPolicy::ByCrowding(const std::string& peer,
                                       const std::vector<Stranger>& strangers, const Counts& counts,
                                       std::vector<Choice>* order) {
    // The peers that may give way, the one that holds the most first and among equals the
    // one whose oldest stranger came first (the list runs from the oldest connection).
    const uint32_t own = counts.at(peer);
    std::vector<std::string> peers;
    for (const Stranger& stranger : strangers) {
        const uint32_t count = counts.at(stranger.Peer);
        // A peer qualifies when it would still hold more than the newcomer's peer once the
        // newcomer is in (own + 1). Example: own 1, so peers with 3 or more qualify; the
        // newcomer's own peer always does.
        if ((count > own + 1 || stranger.Peer == peer) &&
            std::find(peers.begin(), peers.end(), stranger.Peer) == peers.end()) {
            peers.push_back(stranger.Peer);
        }
    }
    // stable_sort keeps the order of first appearance among peers with equal counts.
    std::stable_sort(peers.begin(), peers.end(), [&](const std::string& a, const std::string& b) {
        return counts.at(a) > counts.at(b);
    });
    for (const std::string& other : peers) {
        Append(strangers, other, Doing::Greeting, order);
        Append(strangers, other, Doing::Waiting, order);
    }
}

void SCA_NetStrangerPolicy::OfOwnPeer(const std::string& peer,
                                      const std::vector<Stranger>& strangers, uint64_t nowMs,
                                      std::vector<Choice>* order) {
    // A full peer offers its own strangers: those greeting, then those waiting, then those
    // replying that have been at it for kPaceMs.
    Append(strangers, peer, Doing::Greeting, order);
    Append(strangers, peer, Doing::Waiting, order);
    for (const Stranger& stranger : strangers) {
        if (stranger.Peer == peer && stranger.What == Doing::Replying &&
            WaitedPace(stranger, nowMs)) {
            order->push_back({stranger.Id, Doing::Replying, false, false});
        }
    }
}

// Each call moves the end one step past the later of now and the current end, but never beyond now
// + kLongestPenaltyMs. Example: a new peer ends at now + kPenaltyStepMs, and each repeated call
// adds one more step up to the cap.
void SCA_NetStrangerPolicy::Penalise(const std::string& peer, uint64_t nowMs) {
    std::lock_guard<std::mutex> hold(m_Lock);
    auto found = m_PenaltyEnds.find(peer);
    if (found == m_PenaltyEnds.end()) {
        // The table is kept to kMaxPeers: expired ends are dropped first, and when it is still
        // full, the end that comes soonest goes.
        if (m_PenaltyEnds.size() >= kMaxPeers) {
            std::erase_if(m_PenaltyEnds,
                          [nowMs](const auto& entry) { return entry.second <= nowMs; });
        }
        if (m_PenaltyEnds.size() >= kMaxPeers) {
            m_PenaltyEnds.erase(
                std::min_element(m_PenaltyEnds.begin(), m_PenaltyEnds.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; }));
        }
        // A new entry starts at nowMs, so the step below counts from now.
        found = m_PenaltyEnds.emplace(peer, nowMs).first;
    }
    found->second =
        std::min(std::max(found->second, nowMs) + kPenaltyStepMs, nowMs + kLongestPenaltyMs);
}

bool SCA_NetStrangerPolicy::IsInGoodStanding(const std::string& peer, uint64_t nowMs) const {
    std::lock_guard<std::mutex> hold(m_Lock);
    return IsInGoodStandingLocked(peer, nowMs);
}

// The caller holds m_Lock. A peer is out of standing while the penalty of its latest failed login
// runs, or while a Penalise end lies ahead; with no throttle only the latter counts. Example: 2
// failures, the latest at t, and the peer is out until t + 2 × kPenaltyStepMs (capped).
bool SCA_NetStrangerPolicy::IsInGoodStandingLocked(const std::string& peer, uint64_t nowMs) const {
    uint64_t lastFailureMs = 0;
    const uint32_t failures =
        m_Throttle != nullptr ? m_Throttle->GetFailures(peer, nowMs, &lastFailureMs) : 0;
    if (failures != 0 && nowMs < lastFailureMs + FailuresPenaltyMs(failures)) {
        return false;
    }
    const auto found = m_PenaltyEnds.find(peer);
    return found == m_PenaltyEnds.end() || found->second <= nowMs;
}
