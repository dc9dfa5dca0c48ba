// SPDX-License-Identifier: MIT
// SCA_KvnDevice: the daily reports, in memory and on disk.
#include <cstdint>

#include "libkvn/SCA_KvnDevice.h"
#include "libkvn/SCA_KvnStoredForm.h"
#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_FileSystem.h"
#include "libmor/SCA_Report.h"

int SCA_KvnDevice::AddReport(uint32_t numOfCounters, uint32_t absDay, SCA_KvnReportInfo** info,
                             SCA_KvnReport** report) {
    // The index hands out the new entry and its id; the in-memory report is then created under
    // that same id and filled from the entry.
    SCA_KvnReportInfo* entry = nullptr;
    if (!m_ReportIndex.AddReport(&entry)) {
        return 0;
    }
    entry->SetDeviceId(GetDeviceId());
    entry->SetHostName(GetHostName());
    entry->SetNumOfCounters(numOfCounters);
    entry->SetAbsDay(absDay);
    SCA_KvnReport* added = nullptr;
    if (!m_ReportList.AddReport(entry->GetReportId(), &added) || !added->SetContent(entry)) {
        return 0;
    }
    // info is set before report, and both only once both steps have succeeded.
    SCA_KvnHandOut(entry, info);
    return SCA_KvnHandOut(added, report);
}

int SCA_KvnDevice::OpenIndexedReport(SCA_KvnReportInfo* entry, const char* caller,
                                     SCA_KvnReport** report) {
    // entry must not be null: it is read before anything is checked. AddReport gives the slot for
    // this id in the in-memory list.
    const uint32_t reportId = entry->GetReportId();
    char path[SCA_KVN_PATH_SIZE];
    SCA_KvnReport* opened = nullptr;
    if (!BuildReportFileName(reportId, path, sizeof(path)) ||
        !m_ReportList.AddReport(reportId, &opened)) {
        return 0;
    }
    // An entry not marked saved may still have a file (the index was written before the
    // report): the file is the best content there is.
    if (entry->IsSaved() || SCA_IsFileExists(path)) {
        uint32_t code = 0;
        if (!opened->Load(path, &code)) {
            // Kept in memory, the empty report would later be saved over its file.
            m_ReportList.DeleteReport(reportId);
            SCA_GetReportFunction(__FILE__, __LINE__)(
                SCA_LEVEL_ERROR, "SCA_KvnDevice::%s: cannot load report (ERR:%u) - %s - %s", caller,
                code, path, SCA_ErrorText(code).Get());
            return 0;
        }
        // The report keeps the index's id whatever the file held, and the entry is marked saved
        // because memory now matches the file.
        opened->SetReportId(reportId);
        entry->SetSaved(1);
    } else if (!opened->SetContent(entry)) {
        m_ReportList.DeleteReport(reportId);
        return 0;
    }
    return SCA_KvnHandOut(opened, report);
}

int SCA_KvnDevice::GetReportByDay(uint32_t absDay, SCA_KvnReportInfo** info,
                                  SCA_KvnReport** report) {
    SCA_KvnReport* found = nullptr;
    SCA_KvnReportInfo* entry = nullptr;
    // Memory is searched first; a report found there must still have an index entry, since the
    // entry is what is handed back as info.
    if (m_ReportList.GetReportByDay(absDay, &found)) {
        if (!m_ReportIndex.GetReportInfo(found->GetReportId(), &entry)) {
            SCA_GetReportFunction(__FILE__, __LINE__)(
                SCA_LEVEL_ERROR, "SCA_KvnDevice::GetReportByDay: invalid report id - %u",
                found->GetReportId());
            return 0;
        }
    } else if (!m_ReportIndex.GetReportByDay(absDay, &entry) ||
               !OpenIndexedReport(entry, "GetReportByDay", &found)) {
        return 0;
    }
    SCA_KvnHandOut(entry, info);
    return SCA_KvnHandOut(found, report);
}

