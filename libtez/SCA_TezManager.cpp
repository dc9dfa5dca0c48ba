// SPDX-License-Identifier: MIT
#include "libtez/SCA_TezManager.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "containers/SCA_DataQueue.h"
#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_String.h"
#include "libmor/SCA_Sync.h"
#include "libmor/SCA_System.h"
#include "libmor/SCA_Time.h"
#include "libtez/SCA_TezActionCtrl.h"
#include "libtez/SCA_TezCondAction.h"
#include "libtez/SCA_TezSampleClock.h"
#include "libtez/SCA_TezStatusTable.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_SrvMonitor.h"
#include "model/SCA_TezActionType.h"
#include "model/SCA_TezCondType.h"
#include "model/SCA_TezConfigUser.h"
#include "model/SCA_TezCounterMeta.h"
#include "model/SCA_TezCounterStatus.h"
#include "model/SCA_TezRepStatus.h"
#include "model/SCA_TezSampleStore.h"

namespace {

// Nanoseconds per unit of the report's process time: 1,500,000,000 ns of sampling is passed to
// SetTimes in UpdateReportLocked as 15,000,000.
constexpr uint64_t kNanosPerAbsTick = 100;

} // namespace

// The ready event as a lock: taken by waiting for it, handed on by setting it again.
class SCA_TezManager::DataLock {
public:
    // Blocks until the event is signalled. The event releases one waiter and resets, so no second
    // DataLock gets past this until the destructor sets it again. The lock is not reentrant: a
    // method holding one that calls another locking method waits forever. That is why StartProcess
    // calls PrepareProcess without locking, and why UpdateReportLocked and WriteStatusList exist
    // beside their locking callers.
    explicit DataLock(SCA_Event* ready) : m_Ready(ready) { m_Ready->Wait(SCA_INFINITE); }
    ~DataLock() { m_Ready->Set(); }
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

private:
    // Not owned; the event must outlive every DataLock taken on it.
    SCA_Event* m_Ready;
};

// The ready event is automatic and signalled: the first waiter gets the data, Set hands it on.
SCA_TezManager::SCA_TezManager(SCA_TezConfig* config, SCA_TezConfigUser* userConfig,
                               SCA_ConfigObj* params, SCA_TezActionCtrl* actionCtrl,
                               SCA_TezReportIndex* reportIndex, SCA_SrvMonitor* monitor)
    : m_Config(config), m_UserConfig(userConfig), m_Params(params), m_ActionCtrl(actionCtrl),
      m_ReportIndex(reportIndex), m_Monitor(monitor), m_Ready(0, 1), m_Report(config, userConfig) {
    // The manager counts as constructed only when the profile, the ready event, the collector and
    // the report were each built. A failure in any of them leaves IsConstructed false instead of
    // throwing.
    SetConstructed(m_Profile.IsConstructed() && m_Ready.IsConstructed() &&
                           m_PerfMonitor.IsConstructed() && m_Report.IsConstructed()
                       ? 1
                       : 0);
}

SCA_TezManager::~SCA_TezManager() {
    // Detaching the clock here means no tick can reach a manager that is being destroyed.
    StopAll(0);
}

// Stored without the lock and read by SampleTick after it releases the lock, so the callback may
// itself call locking methods such as SerializeReport.
void SCA_TezManager::SetSampleCallback(SCA_TezSampleCallback callback, void* userData) {
    m_SampleCallback = callback;
    m_SampleUserData = userData;
}

