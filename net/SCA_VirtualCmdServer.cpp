// SPDX-License-Identifier: MIT
#include "net/SCA_VirtualCmdServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "libmor/SCA_Report.h"
#include "libmor/SCA_String.h"
#include "libmor/SCA_System.h"
#include "libmor/SCA_Time.h"
#include "net/SCA_NetServerAgent.h"
#include "net/SCA_NetSocket.h"

namespace {

// The listener sleeps until a connection comes or its wake descriptor is written (an event
// counter: no wake is lost), so an idle service does not wake at all.
constexpr int kListenerWaitForever = -1;
// Pause after accept failed for want of descriptors or memory, instead of spinning.
constexpr int kBackoffMs = 100;
// Strangers closed to make room are reported at most this often, so that a flood of
// connections does not flood the log too.
constexpr uint64_t kClosedReportMs = 60000;
// Connections taken from the kernel's queue at one wake of the listener, before any is served.
constexpr size_t kMaxAcceptBatch = 1024;

// Stores code in *error when the caller passed a place for it, and always returns 0, so that a
// failure path can end with `return Fail(error, code);`.
int Fail(uint32_t* error, uint32_t code) {
    if (error != nullptr) {
        *error = code;
    }
    return 0;
}

// Failures of accept that concern one connection only, not the listener.
bool IsTransientAcceptError(uint32_t code) {
    // Any other code counts as a failed accept, and AcceptConnections then returns false. The next
    // pass of the listener then polls only its wake descriptor, for kBackoffMs, before it accepts
    // again.
    return code == EAGAIN || code == EINTR || code == ECONNABORTED || code == EPROTO ||
           code == EPERM;
}

// Holds the description of an errno value in a fixed buffer, so that a temporary can be passed as
// a %s argument; it lives until the end of the report call's full expression.
struct ErrorText {
    explicit ErrorText(uint32_t code) { SCA_GetErrorDescr(code, Text, sizeof(Text)); }
    char Text[256];
};

} // namespace

SCA_VirtualCmdServer::SCA_VirtualCmdServer(const char* version, uint16_t port, uint32_t* error)
    : m_Port(port) {
    // The base's flag is read before it is cleared, so the flag stays 0 on every early return
    // below and becomes nonzero only at the end, once the wake descriptor exists.
    const bool baseBuilt = IsConstructed() != 0;
    SetConstructed(0);
    SCA_StrnCpy(m_ServerVersion, version, sizeof(m_ServerVersion));
    // If the host name cannot be read, it is left as an empty string.
    if (!SCA_GetHostName(m_ServerHostName, sizeof(m_ServerHostName))) {
        m_ServerHostName[0] = '\0';
    }
    // The version and the host name are copied even when the base failed, so their getters return
    // text in every case.
    if (!baseBuilt) {
        Fail(error, ENOMEM);
        return;
    }
    // Nonblocking, so that Wake never blocks on a full counter and DrainWake never blocks on an
    // empty one. Without EFD_SEMAPHORE, one read clears the counter however many wakes were
    // written.
    m_WakeDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_WakeDescriptor < 0) {
        const uint32_t code = static_cast<uint32_t>(errno);
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_VirtualCmdServer::SCA_VirtualCmdServer: no wake descriptor: %s",
            ErrorText(code).Text);
        Fail(error, code);
        return;
    }
    SetConstructed();
}

SCA_VirtualCmdServer::~SCA_VirtualCmdServer() {
    // StopAll runs before the descriptor is closed, so Wake and DrainWake still find it open while
    // the listener and the agents are being stopped.
    StopForDestruction();
    if (m_WakeDescriptor >= 0) {
        close(m_WakeDescriptor);
    }
}

void SCA_VirtualCmdServer::StopForDestruction() {
    // Set before StopAll, so any handler still running sees the events as off. NotifyConnect,
    // NotifyDisconnect, Dispatch and LoginModeForGreeting then return without calling the derived
    // operations.
    m_EventsOff.store(true);
    StopAll();
}

