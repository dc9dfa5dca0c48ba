// SPDX-License-Identifier: MIT
#include "net/SCA_NetServerAgent.h"

#include <cstring>
#include <new>

#include "libmor/SCA_Report.h"
#include "libmor/SCA_String.h"
#include "libmor/SCA_Sync.h"
#include "libmor/SCA_System.h"
#include "net/SCA_NetProtocol.h"
#include "net/SCA_NetSocket.h"
#include "net/SCA_NetTransport.h"
#include "net/SCA_VirtualCmdServer.h"

namespace {

// Stop releases the start signal, so this only bounds a wait that missed it.
constexpr uint32_t kStartSliceMs = 1000;

thread_local SCA_NetServerAgent* t_CurrentAgent = nullptr;

// A client that leaves, a stranger that idles out and a server that stops end connections
// every day; only a peer that broke the protocol is worth a line in the log.
void ReportBrokenPeer(uint32_t id, const char* what, uint32_t code) {
    if (!SCA_NetIsProtocolFault(code)) {
        return;
    }
    char text[256];
    SCA_GetErrorDescr(code, text, sizeof(text));
    SCA_GetReportFunction(__FILE__, __LINE__)(
        SCA_LEVEL_ERROR, "SCA_NetServerAgent: connection %u closed, %s: %s", id, what, text);
}

} // namespace

SCA_NetServerAgent::SCA_NetServerAgent(SCA_VirtualCmdServer* server, uint32_t id,
                                       SCA_NetSocket* link)
    : m_Id(id), m_StartSignal(1, 0), m_Server(server), m_AcceptedMs(SCA_NetLoginThrottle::NowMs()),
      m_SinceMs(m_AcceptedMs) {
    const bool baseBuilt = IsConstructed() != 0;
    SetConstructed(0);
    m_Transport = new (std::nothrow) SCA_NetTransport(link);
    if (m_Transport == nullptr) {
        SCA_Object::Destroy(link);
        return;
    }
    if (baseBuilt && server != nullptr && m_StartSignal.IsConstructed() &&
        m_Request.IsConstructed() && m_Reply.IsConstructed()) {
        SetConstructed();
    }
}

SCA_NetServerAgent::~SCA_NetServerAgent() {
    Stop();
    Unlock(__FILE__);
    SCA_Object::Destroy(m_Transport);
}

int SCA_NetServerAgent::Start() {
    m_StartSignal.Set();
    return 1;
}

void SCA_NetServerAgent::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_StopLock);
        m_StopRequested = true;
        if (!m_Answering && m_Transport != nullptr) {
            m_Transport->Shutdown();
        }
    }
    m_StartSignal.Set();
    // A login held for its turn is answering: it ends now, unchecked, not when its turn comes.
    if (m_Server != nullptr) {
        m_Server->GetLoginThrottle()->Wake();
    }
}

bool SCA_NetServerAgent::IsStopping() {
    std::lock_guard<std::mutex> lock(m_StopLock);
    return m_StopRequested;
}

bool SCA_NetServerAgent::IsAnswering() {
    std::lock_guard<std::mutex> lock(m_StopLock);
    return m_Answering;
}

int SCA_NetServerAgent::HasSpoken() const {
    return m_Transport != nullptr && m_Transport->HasPeerSent();
}

SCA_NetStrangerPolicy::Stranger SCA_NetServerAgent::Describe() {
    using Doing = SCA_NetStrangerPolicy::Doing;
    std::lock_guard<std::mutex> lock(m_StopLock);
    SCA_NetStrangerPolicy::Stranger stranger{m_Id, m_PeerKey, Doing::Waiting, m_SinceMs};
    if (m_HoldingLogin) {
        stranger.What = Doing::HeldLogin;
    } else if (m_Replying) {
        stranger.What = Doing::Replying;
    } else if (m_Answering) {
        stranger.What = Doing::Handling;
    } else if (!HasSpoken()) {
        stranger.What = Doing::Greeting; // since it came: nothing else has begun
    }
    return stranger;
}

int SCA_NetServerAgent::MakeWay(const SCA_NetStrangerPolicy::Choice& choice) {
    using Doing = SCA_NetStrangerPolicy::Doing;
    if (choice.What == Doing::HeldLogin) {
        return GiveWay();
    }
    {
        std::lock_guard<std::mutex> lock(m_StopLock);
        if (m_StopRequested || m_HoldingLogin) {
            return 0;
        }
        if (choice.What == Doing::Replying) {
            if (!m_Replying) {
                return 0;
            }
        } else if (m_Answering || (!choice.EvenUnread && m_Transport != nullptr &&
                                   m_Transport->HasUnreadFrame())) {
            return 0;
        }
        m_StopRequested = true;
        if (m_Transport != nullptr) {
            m_Transport->Shutdown();
        }
    }
    m_StartSignal.Set();
    return 1;
}

