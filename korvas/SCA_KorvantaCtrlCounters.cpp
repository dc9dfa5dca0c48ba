// SPDX-License-Identifier: MIT
// The counters of a monitor: changed in the monitor's profile under the data lock, and carried
// to the monitor's counter task (its sampled profile and its live counters) under the task's run
// lock after the data lock was released (DriveMonitorTask).
#include <memory>

#include "korvas/SCA_KorvantaCtrl.h"
#include "korvas/SCA_SrvTaskMonitor.h"
#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_Limits.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_Time.h"
#include "model/SCA_TezCounterList.h"
#include "model/SCA_TezCounterMeta.h"
#include "perf/SCA_PerfSourceTable.h"

namespace {

// The counter task of a task, or null.
SCA_SrvTaskMonitor* CounterTask(const SCA_SrvTaskRef& task) {
    // Null comes back both for an empty ref and for a task of any other type; the type check is
    // what makes the static_cast to SCA_SrvTaskMonitor valid.
    return task && task->GetTaskType() == SCA_TASK_COUNTERS
               ? static_cast<SCA_SrvTaskMonitor*>(task.get())
               : nullptr;
}

// SCA_GetAbsTime() is divided by this before sampling. For example, an absolute time of 250000
// gives a sample time of 25.
constexpr uint64_t kAbsTicksPerMs = 10000;

} // namespace

// Opens the host counter set once and then samples it again on every call, all under
// m_HostCountersLock, so concurrent callers neither initialize nor sample at the same time.
// Returns 0 when the set cannot be opened; otherwise it returns what GetCounterList returns.
int SCA_KorvantaCtrl::GetHostCounters(SCA_ConfigObj* list) {
    std::lock_guard<std::mutex> hold(m_HostCountersLock);
    if (!m_HostCounters.IsInitialized()) {
        uint32_t error = 0;
        const auto store = m_PerfMonitor.GetStore();
        // The perf monitor's store is used when it has one; otherwise the set is opened on its
        // own.
        if (!(store != nullptr ? m_HostCounters.Init(store, &error)
                               : m_HostCounters.Init(&error))) {
            SCA_GetReportFunction(__FILE__, __LINE__)(
                SCA_LEVEL_ERROR,
                "SCA_KorvantaAgent::PerfMonitorGetCounters: cannot read this computer's "
                "counters (ERR:%u) - %s",
                error, SCA_ErrorText(error).Get());
            return 0;
        }
        // Opens every counter type from 1 to SCA_TEZ_MAX_COUNTER_TYPE that has a perf source and
        // is not per-process. Each OpenCounter result is ignored, so one type that fails to open
        // does not stop the others.
        for (uint32_t type = 1; type <= SCA_TEZ_MAX_COUNTER_TYPE; ++type) {
            const tagSCA_PERF_SOURCE& source = SCA_PerfSourceTable::Find(type);
            if (source.Source != SCA_PerfSource::None &&
                source.Instance != SCA_PerfInstanceKind::Process) {
                m_HostCounters.OpenCounter(type, "", nullptr, &error);
            }
        }
    }
    // The sample is taken on every call, not only on the call that opens the set.
    m_HostCounters.Sample(SCA_GetAbsTime() / kAbsTicksPerMs);
    return m_HostCounters.GetCounterList(list);
}

// Reads one counter's settings from the monitor's profile under the data lock. Returns 1 only if
// the monitor, the counter and the serialization all succeed; each counter or serialization
// failure is reported before 0 is returned.
int SCA_KorvantaCtrl::GetCounterInfo(uint32_t monitorId, uint32_t counterId,
                                     SCA_ConfigObj* object) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    std::lock_guard<SCA_SrvDataLock> hold(m_DataLock);
    SCA_SrvMonitor* monitor = FindMonitor(monitorId, "SCA_KorvantaCtrl::GetCounterInfo: Invalid");
    if (monitor == nullptr) {
        return 0;
    }
    SCA_TezCounterInfo* info = nullptr;
    if (!monitor->GetProfile()->GetCounterList()->GetCounter(counterId, &info)) {
        report(SCA_LEVEL_ERROR, "SCA_KorvantaCtrl::GetCounterInfo: Invalid counter ID - %u:%u",
               monitorId, counterId);
        return 0;
    }
    if (!info->Serialize(object)) {
        report(SCA_LEVEL_ERROR,
               "SCA_KorvantaCtrl::GetCounterInfo: cannot serialize counter info - %u:%u", monitorId,
               counterId);
        return 0;
    }
    return 1;
}

// Copies the profile's counter list inside WithData and hands the copy to the task after that call
// returns. If the monitor is gone or the copy fails, the && short-circuits, so the task is left
// untouched and 0 is returned.
int SCA_KorvantaCtrl::SyncTaskCounters(uint32_t monitorId, SCA_SrvTaskMonitor* task) {
    SCA_TezCounterList counters;
    const int copied = WithData([&] {
        SCA_SrvMonitor* monitor = nullptr;
        return m_Monitors.GetMonitor(monitorId, &monitor) &&
               counters.CopyFrom(*monitor->GetProfile()->GetCounterList());
    });
    return copied && task->SyncCounters(counters) ? 1 : 0;
}