// --- control --------------------------------------------------------------------------------

int SCA_VirtualCmdServer::Lock(uint32_t* error) {
    // Serialises Lock with StartDispatch and StopAll, so that listening and starting the listener
    // never interleave with the listener being destroyed.
    std::lock_guard<std::recursive_mutex> control(m_ControlLock);
    // Listening happens only once: a second Lock, while m_Listener is set, goes straight to
    // starting the listener.
    if (m_Listener == nullptr && !Listen(error)) {
        return 0;
    }
    // Before StartDispatch, Lock only listens and returns 1; arriving connections wait in the
    // kernel's queue until the thread starts.
    return m_DispatchStarted.load() ? StartListener(error) : 1;
}

int SCA_VirtualCmdServer::Listen(uint32_t* error) {
    // Without the wake descriptor the listener could never be told to stop, so listening is
    // refused with EBADF.
    if (m_WakeDescriptor < 0) {
        return Fail(error, EBADF);
    }
    // Preset to ENOMEM so that a failed allocation, which never reaches listener->Listen, still
    // reports an error code.
    uint32_t code = ENOMEM;
    auto* listener = new (std::nothrow) SCA_NetSocket();
    if (listener == nullptr || !listener->Listen(m_Port, &code)) {
        SCA_Object::Destroy(listener);
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_VirtualCmdServer::Lock: cannot listen on port %u: %s",
            static_cast<unsigned>(m_Port), ErrorText(code).Text);
        return Fail(error, code);
    }
    m_Listener = listener;
    // With port 0 the kernel picks the port; GetLocalPort reads the one actually bound, which
    // GetServerPort then returns.
    m_BoundPort.store(listener->GetLocalPort());
    m_ServerStartTime.store(SCA_GetAbsTime());
    return 1;
}

int SCA_VirtualCmdServer::StartListener(uint32_t* error) {
    // Lock and StartDispatch both end here once listening has begun, so the second of them must
    // not start another listener thread.
    if (IsRunning()) {
        return 1;
    }
    return SCA_ThreadObj::Lock(error);
}

int SCA_VirtualCmdServer::StartDispatch(uint32_t* error) {
    std::lock_guard<std::recursive_mutex> control(m_ControlLock);
    // Set before m_Listener is checked. If nothing is listening yet, StartDispatch succeeds
    // without starting anything, and a later Lock starts the listener because of this flag.
    m_DispatchStarted.store(true);
    return m_Listener != nullptr ? StartListener(error) : 1;
}

int SCA_VirtualCmdServer::Unlock(const char* sourceFile) {
    // The listener sees the stop only when it wakes: the event must be set before the wake.
    if (GetStopEvent() != nullptr) {
        GetStopEvent()->Set();
    }
    // The listener waits in poll without a timeout, so without this write an idle listener would
    // never return to check the stop event.
    Wake();
    return SCA_ThreadObj::Unlock(sourceFile);
}

void SCA_VirtualCmdServer::StopAll() {
    // Deferred, so that the branch below can choose between a blocking lock and a single try.
    std::unique_lock<std::recursive_mutex> control(m_ControlLock, std::defer_lock);
    const SCA_NetServerAgent* caller = SCA_NetServerAgent::Current();
    if (caller != nullptr && caller->m_Server == this) {
        // From one of our handlers: a StopAll already under way waits for this very handler,
        // so waiting for that one in turn would never end. It stops everything anyway.
        if (!control.try_lock()) {
            return;
        }
    } else {
        control.lock();
    }
    // Ends the listener thread before the socket it polls is destroyed.
    Unlock(__FILE__);
    SCA_Object::Destroy(m_Listener);
    m_Listener = nullptr;
    // Zero tells GetServerPort callers that nothing is listening any more.
    m_BoundPort.store(0);
    {
        // Wake every connection first, so that they end together rather than one by one.
        std::lock_guard<std::mutex> lock(m_AgentsLock);
        for (auto* node = m_Agents.GetHead(); node != nullptr; node = node->GetNext()) {
            // Every agent is asked to stop while the list is locked. Each agent is then destroyed
            // outside the lock, since TakeAgent unlinks it and releases the lock before returning.
            node->GetItem()->Stop();
        }
    }
    // TakeAgent skips the calling handler's own agent, so a StopAll made from a handler leaves
    // that agent listed for a later StopAll.
    while (SCA_NetServerAgent* agent = TakeAgent(false)) {
        DestroyAgent(agent);
    }
    // What was counted since the last lines is told now: a service stopped within the minute
    // would otherwise never tell it.
    ReportClosedStrangers(true);
    ReportRefused(true);
    ReportFailedAccepts(true);
}

