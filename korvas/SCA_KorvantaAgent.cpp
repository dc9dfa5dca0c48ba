// SPDX-License-Identifier: MIT
#include "korvas/SCA_KorvantaAgent.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/utsname.h>

#include "korvas/SCA_KorvantaCtrl.h"
#include "libmor/SCA_Event.h"
#include "libmor/SCA_Limits.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_String.h"
#include "libmor/SCA_System.h"
#include "libmor/auth/SCA_LogonUser.h"
#include "libtez/SCA_KorvantaServerStatus.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_DebugLog.h"
#include "model/SCA_EncodedObject.h"
#include "model/SCA_SoundActions.h"
#include "model/SCA_TezConfig.h"
#include "model/SCA_TezConfigUser.h"
#include "model/SCA_TezRecordFields.h"
#include "net/SCA_KorvantaLogin.h"
#include "net/SCA_NetLoginThrottle.h"
#include "net/SCA_NetServerAgent.h"
#include "net/SCA_NetTransport.h"
#include "net/SCA_VirtualCmdServer.h"

namespace {

// Size of the text buffers used here; GetServerInfo and GetServiceInfo copy up to this many bytes
// into the caller's buffers, so each of those buffers must hold at least 256 bytes.
constexpr uint32_t kTextSize = 256;
// Used to round a throttle wait in milliseconds up to whole seconds for the refusal message.
constexpr uint32_t kMsPerSecond = 1000;
// The agent's id until the factory gives it the connection's.
constexpr uint32_t kNoAgentId = SCA_ALL_ONES;
// The value that GetStatus and GetStatusEx report as the server status.
constexpr uint32_t kStatusOk = 1;
// What GetOsVersion gives as the platform: this service runs on Linux only.
constexpr uint32_t kPlatformLinux = 1;

// Compares two signature texts in a time that does not tell how much of them matched.
bool SameSignature(const char* a, const char* b) {
    // Texts of unequal length are refused at once; for equal lengths every byte is visited
    // whatever the earlier bytes held.
    const size_t length = std::strlen(a);
    if (length != std::strlen(b)) {
        return false;
    }
    // Each byte pair's XOR is ORed in, so any differing byte leaves a nonzero value. For example,
    // "ab" against "ac" gives 'b'^'c' = 1, and the result is false.
    unsigned char difference = 0;
    for (size_t i = 0; i < length; ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// Reads the first three numbers of a kernel release ("6.1.0-18-amd64").
void ParseRelease(const char* release, uint32_t* numbers, int count) {
    // Trace for "6.1.0-18-amd64": 6, then '.', then 1, then '.', then 0, then '-' stops the loop,
    // giving {6, 1, 0}. A part with no digits reads as 0.
    const char* p = release;
    // Stops after count numbers or at the end of the text, whichever comes first.
    for (int i = 0; i < count && *p != '\0'; ++i) {
        uint32_t value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + static_cast<uint32_t>(*p - '0');
            ++p;
        }
        numbers[i] = value;
        // Any character other than a dot ends parsing, so the entries not reached keep the values
        // the caller gave them. GetOsVersion zeroes them first.
        if (*p != '.') {
            break;
        }
        ++p;
    }
}

} // namespace

// m_Profiles and m_Monitors are fetched once here, and only when their owners are non-null. The
// agent counts as constructed only when config, userConfig, debugLog, connection and ctrl are all
// non-null.
SCA_KorvantaAgent::SCA_KorvantaAgent(SCA_TezConfig* config, SCA_TezConfigUser* userConfig,
                                     SCA_DebugLog* debugLog, SCA_Event* stopEvent,
                                     SCA_NetServerAgent* connection, SCA_KorvantaCtrl* ctrl)
    : m_AgentId(kNoAgentId), m_Config(config), m_UserConfig(userConfig), m_DebugLog(debugLog),
      m_StopEvent(stopEvent), m_Connection(connection), m_Ctrl(ctrl),
      m_Profiles(userConfig != nullptr ? userConfig->GetProfiles() : nullptr),
      m_Monitors(ctrl != nullptr ? ctrl->GetMonitorList() : nullptr) {
    if (config != nullptr && userConfig != nullptr && debugLog != nullptr &&
        connection != nullptr && ctrl != nullptr) {
        SetConstructed();
    }
}

// A connection that never logged in, or whose names were never filled, leaves no disconnect line.
SCA_KorvantaAgent::~SCA_KorvantaAgent() {
    // Only a login connects someone: a refused attempt has its own line already.
    if (m_LoggedIn != 0 && m_UserName[0] != '\0' && m_HostName[0] != '\0') {
        ReportInfo("Disconnected: %s@%s", m_UserName, m_HostName);
    }
}

// The gate for most client operations. When it fails, it writes two error lines and returns 0, and
// the operation returns 0 without doing anything.
int SCA_KorvantaAgent::IsLoggedIn() {
    if (m_LoggedIn != 0) {
        return 1;
    }
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    report(SCA_LEVEL_ERROR, "Korvanta Server authentication failed.");
    report(SCA_LEVEL_ERROR, "Please, login with a valid user name and password.");
    return 0;
}

// Longer text is cut at 2048 bytes by vsnprintf. The result is passed as an argument to "%s", so a
// '%' in a user or host name is not read as a format directive.
void SCA_KorvantaAgent::ReportInfo(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_INFO, "%s", text);
}