// Initialises the collector (on m_Store when one is set) and connects it to host. If either step
// fails, the status becomes failed and 0 is returned, with *error as the collector left it. On
// success it records names and the start time, clears pause and the report period, and marks the
// process running.
int SCA_TezManager::PrepareProcess(SCA_TezProfile* profile, const char* name, const char* host,
                                   uint32_t* error) {
    DataLock lock(&m_Ready);
    const int initialised =
        m_Store != nullptr ? m_PerfMonitor.Init(m_Store, error) : m_PerfMonitor.Init(error);
    if (!initialised || !m_PerfMonitor.Connect(host, error)) {
        m_ProcessStatus = SCA_PROCESS_FAILED;
        return 0;
    }
    // The result is ignored; on failure m_HostTotalMemory keeps whatever it held before.
    m_PerfMonitor.GetTotalMemory(host, &m_HostTotalMemory, nullptr);
    // With no profile given, the manager samples its own. AddCounter, GetProfileCounterIds and
    // UpdateReportLocked all reach the profile through this pointer.
    m_SampledProfile = profile != nullptr ? profile : &m_Profile;
    // Reports name the computer sampled and the user the sampling ran as.
    if (!SCA_PerfMonitor::IsLocalComputer(host) ||
        !SCA_GetHostName(m_HostName, sizeof(m_HostName))) {
        // Reached for a remote host or when the local name lookup fails; a null host leaves the
        // name empty.
        SCA_StrnCpy(m_HostName, host != nullptr ? host : "", sizeof(m_HostName));
    }
    if (!SCA_GetUserName(m_UserName, sizeof(m_UserName))) {
        m_UserName[0] = '\0';
    }
    SCA_StrnCpy(m_MonitorName, name, sizeof(m_MonitorName));
    m_AbsStartTime = SCA_GetAbsTime();
    // Zero makes the first enabled tick open a new report period rather than judging an old one.
    m_PeriodStartNs = 0;
    m_Paused = 0;
    m_ProcessStatus = SCA_PROCESS_RUNNING;
    return 1;
}

int SCA_TezManager::StartProcess(SCA_TezProfile* profile, const char* name, const char* host,
                                 uint32_t /*mode*/, uint32_t* error) {
    // A second start while sampling is refused, so the running clock and collector are left as
    // they are.
    if (IsSampling()) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_TezManager::StartProcess: %s is already sampling", m_MonitorName);
        return 0;
    }
    if (!PrepareProcess(profile, name, host, error)) {
        return 0;
    }
    auto clock = SCA_TezSampleClock::ForInterval(m_SampleIntervalMs);
    // m_Clock takes the clock only once Attach succeeds, so StopAll detaches only clocks that
    // attached. After a failed Attach the collector stays connected and the status is failed.
    if (!clock->Attach(this, error)) {
        m_ProcessStatus = SCA_PROCESS_FAILED;
        return 0;
    }
    m_Clock = std::move(clock);
    return 1;
}

int SCA_TezManager::SampleTick(uint64_t tickKey, uint64_t monotonicNs, uint64_t absTime) {
    // Read without the lock. Pause sets the flag before taking the lock, so a tick already inside
    // the lock finishes before Pause clears the time base.
    if (m_Paused) {
        return 1;
    }
    {
        // The collector is not shared between threads: counters open and close under the same
        // lock.
        DataLock lock(&m_Ready);
        m_PerfMonitor.Sample(tickKey, monotonicNs);
        // Time is added only between two consecutive samples with rising time. Ticks at 10 s and
        // 11 s add 1,000,000,000 ns. After Pause or ResetAll the last time is 0, so the first tick
        // only sets the base and the paused gap is not counted.
        if (m_LastSampleNs != 0 && monotonicNs > m_LastSampleNs) {
            m_ProcessTimeNs += monotonicNs - m_LastSampleNs;
        }
        m_LastSampleNs = monotonicNs;
        // The rules and settings as the user configuration's owner last published them: a
        // configuration changed meanwhile applies from the next tick.
        const auto config = m_UserConfig != nullptr ? m_UserConfig->GetSnapshot() : nullptr;
        const Tick tick{config.get(), monotonicNs, absTime};
        // Counters in the report list without a live entry have no open collector counter and are
        // skipped.
        for (auto* node = GetCounterList()->GetHead(); node != nullptr; node = node->GetNext()) {
            auto live = m_Live.find(node->GetId());
            if (live != m_Live.end()) {
                SampleCounter(node->GetItem(), &live->second, tick);
            }
        }
        // Runs after every counter has been judged, so a queued periodic report follows this
        // tick's statuses; the error and warning counts are then cached for GetStatusValue.
        QueuePeriodicReport(tick);
        CountStatuses();
    }
    // Called outside the lock so the callback can read the report through the locking methods
    // without waiting forever.
    if (m_SampleCallback != nullptr) {
        m_SampleCallback(m_SampledProfile, &m_Report, absTime, m_SampleUserData);
    }
    return 1;
}