void SCA_VirtualCmdServer::SetConnectionLimits(uint32_t maxConnections, uint32_t strangerMaxPayload,
                                               uint32_t strangerLoginMs) {
    // Each limit is a separate atomic, so a reader may see the new value of one limit with the old
    // value of another.
    m_MaxConnections.store(maxConnections);
    m_StrangerMaxPayload.store(strangerMaxPayload);
    m_StrangerLoginMs.store(strangerLoginMs);
}

void SCA_VirtualCmdServer::SetStrangerLimits(uint32_t maxStrangers, uint32_t maxPerPeer,
                                             uint32_t maxRequests) {
    m_MaxStrangers.store(maxStrangers);
    m_MaxStrangersPerPeer.store(maxPerPeer);
    m_StrangerMaxRequests.store(maxRequests);
}

void SCA_VirtualCmdServer::SetPeerHook(PeerHook hook) {
    std::lock_guard<std::mutex> lock(m_AgentsLock);
    m_PeerHook = std::move(hook);
}

void SCA_VirtualCmdServer::SetPeerAddressHook(PeerAddressHook hook) {
    // An empty hook clears the peer hook rather than being wrapped, since calling an empty
    // std::function throws std::bad_function_call.
    if (!hook) {
        SetPeerHook(nullptr);
        return;
    }
    // The address hook rewrites only Address, on a copy of the peer, and keeps its other fields as
    // they were.
    SetPeerHook([hook = std::move(hook)](const SCA_NetPeer& peer) {
        SCA_NetPeer changed = peer;
        changed.Address = hook(peer.Address);
        return changed;
    });
}

uint32_t SCA_VirtualCmdServer::GetStrangerCount(const char* peer) const {
    std::lock_guard<std::mutex> lock(m_AgentsLock);
    uint32_t count = 0;
    for (auto* node = m_Agents.GetHead(); node != nullptr; node = node->GetNext()) {
        SCA_NetServerAgent* agent = node->GetItem();
        // The peer argument matches either a full key or a bare address. Given an address, the
        // count covers the strangers of every user who owns connections from that address.
        if (IsStranger(agent) && (peer == nullptr || std::strcmp(agent->GetPeerKey(), peer) == 0 ||
                                  std::strcmp(agent->GetPeerAddress(), peer) == 0)) {
            ++count;
        }
    }
    return count;
}

uint32_t SCA_VirtualCmdServer::GetAnsweringCount() const {
    std::lock_guard<std::mutex> lock(m_AgentsLock);
    uint32_t count = 0;
    for (auto* node = m_Agents.GetHead(); node != nullptr; node = node->GetNext()) {
        // Counted under m_AgentsLock; the result is a snapshot that may change as soon as the lock
        // is released.
        if (node->GetItem()->IsAnswering()) {
            ++count;
        }
    }
    return count;
}

uint32_t SCA_VirtualCmdServer::GetAgentCount() const {
    std::lock_guard<std::mutex> lock(m_AgentsLock);
    return m_Agents.Count();
}

// --- listener -------------------------------------------------------------------------------