// Always 1, whatever the connection.
int SCA_KorvantaAgent::IsLocalInterface() {
    return 1;
}

// --- login ----------------------------------------------------------------------------------

uint32_t SCA_KorvantaAgent::LoginModeFor(SCA_KorvantaCtrl* ctrl, SCA_TezConfigUser* userConfig,
                                         SCA_NetServerAgent* connection) {
    // The effective mode comes from the configured OS-logon switch and the server logon mode. A
    // mode that sends names or passwords is kept only for a loopback peer, or when the
    // remote-open-logins advanced option is set (read under the control object's data lock). Any
    // other peer is moved to the signature mode.
    const auto config = userConfig->GetSnapshot();
    const uint32_t mode =
        SCA_TezEffectiveLogonMode(config->Settings.EnableOsLogon, config->Settings.ServerLogonMode);
    const bool exposing = mode == SCA_KORVANTA_LOGIN_NAMES || mode == SCA_KORVANTA_LOGIN_PASSWORD;
    if (!exposing || connection->IsLoopbackPeer() || ctrl->WithData([userConfig] {
            return userConfig->GetAdvancedOption(SCA_OPTION_REMOTE_OPEN_LOGINS);
        }) != 0) {
        return mode;
    }
    return SCA_KORVANTA_LOGIN_SIGNATURE;
}

uint32_t SCA_KorvantaAgent::GetLoginMode() const {
    return LoginModeFor(m_Ctrl, m_UserConfig, m_Connection);
}

// The transport remembers the mode announced in this connection's greeting. If the configuration
// changed since then (for example, from password to signature), the attempt is refused with a
// reason of at most size bytes, and the credential is not checked.
int SCA_KorvantaAgent::IsLoginRefused(uint32_t mode, char* reason, uint32_t size) {
    // The client built its login data for the mode its greeting announced: one that no longer
    // holds is never checked by another mode's rules.
    const uint32_t announced = m_Connection->GetTransport()->GetServerLoginMode();
    if (mode != announced) {
        std::snprintf(reason, size,
                      "the login mode is %u now, not %u as this connection was told; connect "
                      "again",
                      mode, announced);
        return 1;
    }
    return 0;
}

