// SPDX-License-Identifier: MIT
#include "perf/SCA_PerfMonitor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_System.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_TezCounterMeta.h"
#include "perf/SCA_PerfCounterEval.h"
#include "perf/SCA_PerfErrors.h"
#include "perf/SCA_PerfFileReader.h"
#include "perf/SCA_PerfSourceTable.h"
#include "perf/SCA_ProcParser.h"

namespace {

// Sized for the host name buffer that IsLocalComputer fills and compares against.
constexpr uint32_t kHostNameSize = 256;
// Sixteen chars hold any uint32_t written with %u: the largest, 4294967295, is 10 digits plus the
// terminator.
constexpr uint32_t kIdTextSize = 16;

// Writes the code only when the caller passed an out-parameter, so callers may pass null and rely
// on the 0/1 return alone.
void SetError(uint32_t* error, uint32_t code) {
    if (error != nullptr) {
        *error = code;
    }
}

} // namespace

// Same as the overload below, using the process-wide default snapshot store.
int SCA_PerfMonitor::Init(uint32_t* error) {
    return Init(SCA_PerfSnapshotStore::GetDefault(), error);
}

// Validates the store by reading and parsing <Proc root>/stat before adopting it; on any failure
// the monitor keeps whatever store and snapshots it already had.
int SCA_PerfMonitor::Init(std::shared_ptr<SCA_PerfSnapshotStore> store, uint32_t* error) {
    if (store == nullptr) {
        SetError(error, SCA_PERF_ERROR_ARGUMENT);
        return 0;
    }
    // /proc/stat is in every Linux since the first: without it the root is not a /proc.
    const std::string stat = store->GetRoots().Proc + "/stat";
    std::string text;
    if (!SCA_PerfFileReader::ReadFile(stat, &text) || !SCA_ProcParser::ParseStat(text)) {
        // A parse failure after a successful read may leave errno at 0, and then ENOENT is
        // reported instead.
        const uint32_t code = SCA_PerfErrorFromErrno(errno != 0 ? errno : ENOENT);
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_PerfMonitor::Init: cannot read %s (ERR:%u) - %s", stat.c_str(),
            code, SCA_ErrorText(code).Get());
        SetError(error, code);
        return 0;
    }
    // Both snapshots are dropped, so the first Sample after Init has no earlier snapshot to take
    // rates against.
    m_Store = std::move(store);
    m_Before.reset();
    m_Now.reset();
    return 1;
}

int SCA_PerfMonitor::IsLocalComputer(const char* computer) {
    if (computer == nullptr || computer[0] == '\0' || strcasecmp(computer, "localhost") == 0 ||
        std::strcmp(computer, "127.0.0.1") == 0 || std::strcmp(computer, "::1") == 0) {
        return 1;
    }
    char host[kHostNameSize] = "";
    // If the host name cannot be had, only the literal forms above count as local.
    if (!SCA_GetHostName(host, sizeof(host))) {
        return 0;
    }
    // The short name of a fully qualified host name names it too.
    const char* dot = std::strchr(host, '.');
    const size_t shortLength = dot != nullptr ? static_cast<size_t>(dot - host) : std::strlen(host);
    return strcasecmp(computer, host) == 0 || (std::strlen(computer) == shortLength &&
                                               strncasecmp(computer, host, shortLength) == 0)
               ? 1
               : 0;
}

// Shared gate for the per-computer queries; the remote check comes first, so a remote name reports
// REMOTE even before Init.
int SCA_PerfMonitor::CheckComputer(const char* operation, const char* computer,
                                   uint32_t* error) const {
    if (!IsLocalComputer(computer)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "%s: remote computers are not supported - %s", operation, computer);
        SetError(error, SCA_PERF_ERROR_REMOTE);
        return 0;
    }
    if (m_Store == nullptr) {
        SetError(error, SCA_PERF_ERROR_NOT_INIT);
        return 0;
    }
    return 1;
}

// Holds no connection; it only runs the computer and Init checks.
int SCA_PerfMonitor::Connect(const char* computer, uint32_t* error) {
    return CheckComputer("SCA_PerfMonitor::Connect", computer, error);
}