int SCA_VirtualCmdServer::ThreadFunc() {
    // True after a pass whose accepting or serving failed for want of resources: the next pass
    // waits only on the wake descriptor, for kBackoffMs, and accepts nothing.
    bool pause = false;
    while (!GetStopEvent()->IsSignaled()) {
        pollfd entries[2] = {{m_WakeDescriptor, POLLIN, 0},
                             {m_Listener->GetDescriptor(), POLLIN, 0}};
        // After a failure, poll watches entries[0] alone for 100 ms. Otherwise it watches both
        // entries with no timeout, and returns only on a connection, a wake or a signal.
        const int ready = poll(entries, pause ? 1 : 2, pause ? kBackoffMs : kListenerWaitForever);
        // Taken before pause is reset, because accepting describes this pass while pause describes
        // the next one.
        const bool accepting = !pause;
        pause = false;
        if (ready < 0) {
            continue; // EINTR; nothing else can fail for two valid descriptors
        }
        // The wake is drained so that the next poll blocks again instead of returning at once.
        if (entries[0].revents != 0) {
            DrainWake();
        }
        // Finished agents are destroyed on every pass; AgentEnded writes a wake, so each one is
        // removed soon after its connection ends.
        while (SCA_NetServerAgent* agent = TakeAgent(true)) {
            DestroyAgent(agent);
        }
        // The stop event is checked again after the wake, so connections that arrive together with
        // a stop are left in the queue.
        if (accepting && (entries[1].revents & POLLIN) != 0 && !GetStopEvent()->IsSignaled()) {
            pause = !AcceptConnections();
        }
    }
    return 0;
}

bool SCA_VirtualCmdServer::AcceptConnections() {
    // Up to kMaxAcceptBatch connections are drained before any is served, so that
    // DropDoomedArrivals sees the whole batch.
    std::vector<Arrival> arrivals;
    uint32_t code = 0;
    bool resourcesLeft = true;
    while (arrivals.size() < kMaxAcceptBatch) {
        SCA_NetSocket* link = m_Listener->Accept(&code);
        if (link == nullptr) {
            // Transient errors, including EAGAIN once the queue is empty, just end the batch; any
            // other error is counted and makes the listener pause.
            if (!IsTransientAcceptError(code)) {
                ++m_FailedAccepts.Count;
                m_LastAcceptError = code;
                ReportFailedAccepts();
                resourcesLeft = false;
            }
            break;
        }
        bool gone = false;
        SCA_NetPeer peer = PeerOf(*link, &gone);
        if (gone) {
            SCA_Object::Destroy(link);
            // Counted into the closed-strangers line, which is written only when a connection is
            // served or at a stop.
            ++m_GoneBeforeServed;
            continue;
        }
        arrivals.push_back({link, std::move(peer)});
    }
    // Arrivals closed here have a null Link, and the loop below skips them.
    DropDoomedArrivals(&arrivals);
    for (Arrival& arrival : arrivals) {
        // A failed serve does not end the loop: later arrivals are still served, and the pause
        // comes only after the whole batch.
        if (arrival.Link != nullptr && !ServeConnection(arrival.Link, arrival.Peer)) {
            resourcesLeft = false;
        }
    }
    return resourcesLeft;
}