void SCA_NetServerAgent::SetPeer(const SCA_NetPeer& peer) {
    SCA_StrnCpy(m_PeerAddress, peer.Address.c_str(), sizeof(m_PeerAddress));
    SCA_StrnCpy(m_PeerKey, peer.Key().c_str(), sizeof(m_PeerKey));
    SCA_StrnCpy(m_PeerName, peer.Name().c_str(), sizeof(m_PeerName));
}

int SCA_NetServerAgent::GiveWay() {
    {
        std::lock_guard<std::mutex> lock(m_StopLock);
        if (!m_HoldingLogin || m_StopRequested) {
            return 0;
        }
        m_GaveWay.store(1);
        m_StopRequested = true;
    }
    m_Server->GetLoginThrottle()->Wake();
    return 1;
}

int SCA_NetServerAgent::IsLoopbackPeer() const {
    return SCA_NetSocket::IsLoopbackAddress(m_PeerAddress);
}

int SCA_NetServerAgent::AwaitLoginTurn(uint64_t* startMs) {
    // A login whose client has gone is not checked when its turn comes: its result would
    // still change what the peer's next logins meet, and tell it to nobody. One that only
    // half-closed still reads its answer. Only a login that waits may give way: one checked
    // at once never does.
    const bool turn = m_Server->GetLoginThrottle()->AwaitTurn(
        m_PeerKey, [this] { return IsStopping() || m_Transport->IsPeerGone() != 0; }, startMs,
        [this] {
            std::lock_guard<std::mutex> lock(m_StopLock);
            m_HoldingLogin = !m_StopRequested;
            m_SinceMs = SCA_NetLoginThrottle::NowMs();
        });
    // From here on the login is checked or dropped: it can no longer give way. One that gave
    // way as its turn came is not checked: its place is counted as free already.
    std::lock_guard<std::mutex> lock(m_StopLock);
    m_HoldingLogin = false;
    m_LoginDropped = !turn && m_GaveWay.load() == 0;
    return turn && m_GaveWay.load() == 0 ? 1 : 0;
}

bool SCA_NetServerAgent::BeginAnswer() {
    std::lock_guard<std::mutex> lock(m_StopLock);
    m_Answering = !m_StopRequested;
    m_SinceMs = SCA_NetLoginThrottle::NowMs();
    return m_Answering;
}

void SCA_NetServerAgent::BeginReply() {
    std::lock_guard<std::mutex> lock(m_StopLock);
    m_Replying = true;
    m_SinceMs = SCA_NetLoginThrottle::NowMs();
}

void SCA_NetServerAgent::EndAnswer() {
    std::lock_guard<std::mutex> lock(m_StopLock);
    m_Answering = false;
    m_Replying = false;
    m_SinceMs = SCA_NetLoginThrottle::NowMs();
    if (m_StopRequested) {
        m_Transport->Shutdown();
    }
}

void SCA_NetServerAgent::Misbehaved(bool tooManyRequests, uint32_t error) {
    // A time-out here is the stranger's own: the greeting unanswered, or its time to log in
    // spent. One closed by the server did nothing wrong, nor one that closes after its
    // requests; one that closes before any kept a place that no login came from, as one
    // closed for its idling does, and may come again at once.
    if (IsAuthenticated() || IsStopping()) {
        return;
    }
    if (tooManyRequests || error == SCA_NET_ERROR_TIMEOUT || SCA_NetIsProtocolFault(error)) {
        m_Server->StrangerMisbehaved(this, false);
    } else if (m_StrangerRequests == 0) {
        m_Server->StrangerMisbehaved(this, true);
    }
}

bool SCA_NetServerAgent::MayAskMore() {
    if (IsAuthenticated()) {
        return true;
    }
    const uint32_t most = m_Server->GetStrangerMaxRequests();
    return ++m_StrangerRequests <= most || most == 0;
}

SCA_NetServerAgent* SCA_NetServerAgent::Current() {
    return t_CurrentAgent;
}

int SCA_NetServerAgent::ThreadFunc() {
    t_CurrentAgent = this;
    if (WaitForStart()) {
        Serve();
    }
    m_Transport->Shutdown();
    m_Finished.store(1, std::memory_order_release);
    m_Server->AgentEnded();
    return 0;
}

bool SCA_NetServerAgent::WaitForStart() {
    while (!GetStopEvent()->IsSignaled()) {
        if (m_StartSignal.Wait(kStartSliceMs) == SCA_WAIT_OK) {
            return GetStopEvent()->IsSignaled() == 0 && m_Transport->Connected() != 0;
        }
    }
    return false;
}

