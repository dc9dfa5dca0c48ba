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
// - A peer is in good standing while it has no failed logins (SCA_NetLoginThrottle) and no
//   penalty. A penalty comes from a stranger closed for its conduct (no answer to the greeting,
//   no login within its time, too many requests, a broken frame, or made to give way for
//   waiting on its own client), and grows with each such closing, up to kLongestPenaltyMs.
// - A newcomer of a peer in good standing, when the strangers fill their share or the cap, takes
//   the place of a stranger that waits on its own client (silent, idle or not reading its reply
//   for kPaceMs) or whose peer is not in good standing, from whichever peer: one that never
//   answered first, then one idle, one whose reply waits, one whose request arrived unread, and
//   last a login held for its turn (refused unchecked). Among those, the peer that holds the
//   most strangers gives first, and there the one that waited longest.
// - Otherwise, and for a newcomer of a peer not in good standing, crowding alone decides: a
//   peer that holds at least two more strangers than the newcomer's own (or the newcomer's
//   own, when that one holds the most) gives way: one that never answered, then one idle, then,
//   of another peer only, a login held for its turn. Two more, not one: two peers one apart
//   would otherwise take each other's places in turn for ever.
// - Last, for a newcomer of a peer in good standing, the oldest stranger that waits gives way,
//   whatever its peer: when every place is kept by one younger than kPaceMs (a flood from more
//   peers than there are places), each place turns over no faster than the flood comes, and a
//   client that logs in at once is in long before its turn to go.
// - A newcomer whose own peer holds maxPerPeer strangers takes the place of its own that never
//   answered, else of its own idle or not reading its reply; never of its own held login, so
//   that a guesser cannot end the login its administrator, told from it by nothing, waits with.
// A request being carried out never gives way, so a client that answered the greeting and sent
// its login, at whatever standing, is answered.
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

    // throttle, which tells the peers with failed logins, outlives the policy.
    explicit SCA_NetStrangerPolicy(const SCA_NetLoginThrottle* throttle);

    // Who gives way to a newcomer of peer, given the strangers served and the logged-in
    // connections; an empty order with Served when there is a free place.
    Decision Admit(const std::string& peer, const std::vector<Stranger>& strangers,
                   uint32_t loggedIn, const Limits& limits, uint64_t nowMs) const;

    // A stranger of peer was closed for its conduct at nowMs.
    void Penalise(const std::string& peer, uint64_t nowMs);
    bool IsInGoodStanding(const std::string& peer, uint64_t nowMs) const;

private:
    // How many strangers each peer holds (the newcomer's too, maybe none).
    using Counts = std::map<std::string, uint32_t>;

    bool IsInGoodStandingLocked(const std::string& peer, uint64_t nowMs) const;
    void ByConduct(const std::vector<Stranger>& strangers, const Counts& counts, uint64_t nowMs,
                   std::vector<Choice>* order) const;
    static void ByCrowding(const std::string& peer, const std::vector<Stranger>& strangers,
                           const Counts& counts, std::vector<Choice>* order);
    static void ByAge(const std::vector<Stranger>& strangers, std::vector<Choice>* order);
    static void OfOwnPeer(const std::string& peer, const std::vector<Stranger>& strangers,
                          uint64_t nowMs, std::vector<Choice>* order);

    const SCA_NetLoginThrottle* m_Throttle;
    mutable std::mutex m_Lock;
    // When each penalised peer's penalty ends.
    std::unordered_map<std::string, uint64_t> m_PenaltyEnds;
};