void SCA_VirtualCmdServer::DropDoomedArrivals(std::vector<Arrival>* arrivals) {
    // Strangers arrive faster than the listener starts threads in a flood: it drains the queue
    // in one go and starts threads only for those that the newer of the same batch would not
    // close at once to make room anyway.
    const SCA_NetStrangerPolicy::Limits limits{m_MaxConnections.load(), m_MaxStrangers.load(),
                                               m_MaxStrangersPerPeer.load()};
    // A batch no larger than either limit closes nothing: its strangers need no describing.
    const auto most = [](uint32_t limit) { return limit == 0 ? SIZE_MAX : size_t{limit}; };
    // Zero means no limit and maps to SIZE_MAX. With MaxStrangers 10 and MaxPerPeer 3, a batch of
    // 3 returns here; a batch of 4 goes on, since four connections from one peer could pass the
    // per-peer limit.
    if (arrivals->size() <= std::min(most(limits.MaxStrangers), most(limits.MaxPerPeer))) {
        return;
    }
    std::vector<std::string> peers;
    for (const Arrival& arrival : *arrivals) {
        // The keys line up with the arrivals by index, so close[i] gives the verdict for arrival
        // i.
        peers.push_back(arrival.Peer.Key());
    }
    uint32_t loggedIn = 0;
    std::vector<bool> close;
    {
        // DescribeStrangers needs m_AgentsLock. The lock is held only while the policy reads the
        // snapshot, not while links are destroyed.
        std::lock_guard<std::mutex> lock(m_AgentsLock);
        close = SCA_NetStrangerPolicy::CloseInBatch(peers, DescribeStrangers(&loggedIn), limits);
    }
    for (size_t i = 0; i < arrivals->size(); ++i) {
        if (close[i]) {
            SCA_Object::Destroy((*arrivals)[i].Link);
            (*arrivals)[i].Link = nullptr;
            // Counted as closed to make room, the same as strangers displaced through GiveWayIn.
            ++m_ClosedToMakeRoom;
        }
    }
}

bool SCA_VirtualCmdServer::ServeConnection(SCA_NetSocket* link, const SCA_NetPeer& peer) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    const std::string key = peer.Key();
    // MakeRoom may already have closed an existing stranger by the time it returns Served.
    const Room room = MakeRoom(key);
    if (room != Room::Served) {
        // Refused before any thread or buffer is spent on it, so that a flood of connections
        // costs the server nothing beyond the accept.
        SCA_Object::Destroy(link);
        ++m_Refused.Count;
        m_LastRefusedPeer = key;
        m_LastRefusal = room;
        ReportRefused();
        // A refusal is policy, not want of resources, so the listener does not pause for it.
        return true;
    }
    // Called for each served connection, so counts from the agents' threads reach the log within a
    // minute while the service is busy.
    ReportClosedStrangers();
    // Ids only rise, starting at 1; the id is the list key that GiveWayIn uses to look agents up.
    const uint32_t id = m_NextAgentId++;
    auto* agent = new (std::nothrow) SCA_NetServerAgent(this, id, link); // owns link from here
    if (agent == nullptr) {
        // Link is destroyed here only when allocation failed; otherwise it went to the agent and
        // is not destroyed again here.
        SCA_Object::Destroy(link);
    }
    bool listed = false;
    if (agent != nullptr && agent->IsConstructed()) {
        // The peer is set before the agent is listed, so DescribeStrangers and GetStrangerCount
        // never see the agent without its key.
        agent->SetPeer(peer);
        std::lock_guard<std::mutex> lock(m_AgentsLock);
        listed = m_Agents.AddItemToTail(agent, id) != 0;
    }
    uint32_t code = 0;
    if (listed && agent->Lock(&code)) {
        agent->Start();
        return true;
    }
    // An agent that could not be locked is unlinked, under the lock, before it is destroyed, so no
    // other thread finds it in the list afterwards.
    if (listed) {
        std::lock_guard<std::mutex> lock(m_AgentsLock);
        m_Agents.DeleteItem(id);
    }
    SCA_Object::Destroy(agent);
    // Names ThreadFunc because ServeConnection runs on the listener's thread.
    report(SCA_LEVEL_ERROR, "SCA_VirtualCmdServer::ThreadFunc: cannot serve connection %u", id);
    return false;
}

