// SPDX-License-Identifier: MIT
#include "libkvn/SCA_KvnReportIndex.h"

#include <cstdio>
#include <new>

#include "libkvn/SCA_KvnDevice.h"
#include "libkvn/SCA_KvnReport.h"
#include "libkvn/SCA_KvnStoredForm.h"
#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_FileSystem.h"
#include "libmor/SCA_Report.h"
#include "model/SCA_ConfigObj.h"

namespace {

// Keeps an index of report infos, one record per stored report, on a record-list base; the reports
// themselves live in files whose names the device builds from the report id. LoadReport goes from
// an index record to its file and reads the whole report. DeleteReport removes the record first
// and the file after. Deserialize empties the index before it reads. The error texts below fill
// the list helpers' slots by position.
const tagSCA_KVN_LIST_TEXTS kTexts = {
    "SCA_KvnReportIndex::Serialize: invalid config object",
    "SCA_KvnReportIndex::Serialize: Cannot create report info config object",
    "SCA_KvnReportIndex::Serialize: Cannot serialize report info object",
    "SCA_KvnReportIndex::Deserilaize: cannot create report info object",
    "SCA_KvnReportIndex::Deserialize: Cannot deserialize report info to the report index",
};

} // namespace

// m_Device may be null. LoadReport then answers 0, and DeleteReport removes only the index record.
SCA_KvnReportIndex::SCA_KvnReportIndex(SCA_TezConfig* config, SCA_KvnNetConfigUser* userConfig,
                                       SCA_KvnDevice* device)
    : m_Config(config), m_UserConfig(userConfig), m_Device(device) {}

SCA_KvnReportInfo* SCA_KvnReportIndex::NewRecord() const {
    return new (std::nothrow) SCA_KvnReportInfo();
}

int SCA_KvnReportIndex::AddReport(SCA_KvnReportInfo** info) {
    // The record is added empty; the caller fills it in through the pointer it is handed.
    SCA_KvnReportInfo* added = AddNextRecord([](SCA_KvnReportInfo* /*record*/) {});
    if (added == nullptr) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_KvnReportIndex::AddReport: cannot create report info object");
        return 0;
    }
    return SCA_KvnHandOut(added, info);
}

int SCA_KvnReportIndex::GetReportInfo(uint32_t reportId, SCA_KvnReportInfo** info) const {
    return SCA_KvnHandOut(FindRecord(reportId), info);
}

int SCA_KvnReportIndex::GetReportByDay(uint32_t absDay, SCA_KvnReportInfo** info) const {
    // The first record whose absolute day equals absDay exactly is handed out.
    return SCA_KvnHandOut(FindRecordIf([absDay](const SCA_KvnReportInfo& record) {
                              return record.GetAbsDay() == absDay;
                          }),
                          info);
}

int SCA_KvnReportIndex::IsReportExists(const SCA_KvnReportInfo* info) const {
    // Answers 1 when IsIdentical finds some record equal to info, and 0 otherwise.
    return FindRecordIf([info](const SCA_KvnReportInfo& record) {
               return record.IsIdentical(info) != 0;
           }) != nullptr
               ? 1
               : 0;
}

int SCA_KvnReportIndex::LoadReport(uint32_t reportId, SCA_KvnReport* report) const {
    auto say = SCA_GetReportFunction(__FILE__, __LINE__);
    // The id is checked against the index before any path is built, so a report file that has no
    // index record is never loaded.
    if (FindRecord(reportId) == nullptr) {
        say(SCA_LEVEL_ERROR, "SCA_KvnReportIndex::LoadReport: invalid report id - %u", reportId);
        return 0;
    }
    char path[SCA_KVN_PATH_SIZE];
    // A null device or report, or a path that cannot be built, answers 0 with no report from this
    // method.
    if (m_Device == nullptr || report == nullptr ||
        !m_Device->BuildReportFileName(reportId, path, sizeof(path))) {
        return 0;
    }
    uint32_t code = 0;
    // SCA_KvnReport::Load changes report only after the file proved to be a report file. code then
    // holds the file error or SCA_KVN_ERROR_NOT_REPORT.
    if (!report->Load(path, &code)) {
        say(SCA_LEVEL_ERROR,
            "SCA_KvnReportIndex::LoadReport: Cannot load report file (ERR:%u) - %s - %s", code,
            path, SCA_ErrorText(code).Get());
        return 0;
    }
    return 1;
}

int SCA_KvnReportIndex::DeleteReport(uint32_t reportId) {
    if (!DestroyRecord(reportId)) {
        return 0;
    }
    char path[SCA_KVN_PATH_SIZE];
    // The file is removed only for an id that was in the index. A missing device or a failed
    // unlink is ignored, and 1 is still answered.
    if (m_Device != nullptr && m_Device->BuildReportFileName(reportId, path, sizeof(path))) {
        uint32_t ignored = 0;
        SCA_DeleteFile(path, &ignored);
    }
    return 1;
}

int SCA_KvnReportIndex::ClearAll() {
    DestroyRecords();
    return 1;
}

int SCA_KvnReportIndex::Serialize(SCA_ConfigObj* object, uint32_t maxCount) const {
    return SerializeRecords(
        object, maxCount, kTexts,
        [](const SCA_KvnReportInfo* info, SCA_ConfigObj* child) { return info->Serialize(child); });
}

int SCA_KvnReportIndex::Deserialize(SCA_ConfigObj* object) {
    if (object == nullptr) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_KvnReportIndex::Deserialize: invalid config object");
        return 0;
    }
    // Emptied first, so a read that fails part-way leaves the index partly filled.
    ClearAll();
    return DeserializeRecords(
        object, true, kTexts,
        [](SCA_KvnReportInfo* info, SCA_ConfigObj* child) { return info->Deserialize(child); });
}

int SCA_KvnReportIndex::Show() const {
    // The plural is used for any count but 1, for example "0 Device Reports" and "1 Device
    // Report".
    std::printf("%u Device Report%s in the Report Index\n\n", Count(), Count() == 1 ? "" : "s");
    return ShowRecords(nullptr);
}