// Every tick stores a sample, even a missing one, so the store's timeline has no holes. Only a
// present value updates the previous value and is judged.
void SCA_TezManager::SampleCounter(SCA_TezCounter* counter, LiveState* state, const Tick& tick) {
    auto* store = static_cast<SCA_TezSampleStore*>(counter->GetCounterData());
    double value = 0.0;
    const bool hasValue = m_PerfMonitor.GetCounterValue(state->PerfCounterId, &value) != 0;
    store->AddSample(tick.AbsTime, value, hasValue);
    counter->SetValid(hasValue ? 1 : 0);
    if (!hasValue) {
        // No value, nothing to judge: the status stays as the last value left it.
        return;
    }
    // The condition input is the value, the store's average read after this sample was added, and
    // the change since the previous value. For example, previous 40 and value 55 give 15. On the
    // first value Previous is 0.0, so the change equals the value, and HasPrevious false marks it.
    const tagSCA_TEZ_COND_INPUT input{value, store->GetAverageValue(), value - state->Previous,
                                      state->HasPrevious};
    state->Previous = value;
    state->HasPrevious = true;
    counter->SetRepStatus(EvaluateConditions(counter, state, tick, input));
}

// The counter's own conditions, then the user's rules for its type. The status is the highest
// report status among those that hold.
uint32_t SCA_TezManager::EvaluateConditions(SCA_TezCounter* counter, LiveState* state,
                                            const Tick& tick, const tagSCA_TEZ_COND_INPUT& input) {
    // MESSAGE is the floor, so a counter whose conditions all fail to hold reports MESSAGE.
    uint32_t status = SCA_REP_STATUS_MESSAGE;
    SCA_TezCondList* conds = counter->GetCounterInfo()->GetCondList();
    for (auto* node = conds->GetHead(); node != nullptr; node = node->GetNext()) {
        const SCA_TezCond& cond = *node->GetItem();
        // operator[] creates the memory on first evaluation. Conditions and rules keep separate
        // maps, so a condition and a rule with the same node id never share evaluation or repeat
        // state.
        CondMemory& memory = state->Conds[node->GetId()];
        const auto result = SCA_TezEvalCond(cond, input, &memory.Eval);
        status = std::max(status, Apply(cond, result, counter, input.Value, tick, &memory.Repeat));
    }
    // Without a published configuration only the counter's own conditions count.
    if (tick.Config == nullptr) {
        return status;
    }
    const SCA_TezRuleList& rules = tick.Config->Rules;
    for (auto* node = rules.GetHead(); node != nullptr; node = node->GetNext()) {
        const SCA_TezRule& rule = *node->GetItem();
        if (rule.GetCounterType() != counter->GetCounterType()) {
            continue;
        }
        CondMemory& memory = state->Rules[node->GetId()];
        const auto result = SCA_TezEvalCond(rule, input, &memory.Eval);
        status = std::max(status, Apply(rule, result, counter, input.Value, tick, &memory.Repeat));
    }
    return status;
}

uint32_t SCA_TezManager::Apply(const SCA_TezCond& cond, const tagSCA_TEZ_COND_RESULT& result,
                               SCA_TezCounter* counter, double value, const Tick& tick,
                               tagSCA_TEZ_ACTION_REPEAT* repeat) {
    // Acting and holding are separate results. Only acting records an error, stamps the trigger
    // time and may queue an action; only holding raises the status.
    if (result.Acts) {
        counter->SetLastTriggerTime(tick.AbsTime);
        RecordError(cond, counter, value, tick.AbsTime);
        QueueAction(cond, tick, repeat);
    }
    return result.Holds ? cond.GetRepStatus() : SCA_REP_STATUS_MESSAGE;
}

