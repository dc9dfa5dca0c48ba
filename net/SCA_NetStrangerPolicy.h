// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class SCA_NetLoginThrottle;

// Who keeps a place among the connections that have not logged in (strangers) when a new
// connection needs one, apart from the sockets: the server describes its strangers, the policy
// names who gives way, in order, and the server asks them one by one until one does.
//
// A real client answers the greeting and sends its login at once. So a stranger keeps its place
// only while it moves towards a login at that pace and its peer has done nothing worse:
// - A peer is in good standing while it has no penalty. A failed login costs kPenaltyStepMs from
//   its check for every failure the login throttle still remembers of the peer, up to
//   kLongestPenaltyMs: a typo costs seconds, a guesser stays out. A stranger closed for its
//   conduct (no answer to the greeting, no login within its time, too many requests, a broken
//   frame, or made to give way for waiting on its own client), or closed by its client before
//   any request, costs as much again, growing with each such closing up to the same.
// - When the strangers fill their share or the cap, a stranger that waits on its own client
//   (silent, idle or not reading its reply for kPaceMs) gives way to any newcomer, from
//   whichever peer; a newcomer of a peer in good standing also takes the place of a stranger
//   whose peer is not: one that never answered first, then one idle, one whose reply waits,
//   one whose request arrived unread, and last a login held for its turn (refused unchecked).
//   Among those, the peer that holds the most strangers gives first, and there the one that
//   waited longest. Lost standing thus keeps a peer from the places of strangers moving
//   towards a login, never from those that wait on their clients.
// - Then crowding: a peer that holds at least two more strangers than the newcomer's own (or
//   the newcomer's own) gives way: one that never answered, then one idle; never a held login,
//   which only a newcomer in good standing takes. Two more, not one: two peers one apart would
//   otherwise take each other's places in turn for ever.
// - Last, the oldest stranger that waits gives way: whatever its peer for a newcomer in good
//   standing, of a peer out of standing for one that is not. When every place is kept by one
//   younger than kPaceMs (a flood from more peers than there are places, or strangers that
//   close before the pace and come again), each place turns over no faster than the flood
//   comes, and a client that logs in at once is in long before its turn to go.
// - A newcomer whose own peer holds maxPerPeer strangers takes the place of its own that never
//   answered, else of its own idle or not reading its reply; never of its own held login, so
//   that a guesser cannot end the login its administrator, told from it by nothing, waits with.
// A request being carried out never gives way, so a client that answered the greeting and sent
// its login, at whatever standing, is answered.
//
// Connections that arrive together, faster than they can be served, are shared out the same
// way before any is served (CloseInBatch).
//
// Times are milliseconds of the process's clock, given by the caller. Safe from any thread.
class SCA_NetStrangerPolicy {
public:
    // How long a stranger of a peer in good standing may wait on its own client before it
    // counts as doing so.
    static constexpr uint32_t kPaceMs = 2000;
    static constexpr uint32_t kPenaltyStepMs = 10000;
    static constexpr uint32_t kLongestPenaltyMs = 300000;
    // Peers kept at most; beyond, the one whose penalty ends first is forgotten.
    static constexpr size_t kMaxPeers = 4096;

    // What a stranger is doing.
    enum class Doing {
        Greeting,  // the greeting is out, no answer in
        Waiting,   // between requests
        Handling,  // a request of it is being carried out
        HeldLogin, // its login waits for its peer's turn
        Replying,  // its reply is going out
    };
    struct Stranger {
        uint32_t Id;
        std::string Peer;
        Doing What;
        // Since when it does what it does (for Greeting: since it connected).
        uint64_t SinceMs;
    };
    struct Limits {
        uint32_t MaxConnections; // 0: no cap
        uint32_t MaxStrangers;   // 0: no share
        uint32_t MaxPerPeer;     // 0: no limit
    };
    // What happens to a newcomer when none of those named gives way.
    enum class Verdict {
        Served,        // there is a free place
        CapFull,       // logged-in clients take every connection
        PeerFull,      // its own peer's strangers all do what keeps a place
        StrangersFull, // every place is kept by a stranger that may keep it
    };
    // A stranger asked to give way, as what it was seen doing.
    struct Choice {
        uint32_t Id;
        Doing What;
        // It may go even with a request arrived and not yet read: its peer is not in good
        // standing.
        bool EvenUnread;
        // It goes for its conduct: its peer is penalised once it has gone.
        bool ForConduct;
    };
    struct Decision {
        Verdict IfNoneGivesWay;
        std::vector<Choice> Order;
    };

    // throttle, which remembers the peers' failed logins, outlives the policy.
    explicit SCA_NetStrangerPolicy(const SCA_NetLoginThrottle* throttle);

    // Who gives way to a newcomer of peer, given the strangers served and the logged-in
    // connections; an empty order with Served when there is a free place.
    Decision Admit(const std::string& peer, const std::vector<Stranger>& strangers,
                   uint32_t loggedIn, const Limits& limits, uint64_t nowMs) const;

    // Which of the connections that arrived together, oldest first, by peer, are closed at
    // once rather than served: the newer would take their places anyway. Of one peer, only the
    // newest maxPerPeer are served; of all, only maxStrangers, shared by peer: each peer's
    // newest before any peer's second, and so on, those of peers that hold fewer strangers
    // first, then the newer.
    static std::vector<bool> CloseInBatch(const std::vector<std::string>& arrivals,
                                          const std::vector<Stranger>& strangers,
                                          const Limits& limits);

    // A stranger of peer was closed for its conduct at nowMs.
    void Penalise(const std::string& peer, uint64_t nowMs);
    bool IsInGoodStanding(const std::string& peer, uint64_t nowMs) const;

private:
    // How many strangers each peer holds (the newcomer's too, maybe none).
    using Counts = std::map<std::string, uint32_t>;
    // Whether each of those peers is in good standing.
    using Standing = std::map<std::string, bool>;

    static Counts CountByPeer(const std::vector<Stranger>& strangers);
    Standing StandingOf(const std::string& peer, const Counts& counts, uint64_t nowMs) const;
    bool IsInGoodStandingLocked(const std::string& peer, uint64_t nowMs) const;
    // Strangers that wait on their own clients, and for a newcomer in good standing those of
    // peers that are not.
    static void ByConduct(const std::vector<Stranger>& strangers, const Counts& counts,
                          const Standing& good, bool newcomerInGoodStanding, uint64_t nowMs,
                          std::vector<Choice>* order);
    static void ByCrowding(const std::string& peer, const std::vector<Stranger>& strangers,
                           const Counts& counts, std::vector<Choice>* order);
    static void ByAge(const std::vector<Stranger>& strangers, const Standing& good,
                      bool newcomerInGoodStanding, std::vector<Choice>* order);
    static void OfOwnPeer(const std::string& peer, const std::vector<Stranger>& strangers,
                          uint64_t nowMs, std::vector<Choice>* order);

    const SCA_NetLoginThrottle* m_Throttle;
    mutable std::mutex m_Lock;
    // When each penalised peer's penalty ends.
    std::unordered_map<std::string, uint64_t> m_PenaltyEnds;
};