SCA_NetPeer SCA_VirtualCmdServer::PeerOf(const SCA_NetSocket& link, bool* gone) {
    uint32_t ownerError = 0;
    const SCA_NetPeer peer = SCA_NetPeer::Of(link, &ownerError);
    *gone = ownerError == ENOENT;
    // Other owner errors still yield a peer, keyed by its address only.
    if (ownerError != 0 && ownerError != ENOENT && !m_OwnerUnknownReported) {
        // Told once: the service still runs, its local clients counted by address only.
        m_OwnerUnknownReported = true;
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_WARNING,
            "SCA_VirtualCmdServer::ThreadFunc: cannot tell which user owns a connection from "
            "this computer: %s; such connections are counted by their address only",
            ErrorText(ownerError).Text);
    }
    std::lock_guard<std::mutex> lock(m_AgentsLock);
    // Read under m_AgentsLock because SetPeerHook replaces the hook, under that same lock, from
    // another thread.
    return m_PeerHook ? m_PeerHook(peer) : peer;
}

SCA_VirtualCmdServer::Room SCA_VirtualCmdServer::MakeRoom(const std::string& peer) {
    const SCA_NetStrangerPolicy::Limits limits{m_MaxConnections.load(), m_MaxStrangers.load(),
                                               m_MaxStrangersPerPeer.load()};
    const uint64_t nowMs = SCA_NetLoginThrottle::NowMs();
    std::lock_guard<std::mutex> lock(m_AgentsLock);
    uint32_t loggedIn = 0;
    const auto strangers = DescribeStrangers(&loggedIn);
    // Admit gives the verdict to use if no stranger gives way, together with the order in which
    // strangers are asked to give way.
    const auto decision = m_StrangerPolicy.Admit(peer, strangers, loggedIn, limits, nowMs);
    // GiveWayIn runs only when the verdict is not Served; one stranger that gives way is enough to
    // serve the new connection.
    if (decision.IfNoneGivesWay == Room::Served || GiveWayIn(decision.Order)) {
        return Room::Served;
    }
    return decision.IfNoneGivesWay;
}

std::vector<SCA_NetStrangerPolicy::Stranger>
SCA_VirtualCmdServer::DescribeStrangers(uint32_t* loggedIn) {
    std::vector<SCA_NetStrangerPolicy::Stranger> strangers;
    *loggedIn = 0;
    for (auto* node = m_Agents.GetHead(); node != nullptr; node = node->GetNext()) {
        SCA_NetServerAgent* agent = node->GetItem();
        if (IsStranger(agent)) {
            strangers.push_back(agent->Describe());
        } else if (!agent->IsFinished() && !agent->IsStopping()) {
            ++*loggedIn;
        }
    }
    return strangers;
}

bool SCA_VirtualCmdServer::GiveWayIn(const std::vector<SCA_NetStrangerPolicy::Choice>& order) {
    // Under m_AgentsLock. What each was seen doing may have changed since: one that moved on
    // (its request arrived, its reply went out) declines, and the next is asked.
    for (const SCA_NetStrangerPolicy::Choice& choice : order) {
        // Choices carry ids; an id that is no longer listed, or an agent that has logged in since,
        // is skipped.
        auto* node = m_Agents.GetListItem(choice.Id);
        SCA_NetServerAgent* agent = node != nullptr ? node->GetItem() : nullptr;
        if (agent == nullptr || !IsStranger(agent) || !agent->MakeWay(choice)) {
            continue;
        }
        ++m_ClosedToMakeRoom;
        if (choice.What == SCA_NetStrangerPolicy::Doing::HeldLogin) {
            ++m_GaveWayLogins;
        }
        if (choice.ForConduct) {
            // A stranger displaced for its conduct costs its peer standing, just like one that
            // StrangerMisbehaved reports from its own thread.
            m_StrangerPolicy.Penalise(agent->GetPeerKey(), SCA_NetLoginThrottle::NowMs());
        }
        return true;
    }
    return false;
}

bool SCA_VirtualCmdServer::IsStranger(SCA_NetServerAgent* agent) {
    // Finished and stopping connections are not strangers even if they never logged in, so they
    // neither hold nor compete for stranger places.
    return !agent->IsAuthenticated() && !agent->IsFinished() && !agent->IsStopping();
}