void SCA_TezManager::RecordError(const SCA_TezCond& cond, SCA_TezCounter* counter, double value,
                                 uint64_t absTime) {
    SCA_TezErrorList* errors = m_Report.GetErrorList();
    // Drops the oldest records until one slot is free, so the list keeps the newest
    // SCA_TEZ_MAX_ERROR_RECORDS.
    while (errors->Count() >= SCA_TEZ_MAX_ERROR_RECORDS) {
        errors->DestroyHeadItem();
    }
    auto* error = new (std::nothrow) SCA_TezError();
    if (error == nullptr) {
        // If allocation fails, the record is lost, though the oldest record may already have been
        // dropped.
        return;
    }
    char description[256];
    char mode[64];
    SCA_TezGetCondModeDescr(cond.GetCondMode(), mode, sizeof(mode));
    // For example: counter description, condition type, the condition's limit printed with %.17g
    // (90 prints as "90"), then the mode in brackets. snprintf truncates it to 255 characters.
    std::snprintf(description, sizeof(description), "%s: %s %.17g (%s)",
                  SCA_TezGetCounterDescr(counter->GetCounterType()),
                  SCA_TezGetCondTypeDescr(cond.GetCondType()), cond.GetCondValue(), mode);
    error->SetErrorId(m_NextErrorId);
    // The id counts up to SCA_ALL_ONES - 1, then restarts at 1; the wrap never produces 0 or
    // SCA_ALL_ONES.
    m_NextErrorId = m_NextErrorId == SCA_ALL_ONES - 1 ? 1 : m_NextErrorId + 1;
    error->SetAbsTime(absTime);
    error->SetRepStatus(cond.GetRepStatus());
    error->SetCounterId(counter->GetCounterId());
    error->SetCounterType(counter->GetCounterType());
    error->SetComputerName(counter->GetComputerName());
    error->SetInstance(counter->GetInstance());
    error->SetDescription(description);
    error->SetCounterValue(value);
    // Once AddError succeeds the list holds the record; otherwise it is destroyed here.
    if (!errors->AddError(error)) {
        SCA_Object::Destroy(error);
    }
}

void SCA_TezManager::QueueAction(const SCA_TezCond& cond, const Tick& tick,
                                 tagSCA_TEZ_ACTION_REPEAT* repeat) {
    // No action without a controller, for an action type of none, with execution switched off, or
    // when the repeat check refuses. The repeat check is given the condition's own repeat memory
    // and no settings when no configuration is published.
    if (m_ActionCtrl == nullptr || cond.GetActionType() == SCA_ACTION_NONE ||
        !cond.GetExecuteAction() ||
        !SCA_TezMayRepeatAction(tick.Config != nullptr ? &tick.Config->Settings : nullptr,
                                cond.GetActionType(), tick.MonotonicNs, repeat)) {
        return;
    }
    // A failed allocation reaches Queue as null, which reports it. Without a monitor the action
    // carries SCA_ALL_ONES as its monitor id.
    Queue(new (std::nothrow)
              SCA_TezCondAction(cond, tick.AbsTime, m_MonitorName,
                                m_Monitor != nullptr ? m_Monitor->GetMonitorId() : SCA_ALL_ONES));
}

void SCA_TezManager::QueuePeriodicReport(const Tick& tick) {
    if (m_ActionCtrl == nullptr || m_Monitor == nullptr || !m_Monitor->GetSaveReports() ||
        m_Monitor->GetSaveReportsPeriod() == 0) {
        // Disabling resets the period, so re-enabling starts a fresh one instead of firing at
        // once.
        m_PeriodStartNs = 0;
        return;
    }
    if (m_PeriodStartNs == 0) {
        m_PeriodStartNs = tick.MonotonicNs;
        return;
    }
    const uint64_t periodNs = uint64_t{m_Monitor->GetSaveReportsPeriod()} * kNanosPerSecond;
    // With a 60 s period this is 60,000,000,000 ns. A tick 59.9 s after the start does nothing;
    // one at 60 s or later queues a report and restarts the period from its own time.
    if (tick.MonotonicNs - m_PeriodStartNs < periodNs) {
        return;
    }
    // The period restarts before the format check, so a monitor with a bad format logs once per
    // period, not on every tick.
    m_PeriodStartNs = tick.MonotonicNs;
    uint32_t actionType = 0;
    if (!SCA_TezGetReportActionType(m_Monitor->GetSaveReportsFormat(), &actionType)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_TezManager::QueuePeriodicReport: %s has no report format - %u",
            m_MonitorName, m_Monitor->GetSaveReportsFormat());
        return;
    }
    auto* action = new (std::nothrow) SCA_TezAction();
    if (action != nullptr) {
        action->SetActionType(actionType);
        action->SetActionId(SCA_TEZ_PERIODIC_REPORT_ACTION);
        action->SetActionTime(tick.AbsTime);
        action->SetMonitorName(m_MonitorName);
        action->SetMonitorId(m_Monitor->GetMonitorId());
        action->SetReportFormat(m_Monitor->GetSaveReportsFormat());
        action->SetReportMode(m_Monitor->GetSaveReportsMode());
        action->SetReportsHistory(m_Monitor->GetSaveReportsHistory());
        action->SetReportDir(m_Monitor->GetSaveReportsDir());
    }
    Queue(action);
}