void SCA_NetServerAgent::Serve() {
    uint32_t error = 0;
    if (!m_Transport->Greet(m_Server->GetServerVersion(), m_Server->GetServerHostName(),
                            m_Server->LoginModeForGreeting(this), m_Server->GetServerStartTime(),
                            SCA_NET_GREETING_TIMEOUT_MS, &error)) {
        ReportBrokenPeer(m_Id, "no valid answer to the greeting", error);
        Misbehaved(false, error);
        return;
    }
    m_Server->NotifyConnect(this);
    bool tooManyRequests = false;
    while (m_Transport->WaitForMessage(PrepareWait(), &m_Request, &error) && BeginAnswer()) {
        if (!MayAskMore()) {
            tooManyRequests = true;
            EndAnswer();
            break;
        }
        const bool answered = Answer(&error);
        EndAnswer();
        if (!answered) {
            break;
        }
        // A large request or reply is not kept while the connection idles.
        m_Request.GetData()->Clear();
        m_Reply.GetData()->Clear();
    }
    ReportBrokenPeer(m_Id, "a request that cannot be read", error);
    Misbehaved(tooManyRequests, error);
    m_Server->NotifyDisconnect(this);
}

uint32_t SCA_NetServerAgent::PrepareWait() {
    m_Transport->SetFrameTimeout(m_Server->GetFrameTimeoutMs());
    if (IsAuthenticated()) {
        m_Transport->SetMaxPayload(SCA_NET_MAX_PAYLOAD);
        return SCA_INFINITE;
    }
    const uint32_t maxPayload = m_Server->GetStrangerMaxPayload();
    m_Transport->SetMaxPayload(maxPayload != 0 ? maxPayload : SCA_NET_MAX_PAYLOAD);
    const uint64_t loginMs = m_Server->GetStrangerLoginMs();
    if (loginMs == 0) {
        return SCA_INFINITE;
    }
    // The time to log in runs from the connection on, however the stranger spends it; one
    // that ran out still gets a moment, for the request that may already wait.
    const uint64_t spent = SCA_NetLoginThrottle::NowMs() - m_AcceptedMs;
    return spent < loginMs ? static_cast<uint32_t>(loginMs - spent) : 1;
}

bool SCA_NetServerAgent::Answer(uint32_t* error) {
    m_Reply.SetControlCode(SCA_NET_CODE_COMMAND);
    m_Reply.SetControlFlags(0);
    m_Reply.Init("ERR");
    m_Server->Dispatch(this, &m_Request, &m_Reply);
    if (m_LoginDropped) {
        // Its server stops or its client left: an answer would tell the client that the
        // login failed, when it was never checked.
        return false;
    }
    if (std::strcmp(m_Reply.GetCommandName(), "OK") != 0) {
        m_Reply.SetCommandName("ERR");
    }
    BeginReply();
    if (m_Transport->SendMessageA(0, &m_Reply, error)) {
        return true;
    }
    if (!m_Transport->Connected()) {
        return false;
    }
    // The handler's reply cannot go out as it is (too large, a transport control code): the
    // request is still answered, as a failure.
    char text[256];
    SCA_GetErrorDescr(*error, text, sizeof(text));
    SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_ERROR,
                                              "SCA_NetServerAgent: cannot send the reply to %s: %s",
                                              m_Request.GetCommandName(), text);
    m_Reply.SetControlCode(SCA_NET_CODE_COMMAND);
    m_Reply.Init("ERR");
    return m_Transport->SendMessageA(0, &m_Reply, error) != 0;
}

int SCA_NetServerAgent::IsInternalCommand(uint32_t code) {
    return code >= SCA_NET_CODE_FIRST_INTERNAL && code <= SCA_NET_CODE_LAST_INTERNAL ? 1 : 0;
}

int SCA_NetServerAgent::BuildFullName(const char* path, const char* name, char* dst,
                                      uint32_t size) {
    if (dst == nullptr || size == 0) {
        return 0;
    }
    dst[0] = '\0';
    if (name == nullptr) {
        return 0;
    }
    const size_t pathLength = path != nullptr ? std::strlen(path) : 0;
    const size_t join = pathLength > 0 && path[pathLength - 1] == '/' ? pathLength - 1 : pathLength;
    const size_t separator = pathLength > 0 ? 1 : 0;
    const size_t nameLength = std::strlen(name);
    const size_t total = join + separator + nameLength;
    if (total >= size) {
        return 0;
    }
    if (separator != 0) {
        std::memcpy(dst, path, join);
        dst[join] = '/';
    }
    std::memcpy(dst + join + separator, name, nameLength);
    dst[total] = '\0';
    return 1;
}
