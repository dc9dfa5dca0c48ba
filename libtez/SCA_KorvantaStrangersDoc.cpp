// SPDX-License-Identifier: MIT
#include "libtez/SCA_KorvantaStrangersDoc.h"

#include <cstdint>

#include "libtez/SCA_KorvantaInterface.h"
#include "net/SCA_NetLoginThrottle.h"
#include "net/SCA_NetStrangerPolicy.h"

namespace {

// Milliseconds in one second; Seconds divides by it to turn the policy's millisecond constants
// into the whole seconds the reference prints.
constexpr uint32_t kMsPerSecond = 1000;

// Integer division truncates rather than rounds, so 1999 ms prints as "1 s", and anything under
// 1000 ms prints as "0 s". A limit that is not a whole number of seconds would show shorter than
// it is.
std::string Seconds(uint64_t ms) {
    return std::to_string(ms / kMsPerSecond) + " s";
}

// Plain decimal with no digit grouping, so a limit of 1024 prints as "1024". Numbers and seconds
// both go through these helpers, which keeps every figure in the tables in one form.
std::string Number(uint64_t value) {
    return std::to_string(value);
}

// One attack as measured on a built service, and what the administrator met.
struct Figure {
    // Prose for the first column of the measured table, printed exactly as written.
    const char* Attack;
    // The 1-minute load average at the start and at the end of the tries, written "start-end" as
    // text, so "9.2-10.1" went from 9.2 to 10.1.
    const char* Load;
    // Written "n of m", where m is the number of tries the row's attack made: 23 by default, fewer
    // where the attack says so.
    const char* First;   // tries in at their first connection
    // Always at least First, since a try that got in at its first connection also got in within 40
    // s.
    const char* Within;  // tries in within 40 s
    // "-" when no try got in, as in the row where the guesser holds every place of the user.
    const char* Slowest; // the slowest try that got in
};

// Fixed figures from runs of a built service, unlike the rest of the section, which reads the
// policy's constants and the caller's limits. Changing a constant here changes no row. Measured
// prints the rows in this order, so rows for one attack stay next to each other.
constexpr Figure kFigures[] = {
    {"64 addresses that answer the greeting, close at 1.9 s and connect again", "9.2-10.1",
     "23 of 23", "23 of 23", "0.007 s"},
    {"64 addresses that answer the greeting, close at 1.9 s and connect again", "6.8-3.2",
     "23 of 23", "23 of 23", "0.007 s"},
    {"those 64, and the guesser, one by one", "0.1-0.0", "23 of 23", "23 of 23", "28.0 s"},
    {"those 64, and the guesser, one by one", "8.1-0.7", "15 of 15", "15 of 15", "28.0 s"},
    {"the guesser alone, one by one", "0.3-0.0", "15 of 15", "15 of 15", "28.0 s"},
    {"those 64, and the guesser: once the address's 8 places hold logins, the next tries are "
     "refused until the wait ends",
     "8.0-7.5", "12 of 23", "17 of 23", "63.0 s"},
    {"the same", "2.3-0.4", "14 of 23", "18 of 23", "67.0 s"},
    {"the same, 8 busy loops", "2.4-7.1", "13 of 23", "18 of 23", "59.0 s"},
    {"a guesser running as the administrator's own user on 7 connections, one by one", "9.2-3.8",
     "6 of 6", "6 of 6", "28.0 s"},
    {"the same on 8 connections: its logins hold every place of that user, one by one", "5.4-0.4",
     "0 of 6", "0 of 6", "-"},
    {"silent connections, 16000 a second from 8 addresses", "6.9-7.0", "23 of 23", "23 of 23",
     "0.021 s"},
    {"the same from 64 addresses", "6.9-10.5", "23 of 23", "23 of 23", "0.034 s"},
    {"fresh addresses, 3000 a second", "0.0-0.8", "23 of 23", "23 of 23", "0.005 s"},
    {"fresh addresses, 3000 a second", "10.1-13.3", "23 of 23", "23 of 23", "0.008 s"},
    {"fresh addresses, 5000 a second", "0.9-1.3", "23 of 23", "23 of 23", "0.017 s"},
    {"fresh addresses, 5000 a second", "13.7-16.2", "21 of 23", "23 of 23", "0.137 s"},
    {"fresh addresses, 5000 a second, 8 busy loops", "5.3-10.9", "23 of 23", "23 of 23", "0.026 s"},
    {"fresh addresses, 8000 a second", "1.3-1.8", "17 of 23", "23 of 23", "0.128 s"},
    {"fresh addresses, 8000 a second", "16.1-14.8", "13 of 23", "23 of 23", "0.433 s"},
    {"fresh addresses, 8000 a second, 8 busy loops", "2.0-9.5", "12 of 23", "23 of 23", "0.209 s"},
    {"fresh addresses, 12000 a second", "1.8-2.2", "9 of 23", "23 of 23", "0.302 s"},
    {"fresh addresses, 12000 a second", "13.9-8.3", "8 of 23", "23 of 23", "0.694 s"},
    {"fresh addresses, 12000 a second, 8 busy loops", "8.8-13.3", "12 of 23", "23 of 23",
     "0.622 s"},
    {"fresh addresses, 16000 a second", "7.7-5.4", "5 of 23", "23 of 23", "0.626 s"},
    {"fresh addresses, 16000 a second", "11.8-7.4", "4 of 23", "23 of 23", "0.969 s"},
    {"fresh addresses, 16000 a second, 8 busy loops", "11.3-14.3", "3 of 23", "23 of 23",
     "1.076 s"},
};

} // namespace