int SCA_PerfMonitor::GetTotalMemory(const char* computer, uint64_t* bytes, uint32_t* error) {
    if (!CheckComputer("SCA_PerfMonitor::GetTotalMemory", computer, error)) {
        return 0;
    }
    const auto snapshot = m_Store->MakeSnapshot();
    const tagSCA_KEY_VALUES* info = snapshot->GetMemInfo();
    // A missing meminfo table and a missing MemTotal key both end as NOT_SUPPORTED; the value is
    // passed on as the parser stored it.
    const uint64_t* total = info != nullptr ? SCA_ProcParser::Find(*info, "MemTotal") : nullptr;
    if (total == nullptr) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_PerfMonitor::GetTotalMemory: cannot read the memory size");
        SetError(error, SCA_PERF_ERROR_NOT_SUPPORTED);
        return 0;
    }
    if (bytes != nullptr) {
        *bytes = *total;
    }
    return 1;
}

int SCA_PerfMonitor::IsTCPv6Supported(const char* computer, uint32_t* error) {
    if (!CheckComputer("SCA_PerfMonitor::IsTCPv6Supported", computer, error)) {
        return 0;
    }
    std::string text;
    // Only that the file can be read is tested; its contents are not parsed.
    if (!SCA_PerfFileReader::ReadFile(m_Store->GetRoots().Proc + "/net/tcp6", &text)) {
        SetError(error, SCA_PERF_ERROR_NOT_SUPPORTED);
        return 0;
    }
    return 1;
}

int SCA_PerfMonitor::IsUDPv6Supported(const char* computer, uint32_t* error) {
    if (!CheckComputer("SCA_PerfMonitor::IsUDPv6Supported", computer, error)) {
        return 0;
    }
    const auto snapshot = m_Store->MakeSnapshot();
    const tagSCA_KEY_VALUES* snmp6 = snapshot->GetSnmp6();
    // UDPv6 counts as supported only when the snmp6 table carries the Udp6InDatagrams key.
    if (snmp6 == nullptr || SCA_ProcParser::Find(*snmp6, "Udp6InDatagrams") == nullptr) {
        SetError(error, SCA_PERF_ERROR_NOT_SUPPORTED);
        return 0;
    }
    return 1;
}

// The network filter and the directory service have no counters on Linux.
int SCA_PerfMonitor::IsWFPv4Supported(const char* computer, uint32_t* error) {
    // Always returns 0; the error is NOT_SUPPORTED only when the computer check passes, otherwise
    // the check's own code stays.
    if (CheckComputer("SCA_PerfMonitor::IsWFPv4Supported", computer, error)) {
        SetError(error, SCA_PERF_ERROR_NOT_SUPPORTED);
    }
    return 0;
}

int SCA_PerfMonitor::IsWFPv6Supported(const char* computer, uint32_t* error) {
    if (CheckComputer("SCA_PerfMonitor::IsWFPv6Supported", computer, error)) {
        SetError(error, SCA_PERF_ERROR_NOT_SUPPORTED);
    }
    return 0;
}

int SCA_PerfMonitor::IsActiveDirectorySupported(const char* computer, uint32_t* error) {
    if (CheckComputer("SCA_PerfMonitor::IsActiveDirectorySupported", computer, error)) {
        SetError(error, SCA_PERF_ERROR_NOT_SUPPORTED);
    }
    return 0;
}

// The new counter has no valid value until the next Sample evaluates it.
int SCA_PerfMonitor::OpenCounter(uint32_t type, const char* instance, uint32_t* id,
                                 uint32_t* error) {
    if (m_Store == nullptr) {
        SetError(error, SCA_PERF_ERROR_NOT_INIT);
        return 0;
    }
    if (SCA_TezGetCounterMeta(type) == nullptr) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_PerfMonitor::OpenCounter: invalid counter type - %u", type);
        SetError(error, SCA_PERF_ERROR_BAD_TYPE);
        return 0;
    }
    auto* counter = new SCA_PerfMonCounter();
    const uint32_t newId = m_NextId;
    counter->SetId(newId);
    counter->SetType(type);
    // The id advances only after the list accepts the counter, so a failed add leaves m_NextId
    // free for the next call.
    if (!m_Counters.AddItemToTail(counter, newId)) {
        // The list owns the counter only once added; on failure it is destroyed here.
        SCA_Object::Destroy(counter);
        SetError(error, SCA_PERF_ERROR_ARGUMENT);
        return 0;
    }
    ++m_NextId;
    // A null instance is stored as an empty string, so every open id has an entry for Sample to
    // read.
    m_Instances[newId] = instance != nullptr ? instance : "";
    if (id != nullptr) {
        *id = newId;
    }
    return 1;
}