int SCA_KvnDevice::GetReport(uint32_t reportId, SCA_KvnReport** report) {
    // Only ids that are in the index can be opened from disk; an unknown id fails.
    if (m_ReportList.GetReport(reportId, report)) {
        return 1;
    }
    SCA_KvnReportInfo* entry = nullptr;
    if (!m_ReportIndex.GetReportInfo(reportId, &entry)) {
        return 0;
    }
    return OpenIndexedReport(entry, "GetReport", report);
}

int SCA_KvnDevice::GetLastReport(SCA_KvnReport** report) {
    SCA_KvnReportInfo* last = nullptr;
    // The report is found through the index's tail entry, not the list's, so it is opened from
    // disk when not in memory; an empty index fails.
    if (!m_ReportIndex.GetTailItem(&last)) {
        return 0;
    }
    return GetReport(last->GetReportId(), report);
}

int SCA_KvnDevice::SaveReports() {
    for (auto* node = m_ReportList.GetHead(); node != nullptr; node = node->GetNext()) {
        SCA_KvnReport* report = node->GetItem();
        // Reports already saved are skipped, so calling this again writes only what changed.
        if (report->IsSaved()) {
            continue;
        }
        char path[SCA_KVN_PATH_SIZE];
        if (!BuildReportFileName(report->GetReportId(), path, sizeof(path))) {
            // The first failure stops the loop, and later reports stay unsaved in memory.
            return 0;
        }
        uint32_t code = 0;
        if (!report->Save(path, &code)) {
            SCA_GetReportFunction(__FILE__, __LINE__)(
                SCA_LEVEL_ERROR,
                "SCA_KvnDevice::SaveReports: cannot save report (ERR:%u) - %s - %s", code, path,
                SCA_ErrorText(code).Get());
            return 0;
        }
        SCA_KvnReportInfo* entry = nullptr;
        // A report with no index entry is still written; only the flag is skipped.
        if (m_ReportIndex.GetReportInfo(report->GetReportId(), &entry)) {
            entry->SetSaved(1);
        }
    }
    return 1;
}

int SCA_KvnDevice::LoadReports() {
    uint32_t loaded = 0;
    for (auto* node = m_ReportIndex.GetHead(); node != nullptr; node = node->GetNext()) {
        SCA_KvnReportInfo* entry = node->GetItem();
        // Reports already in memory are kept as they are, not reloaded over.
        if (m_ReportList.GetReport(entry->GetReportId(), nullptr)) {
            continue;
        }
        char path[SCA_KVN_PATH_SIZE];
        if (!BuildReportFileName(entry->GetReportId(), path, sizeof(path))) {
            return 0;
        }
        if (!entry->IsSaved() && !SCA_IsFileExists(path)) {
            continue; // never written: nothing to load
        }
        if (!OpenIndexedReport(entry, "LoadReports", nullptr)) {
            return 0;
        }
        // The count covers only reports read from disk, since never-written entries were skipped
        // above.
        ++loaded;
    }
    SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_INFO, "%s(%u) - %u device reports loaded",
                                              GetHostName(), GetDeviceId(), loaded);
    return 1;
}

int SCA_KvnDevice::DeleteReports() {
    m_ReportList.ClearAll();
    // The in-memory reports are dropped first; each indexed file is then deleted, and delete
    // errors, such as a missing file, are ignored.
    for (auto* node = m_ReportIndex.GetHead(); node != nullptr; node = node->GetNext()) {
        char path[SCA_KVN_PATH_SIZE];
        if (!BuildReportFileName(node->GetItem()->GetReportId(), path, sizeof(path))) {
            // A name that cannot be built returns before the index is cleared.
            return 0;
        }
        uint32_t ignored = 0;
        SCA_DeleteFile(path, &ignored);
    }
    // Counted before clearing, for the log line.
    const uint32_t deleted = m_ReportIndex.Count();
    m_ReportIndex.ClearAll();
    SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_INFO, "%s(%u) - %u device reports deleted",
                                              GetHostName(), GetDeviceId(), deleted);
    return 1;
}