void SCA_TezManager::Queue(SCA_TezAction* action) {
    // Callers check m_ActionCtrl first. The queue holds the action once Put succeeds; a null,
    // half-built or refused action is reported and destroyed here.
    if (action == nullptr || !action->IsConstructed() ||
        !m_ActionCtrl->GetActionQueue()->Put(action)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_TezManager::QueueAction: cannot queue action of %s",
            m_MonitorName);
        SCA_Object::Destroy(action);
    }
}

void SCA_TezManager::CountStatuses() {
    // Cached under the lock for GetStatusValue; refreshed after each tick and after each reset or
    // counter change.
    m_ErrorCounters = m_Report.GetErrors();
    m_WarningCounters = m_Report.GetWarnings();
}

int SCA_TezManager::Pause() {
    m_Paused = 1;
    DataLock lock(&m_Ready);
    // Zeroing the last sample time keeps the paused span out of the process time when sampling
    // resumes.
    m_LastSampleNs = 0;
    return 1;
}

int SCA_TezManager::Resume() {
    // No lock is needed: the next tick finds no last sample time and only restarts the time base.
    m_Paused = 0;
    return 1;
}

int SCA_TezManager::ResetAll() {
    DataLock lock(&m_Ready);
    for (auto* node = GetCounterList()->GetHead(); node != nullptr; node = node->GetNext()) {
        node->GetItem()->ClearAll();
    }
    for (auto& [id, state] : m_Live) {
        // Each live counter keeps its open collector counter but forgets its previous value and
        // all condition and rule memory, so evaluation and repeat limits start over.
        state = LiveState{state.PerfCounterId, false, 0.0, {}, {}};
    }
    m_Report.GetErrorList()->Clear();
    m_ProcessTimeNs = 0;
    m_LastSampleNs = 0;
    // The report's span restarts now, matching the zeroed process time.
    m_AbsStartTime = SCA_GetAbsTime();
    CountStatuses();
    return 1;
}

int SCA_TezManager::StopAll(uint32_t /*flags*/) {
    if (m_Clock != nullptr) {
        m_Clock->Detach(this);
        m_Clock.reset();
    }
    // Only a running process becomes stopped; a failed status stays failed. The collector stays
    // connected and its counters stay open.
    if (m_ProcessStatus == SCA_PROCESS_RUNNING) {
        m_ProcessStatus = SCA_PROCESS_STOPPED;
    }
    m_Paused = 0;
    return 1;
}