int SCA_PerfMonitor::CloseCounter(uint32_t id) {
    // Erasing an unknown id is a no-op; the result comes from the list alone.
    m_Instances.erase(id);
    return m_Counters.DestroyItem(id);
}

int SCA_PerfMonitor::Sample(uint64_t tick) {
    return Sample(tick, SCA_PerfSnapshotStore::GetMonotonicNs());
}

int SCA_PerfMonitor::Sample(uint64_t tick, uint64_t monotonicNs) {
    if (m_Store == nullptr) {
        return 0;
    }
    std::shared_ptr<SCA_PerfSnapshot> now = m_Store->GetSnapshot(tick, monotonicNs);
    // The store hands back the same snapshot object for a tick it already served, so a repeated
    // tick keeps the current pair instead of making before and now identical and re-evaluating.
    if (now == m_Now) {
        return 1; // this tick was sampled already
    }
    // The previous current snapshot becomes the earlier one; on the first sample after Init the
    // earlier one stays null.
    m_Before = std::move(m_Now);
    m_Now = std::move(now);
    // A counter that did not read a file at the earlier tick (opened since, or a first sample
    // that had no rate to give) must not read it now and take the gap for a rate of zero.
    if (m_Before != nullptr) {
        m_Before->Seal();
    }
    // Every open counter is evaluated from its type's source entry and instance against the two
    // snapshots. A missing result clears Valid and zeroes Value, and the update count grows on
    // each evaluation, valid or not.
    for (auto* node = m_Counters.GetHead(); node != nullptr; node = node->GetNext()) {
        SCA_PerfMonCounter* counter = node->GetItem();
        const auto value =
            SCA_PerfCounterEval::Evaluate(SCA_PerfSourceTable::Find(counter->GetType()),
                                          m_Instances[node->GetId()], m_Before.get(), *m_Now);
        counter->SetValid(value ? 1 : 0);
        counter->SetValue(value ? *value : 0.0);
        counter->SetUpdateCount(counter->GetUpdateCount() + 1);
    }
    return 1;
}

// Returns 0 for an unknown id or a counter whose last evaluation gave no value, and leaves *value
// untouched then.
int SCA_PerfMonitor::GetCounterValue(uint32_t id, double* value) const {
    SCA_PerfMonCounter* counter = nullptr;
    if (!m_Counters.GetItem(id, &counter) || !counter->IsValid()) {
        return 0;
    }
    if (value != nullptr) {
        *value = counter->GetValue();
    }
    return 1;
}

// Adds one child per counter, named by its decimal id, in list order; on the first failure it
// stops and returns 0, and the children already added stay in the object.
int SCA_PerfMonitor::GetCounterList(SCA_ConfigObj* object) const {
    if (object == nullptr) {
        return 0;
    }
    for (auto* node = m_Counters.GetHead(); node != nullptr; node = node->GetNext()) {
        const SCA_PerfMonCounter* counter = node->GetItem();
        char name[kIdTextSize];
        std::snprintf(name, sizeof(name), "%u", counter->GetId());
        SCA_ConfigObj* child = object->AddConfigObj(name);
        // find rather than operator[] because the method is const; a missing entry is written as
        // an empty instance.
        const auto found = m_Instances.find(node->GetId());
        if (child == nullptr || !child->AddField("Type", counter->GetType()) ||
            !child->AddField("Name", counter->GetName()) ||
            !child->AddField("Instance", found != m_Instances.end() ? found->second.c_str() : "") ||
            !child->AddField("Valid", counter->IsValid()) ||
            !child->AddField("Value", counter->GetValue())) {
            SCA_GetReportFunction(__FILE__, __LINE__)(
                SCA_LEVEL_ERROR, "SCA_PerfMonitor::GetCounterList: cannot add counter - %u",
                counter->GetId());
            return 0;
        }
    }
    return 1;
}