// Returns 0 for malformed login data or an unknown mode, in which case the caller sends no reply.
// Returns 1 once a check was made, with *status either SCA_KORVANTA_LOGGED_IN or 0. The names mode
// accepts the user with no credential at all.
int SCA_KorvantaAgent::CheckCredential(SCA_ConfigObj* data, uint32_t mode, const char* user,
                                       uint32_t* status) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    const auto config = m_UserConfig->GetSnapshot();
    const SCA_TezUserSettings& settings = config->Settings;
    char credential[kTextSize] = "";
    switch (mode) {
    case SCA_KORVANTA_LOGIN_NAMES:
        *status = SCA_KORVANTA_LOGGED_IN;
        return 1;
    case SCA_KORVANTA_LOGIN_PASSWORD: {
        if (!data->GetField("Password", credential, sizeof(credential)) || credential[0] == '\0') {
            report(SCA_LEVEL_ERROR,
                   "SCA_KorvantaAgent::LoginEx2: the login data is invalid (no password)");
            return 0;
        }
        uint32_t error = 0;
        // The peer address goes with the user and password to the logon check; on failure, error
        // carries the code turned into text below.
        if (SCA_LogonUserFrom(user, credential, m_Connection->GetPeerAddress(), &error)) {
            *status = SCA_KORVANTA_LOGGED_IN;
        } else {
            char text[kTextSize] = "";
            SCA_GetErrorDescr(error, text, sizeof(text));
            report(SCA_LEVEL_ERROR, "User authentication failed (%s)", text);
            report(SCA_LEVEL_ERROR, "Please, login with a valid user name and password.");
            *status = 0;
        }
        // Clears the copied password from the stack buffer on both the success and the failure
        // path before returning.
        std::memset(credential, 0, sizeof(credential));
        return 1;
    }
    case SCA_KORVANTA_LOGIN_SIGNATURE: {
        if (!data->GetField("AuthSig", credential, sizeof(credential)) || credential[0] == '\0') {
            report(SCA_LEVEL_ERROR,
                   "SCA_KorvantaAgent::LoginEx2: the login data is invalid (no signature)");
            return 0;
        }
        // The expected signature is built from the stored server user name and password together
        // with this connection's transport, then compared with the AuthSig the client sent.
        char expected[SCA_KorvantaLogin::kSignatureSize] = "";
        // A stored credential too long to sign matches no signature.
        const int signedOk =
            SCA_KorvantaLogin::Signature(*m_Connection->GetTransport(), settings.ServerUserName,
                                         settings.ServerPassword, expected);
        if (signedOk && SameSignature(expected, credential)) {
            *status = SCA_KORVANTA_LOGGED_IN;
        } else {
            report(SCA_LEVEL_ERROR, "User authentication failed.");
            report(SCA_LEVEL_ERROR, "Please, login with a valid user name and password.");
            *status = 0;
        }
        return 1;
    }
    // A mode outside the three known ones is treated as malformed: no status is set and no reply
    // is sent.
    default:
        report(SCA_LEVEL_ERROR, "SCA_KorvantaAgent::LoginEx2: invalid server login mode - %u",
               mode);
        return 0;
    }
}