int SCA_TezManager::AddCounter(uint32_t counterId) {
    DataLock lock(&m_Ready);
    // Adding a counter that is already live succeeds without change.
    if (m_Live.count(counterId) != 0) {
        return 1;
    }
    SCA_TezCounterInfo* info = nullptr;
    uint32_t perfId = 0;
    uint32_t error = 0;
    // Only counters defined in the sampled profile can be added.
    if (!m_SampledProfile->GetCounterList()->GetCounter(counterId, &info)) {
        return 0;
    }
    if (!m_PerfMonitor.OpenCounter(info->GetCounterType(), info->GetInstance(), &perfId, &error)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_TezManager::AddCounter: cannot open counter %u (ERR:%u) - %s",
            counterId, error, SCA_ErrorText(error).Get());
        return 0;
    }
    auto* counter = new (std::nothrow) SCA_TezCounter();
    auto* store = new (std::nothrow) SCA_TezSampleStore();
    if (counter == nullptr || store == nullptr || !counter->GetCounterInfo()->SetContent(*info)) {
        SCA_Object::Destroy(counter);
        SCA_Object::Destroy(store);
        // Each failure after OpenCounter closes the collector counter, so a failed add leaves
        // nothing open.
        m_PerfMonitor.CloseCounter(perfId);
        return 0;
    }
    counter->SetCounterData(store);
    counter->SetCounterId(counterId);
    counter->SetCounterType(info->GetCounterType());
    counter->SetPerfCounterId(perfId);
    counter->SetComputerName(info->GetComputerName());
    counter->SetInstance(info->GetInstance());
    counter->SetUnits(info->GetUnits());
    counter->SetRepStatus(SCA_REP_STATUS_MESSAGE);
    if (!m_Report.AddCounter(counter)) {
        SCA_Object::Destroy(counter);
        m_PerfMonitor.CloseCounter(perfId);
        return 0;
    }
    // The live entry is made last, only after the report accepted the counter, so every live id
    // has a counter in the report list.
    m_Live[counterId].PerfCounterId = perfId;
    return 1;
}

// Lists every counter id in the profile, live or not, copied under the lock.
std::vector<uint32_t> SCA_TezManager::GetProfileCounterIds() {
    DataLock lock(&m_Ready);
    std::vector<uint32_t> ids;
    SCA_TezCounterList* counters = m_SampledProfile->GetCounterList();
    for (auto* node = counters->GetHead(); node != nullptr; node = node->GetNext()) {
        ids.push_back(node->GetId());
    }
    return ids;
}

int SCA_TezManager::DeleteCounter(uint32_t counterId) {
    DataLock lock(&m_Ready);
    auto live = m_Live.find(counterId);
    if (live == m_Live.end()) {
        // An id that is not live returns 0. Otherwise the result is 1, even when the report list
        // had no counter for it.
        return 0;
    }
    m_PerfMonitor.CloseCounter(live->second.PerfCounterId);
    m_Live.erase(live);
    SCA_TezCounter* counter = nullptr;
    if (GetCounterList()->DeleteItem(counterId, &counter)) {
        SCA_Object::Destroy(counter);
    }
    CountStatuses();
    return 1;
}

int SCA_TezManager::DeleteAllCounters() {
    DataLock lock(&m_Ready);
    for (const auto& [id, state] : m_Live) {
        m_PerfMonitor.CloseCounter(state.PerfCounterId);
    }
    m_Live.clear();
    GetCounterList()->Clear();
    CountStatuses();
    return 1;
}

// Takes no lock; callers hold it. Each counter becomes one field named by its decimal id. The
// first failure returns 0 and leaves the fields already added.
int SCA_TezManager::WriteStatusList(SCA_ConfigObj* list) {
    if (list == nullptr) {
        return 0;
    }
    for (auto* node = GetCounterList()->GetHead(); node != nullptr; node = node->GetNext()) {
        tagSCA_TEZ_COUNTER_STATUS status{};
        char text[SCA_TEZ_COUNTER_STATUS_SIZE];
        SCA_TezFillCounterStatus(*node->GetItem(), &status);
        if (!SCA_TezBuildCounterStatus(status, text, sizeof(text)) ||
            !list->AddField(std::to_string(node->GetId()).c_str(), text)) {
            return 0;
        }
    }
    return 1;
}

int SCA_TezManager::BuildCountersStatusList(SCA_ConfigObj* list) {
    DataLock lock(&m_Ready);
    return WriteStatusList(list);
}

int SCA_TezManager::GetStatusEx(SCA_ConfigObj* list, uint32_t counterId, uint64_t since,
                                uint32_t count, SCA_ConfigObj* data) {
    DataLock lock(&m_Ready);
    if (!WriteStatusList(list)) {
        return 0;
    }
    SCA_TezCounter* counter = nullptr;
    // Samples are optional: no data object or an unknown counter still returns 1 once the status
    // list is written.
    if (data == nullptr || !GetCounterList()->GetItem(counterId, &counter)) {
        return 1;
    }
    const auto* store = static_cast<const SCA_TezSampleStore*>(counter->GetCounterData());
    return store->WriteSamples(since, count, data);
}