int SCA_KorvantaCtrl::SetCounterInfo(uint32_t monitorId, uint32_t counterId,
                                     SCA_ConfigObj* object) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    // The first lambda works on the monitor's profile. The second lambda updates the live counter
    // task, using the step result to decide whether it is needed.
    return DriveMonitorTask(
        monitorId, "SCA_KorvantaCtrl::SetCounterInfo: Invalid",
        [&](SCA_SrvMonitor& monitor, const SCA_SrvTaskRef& task) {
            SCA_TezCounterInfo* info = nullptr;
            if (!monitor.GetProfile()->GetCounterList()->GetCounter(counterId, &info)) {
                report(SCA_LEVEL_ERROR,
                       "SCA_KorvantaCtrl::SetCounterInfo: Invalid counter ID - %u:%u", monitorId,
                       counterId);
                return SCA_TaskStep::kFail;
            }
            // Deserializes straight into the profile's counter object inside StoreMonitor. A null
            // object is reported the same way as a failed deserialize.
            const int stored = StoreMonitor(monitorId, [&] {
                if (object == nullptr || !info->Deserialize(object)) {
                    report(SCA_LEVEL_ERROR,
                           "SCA_KorvantaCtrl::SetCounterInfo: cannot deserialize counter info - "
                           "%u:%u",
                           monitorId, counterId);
                    return 0;
                }
                // After a successful deserialize, the result of CheckActionFolders on the
                // counter's condition list decides whether the store succeeds.
                return CheckActionFolders(*info->GetCondList(), "SCA_KorvantaCtrl::SetCounterInfo");
            });
            if (!stored) {
                return SCA_TaskStep::kFail;
            }
            // kDrive is chosen only when the monitor has a counter task. The second lambda uses
            // CounterTask(task) without a null check.
            return CounterTask(task) != nullptr ? SCA_TaskStep::kDrive : SCA_TaskStep::kDone;
        },
        [&](const SCA_SrvTaskRef& task) {
            SCA_SrvTaskMonitor* counters = CounterTask(task);
            // A task that is not active is skipped. An active task has the same object applied to
            // its own copy of the counter.
            if (counters->IsActive() && !counters->SetCounterInfo(counterId, object)) {
                report(SCA_LEVEL_ERROR,
                       "SCA_KorvantaCtrl::SetCounterInfo: cannot deserialize task counter info - "
                       "%u:%u",
                       monitorId, counterId);
                return 0;
            }
            return 1;
        });
}

int SCA_KorvantaCtrl::AddCounter(uint32_t monitorId, uint32_t counterType, const char* computer,
                                 const char* instance, const char* namePrefix,
                                 uint32_t* counterId) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    // Stays SCA_ALL_ONES until either an existing match is found or the profile's AddCounter
    // assigns an id.
    uint32_t id = SCA_ALL_ONES;
    const int added = DriveMonitorTask(
        monitorId, "SCA_KorvantaCtrl::AddCounter: invalid",
        [&](SCA_SrvMonitor& monitor, const SCA_SrvTaskRef& task) {
            SCA_TezCounterList* list = monitor.GetProfile()->GetCounterList();
            SCA_TezCounterInfo* existing = nullptr;
            // A counter that matches on type, computer, instance and name prefix is not added
            // twice. Its id is returned with kDone, and the task is not touched.
            if (list->GetCounter(counterType, computer, instance, namePrefix, &existing)) {
                id = existing->GetCounterId();
                return SCA_TaskStep::kDone;
            }
            if (!StoreMonitor(monitorId, [&] {
                    return list->AddCounter(counterType, computer, instance, namePrefix, &id);
                })) {
                report(SCA_LEVEL_ERROR, "SCA_KorvantaCtrl::AddCounter: cannot add counter - %u",
                       counterType);
                return SCA_TaskStep::kFail;
            }
            return CounterTask(task) != nullptr ? SCA_TaskStep::kDrive : SCA_TaskStep::kDone;
        },
        [&](const SCA_SrvTaskRef& task) {
            SCA_SrvTaskMonitor* running = CounterTask(task);
            // A run that is not active takes its counters from the profile when it starts.
            if (SyncTaskCounters(monitorId, running) &&
                (!running->IsActive() || running->GetManager()->AddCounter(id))) {
                return 1;
            }
            report(SCA_LEVEL_ERROR, "SCA_KorvantaCtrl::AddCounter: cannot add counter - %u",
                   counterType);
            // If the task could not take the counter, it is removed from the profile again and the
            // task is re-synced. This keeps the profile and the task's copy in agreement. The
            // monitor is looked up again here because the first lambda's monitor reference is not
            // in scope.
            StoreMonitor(monitorId, [&] {
                SCA_SrvMonitor* monitor = nullptr;
                return m_Monitors.GetMonitor(monitorId, &monitor) &&
                       monitor->GetProfile()->GetCounterList()->DeleteCounter(id);
            });
            SyncTaskCounters(monitorId, running);
            return 0;
        });
    // The caller's counterId is written only when the result is nonzero. On failure it keeps
    // whatever value it had.
    if (added) {
        *counterId = id;
    }
    return added;
}