// Builds the whole Strangers section as one markdown string. The heading and introduction come
// first, then the limits table, the order of giving way, the promises and the measurements, in
// that fixed order. The introduction ends with a colon because the limits table follows it
// directly.
std::string SCA_KorvantaStrangersDoc::Text(const SCA_KorvantaProtocolDoc::SessionLimits& limits) {
    // The literal comes first and each part is appended with +, so every later piece joins a
    // std::string and not a raw character pointer.
    return "### Strangers\n\n"
           "A connection that has not logged in is a stranger. Strangers are counted by peer: an "
           "address, or on this computer the user that owns the client's socket (see the login "
           "above); a connection whose client left before the service took it takes no place. A "
           "peer is in good standing while it has no penalty. A client that answers the greeting "
           "and logs in at once, as the service's own client does, meets these limits only as "
           "the last column says:\n\n" +
           Limits(limits) + WhoGivesWay(limits) + Promises(limits) + Measured();
}

// Builds a three-column markdown table. Its values come from the caller's limits and from
// constants in SCA_NetStrangerPolicy, SCA_NetLoginThrottle and SCA_KorvantaInterface.
// StrangerShare must not be zero, because the first row divides by it. With Connections 1024 and
// StrangerShare 4, that row reads "a 4th of the connections: 256 of 1024". The quotient truncates,
// so 1000 connections with a share of 3 gives 333. The last row leaves its value cell empty on
// purpose, hence the two pipes side by side.
std::string SCA_KorvantaStrangersDoc::Limits(const SCA_KorvantaProtocolDoc::SessionLimits& limits) {
    // Computed once because both penalty rows print it. The conduct row prints it three times: as
    // the first penalty, as the amount added for each further closing, and as the cost of a probe.
    const std::string step = Seconds(SCA_NetStrangerPolicy::kPenaltyStepMs);
    // The cap that both penalty rows name. It goes through the same truncating Seconds as the
    // step.
    const std::string longest = Seconds(SCA_NetStrangerPolicy::kLongestPenaltyMs);
    // Each cell is its own literal or helper call so the numbers can sit in the middle of the row.
    // The rows must keep three cells each, or the markdown table misaligns.
    return "| limit | value | what a client does |\n|---|---|---|\n"
           "| strangers in all | a " +
           Number(limits.StrangerShare) +
           "th of the connections: " + Number(limits.Connections / limits.StrangerShare) + " of " +
           Number(limits.Connections) +
           " | answers the greeting and logs in at once: a stranger that does so keeps its "
           "place |\n"
           "| strangers of one peer | " +
           Number(limits.StrangersPerPeer) +
           " | opens no more at once; clients behind one address, or of one local user, share "
           "them |\n"
           "| a stranger's frame | " +
           Number(limits.StrangerMaxPayload) +
           " bytes | sends its login first |\n"
           "| time to log in | " +
           Seconds(limits.StrangerLoginMs) +
           " from the connection | logs in at once: one that has not by then is closed |\n"
           "| requests before the login | " +
           Number(limits.StrangerRequests) +
           ", the login included | logs in before it asks for anything else; one more request "
           "closes the connection |\n"
           "| the pace | " +
           Seconds(SCA_NetStrangerPolicy::kPaceMs) +
           " | answers the greeting, sends its login and reads each reply within that; one that "
           "takes longer gives its place to any newcomer |\n"
           "| a held login | at most " +
           Seconds(SCA_NetLoginThrottle::kLongestWaitMs) + " and its check | waits " +
           Seconds(SCA_KorvantaInterface::kLoginReplyTimeoutMs) +
           " for the login's reply (see the login above) |\n"
           "| a failed login | its peer out of standing " +
           step + " from the check for every failure not yet forgotten, up to " + longest +
           " | mistypes seldom: a typo costs seconds, a guesser of the same peer costs it as "
           "much as its own |\n"
           "| a stranger closed for its conduct (no answer to the greeting, no login in time, too "
           "many requests, a broken frame, made to give way for waiting on its own client), or "
           "closed by its client before any request | its peer out of standing " +
           step + ", " + step + " more for each such closing while it lasts, up to " + longest +
           " | opens no connection it does not use: a probe that connects and closes costs its "
           "peer " +
           step +
           " |\n"
           "| a connection refused, or closed before its login was answered | | connects again "
           "|\n\n";
}