bool SCA_VirtualCmdServer::Tally::IsDue(bool atStop) {
    const uint64_t nowMs = SCA_NetLoginThrottle::NowMs();
    // ToldMs of 0 means never told, so the first line is due at once. If a line went out at 10000
    // ms, a count at 40000 ms is not due, since 30000 is under 60000; at 70000 ms it is due. At a
    // stop, any nonzero count is due.
    if (Count == 0 || (!atStop && ToldMs != 0 && nowMs - ToldMs < kClosedReportMs)) {
        return false;
    }
    ToldMs = nowMs;
    return true;
}

void SCA_VirtualCmdServer::ReportClosedStrangers(bool atStop) {
    // Agent threads count into the atomics. Exchange moves those counts into the listener's plain
    // fields, and no count is lost between the read and the reset.
    m_ClosedForConduct += m_Misbehaved.exchange(0);
    m_LeftUnasked += m_Left.exchange(0);
    // Recomputed as a sum each time, so IsDue sees whether anything at all was counted since the
    // last line.
    m_ClosedStrangers.Count =
        m_ClosedToMakeRoom + m_ClosedForConduct + m_LeftUnasked + m_GoneBeforeServed;
    if (!m_ClosedStrangers.IsDue(atStop)) {
        return;
    }
    SCA_GetReportFunction(__FILE__, __LINE__)(
        SCA_LEVEL_WARNING,
        "SCA_VirtualCmdServer::ThreadFunc: connections that had not logged in, closed to make "
        "room for new ones: %u, of them logins held for their turn and refused unchecked: %u; "
        "closed for how they behaved (no answer to the greeting, no login in time, too many "
        "requests, a broken frame): %u; closed by their clients before any request: %u; gone "
        "before they were served: %u",
        m_ClosedToMakeRoom, m_GaveWayLogins, m_ClosedForConduct, m_LeftUnasked, m_GoneBeforeServed);
    // Reset only after a line went out; until one is due, the counts keep accumulating.
    m_ClosedToMakeRoom = 0;
    m_GaveWayLogins = 0;
    m_ClosedForConduct = 0;
    m_LeftUnasked = 0;
    m_GoneBeforeServed = 0;
}

void SCA_VirtualCmdServer::ReportRefused(bool atStop) {
    // A flood is refused connection after connection: its first refusal is told at once, the
    // rest counted into one line a while later.
    if (!m_Refused.IsDue(atStop)) {
        return;
    }
    char because[256];
    // The reason names only the latest refusal, while the count covers every refusal since the
    // last line.
    switch (m_LastRefusal) {
    case Room::CapFull:
        std::snprintf(because, sizeof(because), "logged-in clients take all %u connections",
                      m_MaxConnections.load());
        break;
    case Room::PeerFull:
        std::snprintf(because, sizeof(because),
                      "its %u connections that have not logged in are all under way",
                      m_MaxStrangersPerPeer.load());
        break;
    default:
        std::snprintf(because, sizeof(because),
                      "the places of connections that have not logged in are all kept by ones "
                      "under way, or by peers that hold no more than it while it is not in good "
                      "standing");
        break;
    }
    SCA_GetReportFunction(__FILE__, __LINE__)(
        SCA_LEVEL_WARNING,
        "SCA_VirtualCmdServer::ThreadFunc: connection from %s refused: %s (connections refused "
        "since the last such line: %u)",
        m_LastRefusedPeer.c_str(), because, m_Refused.Count);
    m_Refused.Count = 0;
}

void SCA_VirtualCmdServer::ReportFailedAccepts(bool atStop) {
    if (!m_FailedAccepts.IsDue(atStop)) {
        return;
    }
    SCA_GetReportFunction(__FILE__, __LINE__)(
        SCA_LEVEL_ERROR,
        "SCA_VirtualCmdServer::ThreadFunc: cannot accept: %s (failed accepts since the last "
        "such line: %u)",
        ErrorText(m_LastAcceptError).Text, m_FailedAccepts.Count);
    m_FailedAccepts.Count = 0;
}