// Returns 0 with no reply when the request is unusable or the connection ended while waiting.
// Otherwise it returns 1 with an encrypted reply carrying LoginStatus, plus a message when the
// attempt was refused or failed. Only a successful check changes the agent's login state.
int SCA_KorvantaAgent::LoginEx2(SCA_ConfigObj* loginData, SCA_ConfigObj** loginResults) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    if (loginData == nullptr || loginResults == nullptr) {
        return 0;
    }
    SCA_NetTransport* transport = m_Connection->GetTransport();
    char key[SCA_KorvantaLogin::kKeySize];
    // The key for decrypting the request is derived from the transport. The same buffer is later
    // overwritten by ReplyKey, so the request must be decrypted before the reply key is made.
    SCA_KorvantaLogin::RequestKey(*transport, key);
    // The request's object stays the server's: the plain text is read from a copy.
    SCA_ConfigObj data(*loginData);
    // A copy that failed to construct, or that does not decrypt with the key, is treated as a
    // format error.
    if (!data.IsConstructed() || !data.Decrypt(key, 0, 0)) {
        report(SCA_LEVEL_ERROR,
               "SCA_KorvantaAgent::LoginEx2: the login data is invalid (incorrect format)");
        return 0;
    }
    char host[kTextSize] = "";
    char user[kTextSize] = "";
    if (!data.GetField("HostName", host, sizeof(host)) || host[0] == '\0') {
        report(SCA_LEVEL_ERROR,
               "SCA_KorvantaAgent::LoginEx2: the login data is invalid (no host name)");
        return 0;
    }
    // A connection already logged in keeps the names of its login whatever a later attempt
    // says; a new one shows who tried.
    if (m_LoggedIn == 0) {
        SCA_StrnCpy(m_HostName, host, sizeof(m_HostName));
    }
    if (!data.GetField("UserName", user, sizeof(user)) || user[0] == '\0') {
        report(SCA_LEVEL_ERROR,
               "SCA_KorvantaAgent::LoginEx2: the login data is invalid (no user name)");
        return 0;
    }
    if (m_LoggedIn == 0) {
        SCA_StrnCpy(m_UserName, user, sizeof(m_UserName));
    }
    // A login from a peer that must wait is held until its turn, never refused unchecked but
    // to make room for a connection of a peer in good standing: the administrator gets in from
    // an address where someone else guesses.
    const char* peer = m_Connection->GetPeerKey();
    const char* from = m_Connection->GetPeerName();
    uint64_t checkStart = 0;
    // Blocks until this peer may try again. checkStart receives the time later handed to
    // LoginFailed. A false result means either the connection ended or it gave way to another peer
    // (HasGivenWay).
    const bool turn = m_Connection->AwaitLoginTurn(&checkStart) != 0;
    // The connection ended while waiting: nothing is checked or counted, and no reply is made.
    if (!turn && !m_Connection->HasGivenWay()) {
        report(SCA_LEVEL_ERROR,
               "SCA_KorvantaAgent::LoginEx2: login of %s@%s (%s) dropped unchecked: the "
               "connection ended while the login waited for its turn",
               user, host, from);
        return 0;
    }
    const uint32_t mode = GetLoginMode();
    uint32_t status = 0;
    char refusal[kTextSize] = "";
    SCA_NetLoginThrottle* throttle = m_Connection->GetServer()->GetLoginThrottle();
    // The connection gave way to a peer in good standing. The reply says refused (status 0), and
    // since no credential was checked, no failure is counted.
    if (!turn) {
        const uint32_t waitMs = throttle->GetWaitMs(peer, SCA_NetLoginThrottle::NowMs());
        std::snprintf(refusal, sizeof(refusal), "too many failed logins from %s; try again in %u s",
                      peer, std::max(1u, (waitMs + kMsPerSecond - 1) / kMsPerSecond));
        report(SCA_LEVEL_ERROR,
               "SCA_KorvantaAgent::LoginEx2: login of %s@%s (%s) refused unchecked to make room "
               "for a connection of a peer in good standing: %s",
               user, host, from, refusal);
    } else if (IsLoginRefused(mode, refusal, sizeof(refusal))) {
        report(SCA_LEVEL_ERROR, "SCA_KorvantaAgent::LoginEx2: login of %s@%s (%s) refused: %s",
               user, host, from, refusal);
    } else if (!CheckCredential(&data, mode, user, &status)) {
        return 0;
    } else if (status != SCA_KORVANTA_LOGGED_IN) {
        // Only a credential actually checked and rejected counts against the peer key, timed from
        // when its turn began.
        throttle->LoginFailed(peer, checkStart);
        SCA_StrnCpy(refusal, "user authentication failed", sizeof(refusal));
        // Who failed, from where: the line an administrator searches the journal for.
        report(SCA_LEVEL_ERROR, "SCA_KorvantaAgent::LoginEx2: login of %s@%s (%s) failed", user,
               host, from);
    }
    // Every path that reaches this point replies, whether it succeeded, was refused or failed.
    SCA_ConfigObj* results =
        NewReply("LoginResults", "LoginEx2", "cannot create login results object");
    if (results == nullptr) {
        return 0;
    }
    // Replaces the request key in the same buffer with the key the reply is encrypted under.
    SCA_KorvantaLogin::ReplyKey(*transport, key);
    // LoginStatus is always written. The message field is added only when a refusal text exists,
    // which is never the case on success. Any failure destroys the reply object.
    if (!results->AddField("LoginStatus", status) ||
        (refusal[0] != '\0' && !results->AddField(SCA_KORVANTA_LOGIN_MESSAGE, refusal)) ||
        !results->Encrypt(key, 0, 0)) {
        report(SCA_LEVEL_ERROR, "SCA_KorvantaAgent::LoginEx2: cannot format login results");
        SCA_Object::Destroy(results);
        return 0;
    }
    *loginResults = results;
    // A refused or failed attempt still answers 1 with its reply, but leaves m_LoggedIn and the
    // connection's authentication unchanged.
    if (status != SCA_KORVANTA_LOGGED_IN) {
        return 1;
    }
    // A successful login always records its own names, even over an earlier login on the same
    // connection. m_LoggedIn is set last, after the connect line is written.
    SCA_StrnCpy(m_HostName, host, sizeof(m_HostName));
    SCA_StrnCpy(m_UserName, user, sizeof(m_UserName));
    m_Connection->SetAuthenticated(1);
    ReportInfo("Connected: %s@%s", m_UserName, m_HostName);
    m_LoggedIn = 1;
    return 1;
}