// Prose on which stranger gives way to a newcomer, as a numbered list followed by a paragraph.
// Only the pace and the per-peer count come from code; the order of the steps is fixed text.
std::string
SCA_KorvantaStrangersDoc::WhoGivesWay(const SCA_KorvantaProtocolDoc::SessionLimits& limits) {
    // Computed once because the paragraph after the list names it twice: for a newcomer whose peer
    // is already full, and for how queued connections are shared out.
    const std::string perPeer = Number(limits.StrangersPerPeer);
    // The list items are numbered 1 to 3 and each ends with a single newline. The list ends with a
    // blank line so the following paragraph is not read as part of item 3.
    return "When the strangers fill their share, or the connections the cap, a new connection "
           "takes the place of a stranger, asked in this order until one that still does what it "
           "was chosen for gives way:\n\n"
           "1. One that waits on its own client (has not answered the greeting, sent no request "
           "or not read its reply for " +
           Seconds(SCA_NetStrangerPolicy::kPaceMs) +
           "), of any peer, for any newcomer; and for a newcomer of a peer in good standing, one "
           "of a peer that is not: one that has not answered the greeting first, then one idle, "
           "one whose reply waits, one whose request arrived unread, and last a login held for "
           "its turn, which is refused unchecked. Of each, the peer that holds the most gives "
           "first, then the one that waited longest.\n"
           "2. One of the peer that holds at least two more than the newcomer's own, or of the "
           "newcomer's own: one that has not answered the greeting, then one idle.\n"
           "3. The oldest that has not answered the greeting or waits between requests: of any "
           "peer for a newcomer in good standing, of a peer out of standing for one that is "
           "not.\n\n"
           "A newcomer whose own peer holds " +
           perPeer +
           " takes instead the place of one of its own that has not answered the greeting, else "
           "of one idle or not reading its reply, never of its own held login. A request being "
           "carried out never gives way, nor one that has arrived from a peer in good standing. "
           "Connections that wait in the kernel's queue together are shared out before any is "
           "served: of one peer only its newest " +
           perPeer +
           ", and of all only as many as there are places, each peer's newest before any "
           "peer's second, and so on, those of peers that hold fewer strangers first; the "
           "others are closed at once. A new connection is refused when logged-in clients fill "
           "the cap, when every stranger of its own peer is under way, or when no stranger may "
           "give way to it; the service's log names which, once at once and then once a "
           "minute, as it counts the strangers closed and the connections it could not accept, "
           "and at its stop what it counted since.\n\n";
}