void SCA_VirtualCmdServer::StrangerMisbehaved(SCA_NetServerAgent* agent, bool left) {
    // Standing decides only who keeps a place where strangers share them.
    if (m_MaxStrangers.load() == 0 && m_MaxStrangersPerPeer.load() == 0) {
        return;
    }
    m_StrangerPolicy.Penalise(agent->GetPeerKey(), SCA_NetLoginThrottle::NowMs());
    // The two kinds go to separate counters, which ReportClosedStrangers later folds into the
    // listener's tallies.
    ++(left ? m_Left : m_Misbehaved);
}

SCA_NetServerAgent* SCA_VirtualCmdServer::TakeAgent(bool finishedOnly) {
    // The calling thread's own agent is skipped, so a handler that calls StopAll never destroys
    // the agent it is running on.
    SCA_NetServerAgent* const caller = SCA_NetServerAgent::Current();
    std::lock_guard<std::mutex> lock(m_AgentsLock);
    for (auto* node = m_Agents.GetHead(); node != nullptr; node = node->GetNext()) {
        SCA_NetServerAgent* agent = node->GetItem();
        if (agent == caller || (finishedOnly && !agent->IsFinished())) {
            continue;
        }
        // Unlinked under the lock; the caller destroys the agent after the lock has been released.
        m_Agents.DeleteListItem(node);
        return agent;
    }
    return nullptr;
}

void SCA_VirtualCmdServer::DestroyAgent(SCA_NetServerAgent* agent) {
    agent->Stop();
    agent->Unlock(__FILE__);
    agent->Destroy();
}

void SCA_VirtualCmdServer::Wake() {
    if (m_WakeDescriptor >= 0) {
        const uint64_t one = 1;
        // The result is ignored: a nonblocking eventfd write fails only when the counter is near
        // full, and then a wake is already pending.
        [[maybe_unused]] const ssize_t written = write(m_WakeDescriptor, &one, sizeof(one));
    }
}

void SCA_VirtualCmdServer::DrainWake() {
    uint64_t count = 0;
    // One read returns the counter and zeroes it; on an empty counter it fails with EAGAIN, which
    // does no harm.
    [[maybe_unused]] const ssize_t got = read(m_WakeDescriptor, &count, sizeof(count));
}

// --- called by the agents -------------------------------------------------------------------

void SCA_VirtualCmdServer::NotifyConnect(SCA_NetServerAgent* agent) {
    // The events are switched off only by StopForDestruction, so a derived part that has already
    // been destroyed is never called.
    if (!m_EventsOff.load()) {
        ConnectEvent(agent);
    }
}

void SCA_VirtualCmdServer::NotifyDisconnect(SCA_NetServerAgent* agent) {
    if (!m_EventsOff.load()) {
        DisconnectEvent(agent);
    }
}

int SCA_VirtualCmdServer::Dispatch(SCA_NetServerAgent* agent, SCA_NetMessage* request,
                                   SCA_NetMessage* reply) {
    // Once the events are off, 0 is returned without calling DoCommand.
    return m_EventsOff.load() ? 0 : DoCommand(agent, request, reply);
}

uint32_t SCA_VirtualCmdServer::GetLoginModeFor(SCA_NetServerAgent* /*connection*/) {
    // The default ignores the connection and gives every peer the server's own mode.
    return GetServerLoginMode();
}

uint32_t SCA_VirtualCmdServer::LoginModeForGreeting(SCA_NetServerAgent* agent) {
    // Once the events are off, the greeting announces 0.
    return m_EventsOff.load() ? 0 : GetLoginModeFor(agent);
}

void SCA_VirtualCmdServer::AgentEnded() {
    // Wakes the listener, so its next pass destroys the finished agent.
    Wake();
}