// --- debug log ------------------------------------------------------------------------------

int SCA_KorvantaAgent::GetDebugLog(uint32_t lastMessageId, uint32_t count, uint32_t* logSessionId,
                                   SCA_ConfigObj** debugLog) {
    // *logSessionId and *debugLog are written only when serialization succeeds; on failure the
    // partly filled object is destroyed.
    if (!IsLoggedIn()) {
        return 0;
    }
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    SCA_ConfigObj* object = NewReply("DebugLog", "GetDebugLog", "Cannot create debug log object");
    if (object == nullptr) {
        return 0;
    }
    // Passes the requested count, the last message id the client holds, and SCA_ALL_ONES to the
    // debug log's serializer.
    if (!m_DebugLog->Serialize(count, lastMessageId, SCA_ALL_ONES, object)) {
        SCA_Object::Destroy(object);
        report(SCA_LEVEL_ERROR, "SCA_KorvantaAgent::GetDebugLog: Cannot serialize debug log.");
        return 0;
    }
    *logSessionId = m_DebugLog->GetSessionId();
    *debugLog = object;
    return 1;
}

// Clears the shared debug log for every client, not just this one, and records who did so with an
// info line.
int SCA_KorvantaAgent::ClearDebugLog() {
    if (!IsLoggedIn()) {
        return 0;
    }
    m_DebugLog->Clear();
    ReportInfo("Clear Debug Log");
    return 1;
}

// --- status ---------------------------------------------------------------------------------

int SCA_KorvantaAgent::GetStatus(uint32_t* status) {
    *status = kStatusOk;
    // Needs no login and always reports kStatusOk.
    return 1;
}

// Needs no login. Any failure in creating the object or adding its three fields destroys it and
// leaves *serverStatus untouched.
int SCA_KorvantaAgent::GetStatusObj(SCA_ConfigObj** serverStatus) {
    SCA_ConfigObj* object = SCA_NewConfigObj("ServerStatus");
    if (object == nullptr || !object->AddField("Status", "Ok") ||
        !object->AddField("Version", kVersion) ||
        !object->AddField("HostName", m_Ctrl->GetHostName())) {
        SCA_Object::Destroy(object);
        return 0;
    }
    *serverStatus = object;
    return 1;
}

// Polled every second by every client: the monitors' part is the control object's snapshot,
// its rows encoded once per change and shared by all the requests until the next one.
int SCA_KorvantaAgent::GetStatusEx(SCA_ConfigObj** serverStatus, SCA_ConfigObj** monitorsStatus) {
    // A null snapshot means there are no monitor counts to report, so the call fails before
    // anything is allocated.
    const auto snapshot = m_Ctrl->GetStatusSnapshot();
    if (snapshot == nullptr) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_KorvantaAgent::GetStatusEx: cannot get monitors status");
        return 0;
    }
    // TotalReports comes from the report index's published count, read separately from the
    // snapshot.
    const uint32_t totalReports = m_Ctrl->GetReportIndex()->GetPublishedCount();
    SCA_KorvantaServerStatus record;
    record.MonitorsStatusId = snapshot->Counts.MonitorsStatusId;
    record.MonitorCount = snapshot->Counts.MonitorCount;
    record.ActiveMonitors = snapshot->Counts.ActiveMonitors;
    record.FailedMonitors = snapshot->Counts.FailedMonitors;
    record.MonitorErrors = snapshot->Counts.MonitorErrors;
    record.MonitorWarnings = snapshot->Counts.MonitorWarnings;
    record.ServerStatus = kStatusOk;
    record.TotalReports = totalReports;
    record.LastDebugMessageId = m_DebugLog->GetLastMessageId();
    record.LastSoundActionTime = m_Ctrl->GetActionCtrl()->GetLastSoundActionTime();
    SCA_ConfigObj* status = SCA_NewConfigObj("ServerStatus");
    if (status == nullptr || !record.Write(status)) {
        SCA_Object::Destroy(status);
        return 0;
    }
    // Wraps the snapshot's already encoded rows instead of serializing the monitors again. If this
    // fails, the status object is destroyed too, so the caller gets either both objects or
    // neither.
    SCA_ConfigObj* monitors =
        new (std::nothrow) SCA_EncodedObject("MonitorsStatus", snapshot->Rows);
    if (monitors == nullptr || !monitors->IsConstructed()) {
        SCA_Object::Destroy(monitors);
        SCA_Object::Destroy(status);
        return 0;
    }
    *serverStatus = status;
    *monitorsStatus = monitors;
    return 1;
}