// Says what the limits guarantee and what they do not, as two markdown bullet lists. The
// failed-login bound comes from SCA_NetLoginThrottle::MostChecksPerMinute, given the per-peer
// stranger count, so that figure follows the throttle's own arithmetic.
std::string
SCA_KorvantaStrangersDoc::Promises(const SCA_KorvantaProtocolDoc::SessionLimits& limits) {
    // The throttle's longest hold on a login, in whole seconds. It is printed twice: as the reply
    // bound for a client whose peer is out of standing, and as the delay a crowd of the same peer
    // can cause.
    const std::string longestWait = Seconds(SCA_NetLoginThrottle::kLongestWaitMs);
    // Every bullet starts with "- " and each list ends with a blank line, which keeps the two
    // lists apart in the markdown.
    return "So:\n\n"
           "- Slow readers, silent or idle connections, guessers, and connections that close "
           "before any request and come again, from however many addresses or local users, keep "
           "out no client of a peer in good standing that answers the greeting and logs in at "
           "once; those that wait on their clients keep out no client at all.\n"
           "- A client whose peer is out of standing (after a mistyped password, or beside a "
           "guesser of its own peer) takes the places of those that wait on their clients and "
           "of strangers of peers out of standing, those that closed before any request among "
           "them; once its login has arrived, no newcomer of a peer out of standing ends it, "
           "and it is answered within " +
           longestWait +
           " and its check.\n"
           "- With " +
           Number(limits.StrangersPerPeer) + " strangers a peer gets at most " +
           Number(SCA_NetLoginThrottle::MostChecksPerMinute(limits.StrangersPerPeer)) +
           " failed logins checked in any minute.\n\n"
           "What is not promised:\n\n"
           "- Clients that the service cannot tell apart (one remote address shared by many "
           "computers, or one local user) are one peer: they share its standing and its " +
           Number(limits.StrangersPerPeer) +
           " places. A crowd of clients that log in at once as one peer, or a flood or a "
           "guesser of that same peer, may take a client's place or hold its login up to the "
           "longest wait, " +
           longestWait + "; while " + Number(limits.StrangersPerPeer) +
           " logins of the peer are held, its next connections are refused until the wait "
           "ends.\n"
           "- Strangers of peers in good standing that move towards a login at the pace (a "
           "crowd logging in, or clients that ask without logging in, each up to " +
           Number(limits.StrangerRequests) + " requests and " + Seconds(limits.StrangerLoginMs) +
           ") keep a client of a peer out of standing from their places while they do.\n"
           "- New connections from more addresses than there are places, each new to the "
           "service, that come so fast that every place turns over before a client's login "
           "arrives, can close a client's connection before its login arrives; the client must "
           "connect again.\n\n";
}

// Takes no limits, because its table comes only from kFigures. The introduction explains the
// table's columns: the load pair, the 23 tries, the 40 s window and what "fresh addresses" means.
// It should be edited together with the rows.
std::string SCA_KorvantaStrangersDoc::Measured() {
    // The header and separator lines close the introduction, so the loop can append body rows
    // straight after them.
    std::string text =
        "Measured on a built service (the optimised build) on an 8-core computer shared with "
        "other work, its load given as the 1-minute load average at the start and at the end of "
        "the administrator's tries; \"8 busy loops\" adds 8 processes that only spin. The "
        "attackers and the administrator connect from another network namespace behind a "
        "virtual Ethernet pair, each attacker address a peer of its own; the local users' "
        "clients connect on loopback. The administrator tries 23 times, or as the row says, "
        "each try on a new connection: one every 2 s, so that tries overlap while logins are "
        "held, or \"one by one\", each 2 s after the last got in; a try connects again when "
        "its connection is refused or closed, for up to 40 s, and counts once GetStatusEx after "
        "its login is answered. \"The guesser\" sends a wrong password again after every answer, "
        "on one "
        "connection from the administrator's own address: that address must wait, so the "
        "administrator's logins are held up to the longest wait. \"Fresh addresses\" are "
        "silent connections from 1024 addresses in turn, each closed by the flood once 1024 "
        "newer are open.\n\n"
        "| attack | load | in at the first connection | in within 40 s | slowest |\n"
        "|---|---|---|---|---|\n";
    // One markdown row per figure, in array order.
    for (const Figure& figure : kFigures) {
        // The std::string wrapper makes the + chain build a string instead of adding raw character
        // pointers. Fields are inserted as they are, so a "|" inside any field would split its
        // cell.
        text += std::string("| ") + figure.Attack + " | " + figure.Load + " | " + figure.First +
                " | " + figure.Within + " | " + figure.Slowest + " |\n";
    }
    // The closing blank line ends the table, so whatever text follows the section starts a new
    // markdown block.
    return text + "\n";
}