int SCA_TezManager::GetCounterStatusEx(uint32_t counterId, uint64_t since, uint32_t count,
                                       SCA_ConfigObj* data, char* text, uint32_t size) {
    DataLock lock(&m_Ready);
    SCA_TezCounter* counter = nullptr;
    if (!GetCounterList()->GetItem(counterId, &counter)) {
        return 0;
    }
    const auto* store = static_cast<const SCA_TezSampleStore*>(counter->GetCounterData());
    tagSCA_TEZ_COUNTER_STATUS status{};
    SCA_TezFillCounterStatus(*counter, &status);
    // Both data and text are optional; with both null a known counter returns 1.
    return (data == nullptr || store->WriteSamples(since, count, data)) &&
                   (text == nullptr || SCA_TezBuildCounterStatus(status, text, size))
               ? 1
               : 0;
}

// Must run with the lock held. It refreshes the names and title, then the times: start, now, and
// process time in report units. It then recomputes statistics and the summary.
void SCA_TezManager::UpdateReportLocked() {
    // The index lists and filters reports by their monitor.
    if (m_Monitor != nullptr) {
        m_Report.SetMonitorId(m_Monitor->GetMonitorId());
    }
    m_Report.SetProfileName(m_SampledProfile->GetProfileName());
    m_Report.SetHostName(m_HostName);
    m_Report.SetUserName(m_UserName);
    m_Report.SetDescription(m_MonitorName);
    // Titled as the main window titles a monitor's saved report; the clients retitle their copy.
    m_Report.SetReportTitle(SCA_TezReportInfo::DefaultTitle(m_MonitorName).c_str());
    m_Report.SetTimes(m_AbsStartTime, SCA_GetAbsTime(), m_ProcessTimeNs / kNanosPerAbsTick);
    m_Report.UpdateStatistics();
    m_Report.UpdateSummary();
}

int SCA_TezManager::UpdateReport() {
    DataLock lock(&m_Ready);
    UpdateReportLocked();
    return 1;
}

int SCA_TezManager::SerializeReport(SCA_ConfigObj* object) {
    DataLock lock(&m_Ready);
    // Refreshed first so the serialized copy carries the current end time and statistics.
    UpdateReportLocked();
    return m_Report.Serialize(object);
}

int SCA_TezManager::SerializeErrorList(SCA_ConfigObj* object) {
    DataLock lock(&m_Ready);
    return m_Report.GetErrorList()->Serialize(object);
}

uint32_t SCA_TezManager::GetActiveCounters() {
    DataLock lock(&m_Ready);
    // Counts counters in the report list, which is the same as the live counters.
    return GetCounterList()->Count();
}

int SCA_TezManager::SerializePerfCounters(SCA_ConfigObj* list) {
    DataLock lock(&m_Ready);
    return m_PerfMonitor.GetCounterList(list);
}

uint32_t SCA_TezManager::GetStatusCount() {
    // A fixed row count; no lock, since no sampled data is read.
    return SCA_TEZ_STATUS_ROWS;
}

const char* SCA_TezManager::GetStatusName(uint32_t index) {
    return SCA_TezGetStatusName(index);
}

const char* SCA_TezManager::GetStatusIcon(uint32_t index) {
    return SCA_TezGetStatusIcon(index);
}

int SCA_TezManager::GetStatusValue(uint32_t index, char* buf, uint32_t size) {
    DataLock lock(&m_Ready);
    // All values are taken under one lock, so the row written reflects a single moment.
    const tagSCA_TEZ_STATUS_VALUES values{
        m_ProcessStatus,           GetProcessTime() * SCA_ABS_TIME_SECOND,
        GetCounterList()->Count(), m_ErrorCounters,
        m_WarningCounters,         m_Report.CalcMemoryUsage()};
    return SCA_TezWriteStatusValue(index, values, buf, size);
}