// Returns 1 whenever the monitor exists, whether or not the counter does. Existence is reported
// through *counterId, which stays SCA_ALL_ONES when there is no match or the monitor is invalid.
int SCA_KorvantaCtrl::IsCounterExists(uint32_t monitorId, uint32_t counterType,
                                      const char* computer, const char* instance,
                                      const char* namePrefix, uint32_t* counterId) {
    *counterId = SCA_ALL_ONES;
    std::lock_guard<SCA_SrvDataLock> hold(m_DataLock);
    SCA_SrvMonitor* monitor = FindMonitor(monitorId, "SCA_KorvantaCtrl::IsCounterExists: invalid");
    if (monitor == nullptr) {
        return 0;
    }
    SCA_TezCounterInfo* existing = nullptr;
    if (monitor->GetProfile()->GetCounterList()->GetCounter(counterType, computer, instance,
                                                            namePrefix, &existing)) {
        *counterId = existing->GetCounterId();
    }
    return 1;
}

// Only the profile order changes; no counter task is driven. The lambda always yields 1, so the
// result depends only on StoreMonitor.
int SCA_KorvantaCtrl::MoveCounterUp(uint32_t monitorId, uint32_t counterId) {
    std::lock_guard<SCA_SrvDataLock> hold(m_DataLock);
    SCA_SrvMonitor* monitor = FindMonitor(monitorId, "SCA_KorvantaCtrl::MoveCounterUp: invalid");
    if (monitor == nullptr) {
        return 0;
    }
    return StoreMonitor(monitorId, [&] {
        monitor->GetProfile()->GetCounterList()->MoveCounterUp(counterId);
        return 1;
    });
}

// Mirrors MoveCounterUp in the other direction, with the same locking and the same result rule.
int SCA_KorvantaCtrl::MoveCounterDown(uint32_t monitorId, uint32_t counterId) {
    std::lock_guard<SCA_SrvDataLock> hold(m_DataLock);
    SCA_SrvMonitor* monitor = FindMonitor(monitorId, "SCA_KorvantaCtrl::MoveCounterDown: invalid");
    if (monitor == nullptr) {
        return 0;
    }
    return StoreMonitor(monitorId, [&] {
        monitor->GetProfile()->GetCounterList()->MoveCounterDown(counterId);
        return 1;
    });
}

int SCA_KorvantaCtrl::DeleteCounter(uint32_t monitorId, uint32_t counterId) {
    return DriveMonitorTask(
        monitorId, "SCA_KorvantaCtrl::DeleteCounter: invalid",
        [&](SCA_SrvMonitor& monitor, const SCA_SrvTaskRef& task) {
            if (!StoreMonitor(monitorId, [&] {
                    // The profile's DeleteCounter result is ignored. An unknown id still counts as
                    // stored, and the task is still driven.
                    monitor.GetProfile()->GetCounterList()->DeleteCounter(counterId);
                    return 1;
                })) {
                return SCA_TaskStep::kFail;
            }
            return CounterTask(task) != nullptr ? SCA_TaskStep::kDrive : SCA_TaskStep::kDone;
        },
        [&](const SCA_SrvTaskRef& task) {
            // The counter is removed from the running manager first, and then the task's list is
            // re-synced from the profile. This step always returns 1, even if the sync fails.
            SCA_SrvTaskMonitor* running = CounterTask(task);
            running->GetManager()->DeleteCounter(counterId);
            SyncTaskCounters(monitorId, running);
            return 1;
        });
}

int SCA_KorvantaCtrl::DeleteAllCounters(uint32_t monitorId) {
    return DriveMonitorTask(
        monitorId, "SCA_KorvantaCtrl::DeleteAllCounters: invalid",
        [&](SCA_SrvMonitor& monitor, const SCA_SrvTaskRef& task) {
            if (!StoreMonitor(monitorId, [&] {
                    // ClearAll empties the profile's counter list. Whether the change is kept
                    // depends only on what StoreMonitor returns.
                    monitor.GetProfile()->GetCounterList()->ClearAll();
                    return 1;
                })) {
                return SCA_TaskStep::kFail;
            }
            return CounterTask(task) != nullptr ? SCA_TaskStep::kDrive : SCA_TaskStep::kDone;
        },
        [&](const SCA_SrvTaskRef& task) {
            // As in DeleteCounter, the running manager is cleared before the re-sync, and the sync
            // result does not affect the 1 that is returned.
            SCA_SrvTaskMonitor* running = CounterTask(task);
            running->GetManager()->DeleteAllCounters();
            SyncTaskCounters(monitorId, running);
            return 1;
        });
}