// Needs no login; version and hostName must each hold kTextSize bytes.
int SCA_KorvantaAgent::GetServerInfo(uint32_t* productType, char* version, char* hostName) {
    *productType = m_Config->GetProductType();
    SCA_StrnCpy(version, kVersion, kTextSize);
    SCA_StrnCpy(hostName, m_Ctrl->GetHostName(), kTextSize);
    return 1;
}

int SCA_KorvantaAgent::GetServerInfoEx(uint32_t* productType, char* version, char* hostName,
                                       uint32_t* enableOsLogon, uint32_t* serverLogonMode) {
    // Reports the configured OS-logon switch and logon mode as stored, not the effective mode that
    // LoginModeFor works out for this peer.
    GetServerInfo(productType, version, hostName);
    const auto config = m_UserConfig->GetSnapshot();
    *enableOsLogon = static_cast<uint32_t>(config->Settings.EnableOsLogon);
    *serverLogonMode = config->Settings.ServerLogonMode;
    return 1;
}

// Both names are emptied first, so a failed lookup leaves an empty string rather than stale text;
// the call always returns 1.
int SCA_KorvantaAgent::GetServiceInfo(char* hostName, char* userName) {
    hostName[0] = '\0';
    userName[0] = '\0';
    if (!SCA_GetHostName(hostName, kTextSize)) {
        hostName[0] = '\0';
    }
    if (!SCA_GetUserName(userName, kTextSize)) {
        userName[0] = '\0';
    }
    return 1;
}

// *systemAccount is 1 only when the service's user name equals kSystemAccount exactly.
int SCA_KorvantaAgent::GetServiceSystemAccountStatus(uint32_t* systemAccount) {
    char user[kTextSize] = "";
    if (!SCA_GetUserName(user, sizeof(user))) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_KorvantaAgent::GetServiceSystemAccountStatus: Cannot get "
                             "Korvanta Server service user account");
        return 0;
    }
    *systemAccount = std::strcmp(user, kSystemAccount) == 0 ? 1 : 0;
    return 1;
}

int SCA_KorvantaAgent::GetOsVersion(uint32_t* majorVersion, uint32_t* minorVersion,
                                    uint32_t* buildNumber, uint32_t* platformId) {
    *majorVersion = 0;
    *minorVersion = 0;
    *buildNumber = 0;
    *platformId = 0;
    // If uname fails, every output stays 0 (including platformId), and the call still returns 1.
    utsname names{};
    if (uname(&names) == 0) {
        uint32_t numbers[3] = {};
        ParseRelease(names.release, numbers, 3);
        *majorVersion = numbers[0];
        *minorVersion = numbers[1];
        *buildNumber = numbers[2];
        *platformId = kPlatformLinux;
    }
    return 1;
}

// --- service control ------------------------------------------------------------------------

int SCA_KorvantaAgent::StopServer() {
    // The stop event is set before the control object is woken, so the woken loop finds the event
    // already set.
    if (!IsLoggedIn()) {
        return 0;
    }
    m_StopEvent->Set();
    m_Ctrl->Wake();
    return 1;
}

int SCA_KorvantaAgent::RestartServer() {
    if (!IsLoggedIn()) {
        return 0;
    }
    // Only raises the control object's restart flag; the restart itself is left to that object.
    m_Ctrl->SetRestart(1);
    return 1;
}

int SCA_KorvantaAgent::Suspend() {
    if (!IsLoggedIn()) {
        return 0;
    }
    // Only writes an info line naming the product; nothing else is changed.
    ReportInfo("%s Suspended", SCA_GetProductName(m_Config->GetProductType()));
    return 1;
}

// On failure the error reads "SCA_KorvantaAgent::<operation>: <what>" and null is returned. On
// success the caller owns the object and must destroy it or hand it back to the client.
SCA_ConfigObj* SCA_KorvantaAgent::NewReply(const char* name, const char* operation,
                                           const char* what) {
    SCA_ConfigObj* object = SCA_NewConfigObj(name);
    if (object == nullptr) {
        SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_ERROR, "SCA_KorvantaAgent::%s: %s",
                                                  operation, what);
    }
    return object;
}
