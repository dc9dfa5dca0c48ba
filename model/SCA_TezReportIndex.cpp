// SPDX-License-Identifier: MIT
#include "model/SCA_TezReportIndex.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_FileSystem.h"
#include "libmor/SCA_OwnFolder.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_String.h"
#include "libmor/SCA_Time.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_Dir.h"

namespace {

// An unreadable index is kept under this name, then .1, .2, ... as configurations are.
constexpr const char* kUnreadableSuffix = ".unreadable";
// Passed to SCA_MoveAside as the limit on numbered copies it may use for an unreadable index.
constexpr uint32_t kMaxUnreadableCopies = 100;

// Lets callers such as the pointer-taking AddReport accept a null error pointer; the code is
// written only when there is somewhere to put it.
void SetError(uint32_t* error, uint32_t code) {
    if (error != nullptr) {
        *error = code;
    }
}

// The cast to unsigned char keeps bytes above 127 valid input for std::tolower. FilterReports
// lowers both sides, so the filters ignore case.
std::string LowerAscii(const char* text) {
    std::string lower = text;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// The op picks a substring, prefix or suffix test; any other value, SCA_TEZ_FILTER_EQUALS
// included, compares the whole text. For example, value "host-a.lan" and wanted "a.lan" match with
// SCA_TEZ_FILTER_ENDS but not with equals. An empty wanted text matches every value under the
// first three ops.
bool Matches(const std::string& value, const std::string& wanted, uint32_t op) {
    switch (op) {
    case SCA_TEZ_FILTER_CONTAINS:
        return value.find(wanted) != std::string::npos;
    case SCA_TEZ_FILTER_BEGINS:
        return value.starts_with(wanted);
    case SCA_TEZ_FILTER_ENDS:
        return value.ends_with(wanted);
    default:
        return value == wanted;
    }
}

// A stored report's file: "report_" and the report id in at least six digits, ".hdx".
constexpr std::string_view kReportFilePrefix = "report_";
constexpr std::string_view kReportFileSuffix = ".hdx";
// This is a minimum, not a width: GetReportFilePath pads ids to six digits but writes longer ids
// in full, so report_1234567.hdx parses too.
constexpr size_t kReportIdDigits = 6;

// The report id a report file's name carries; false for any other name.
bool ParseReportFileName(std::string_view name, uint32_t* id) {
    if (!name.starts_with(kReportFilePrefix) || !name.ends_with(kReportFileSuffix)) {
        return false;
    }
    name.remove_prefix(kReportFilePrefix.size());
    name.remove_suffix(kReportFileSuffix.size());
    // Only digits may remain, so signs, spaces and names such as report_42.hdx (fewer than six
    // digits) are refused. report_000042.hdx leaves "000042".
    if (name.size() < kReportIdDigits || name.find_first_not_of("0123456789") != name.npos) {
        return false;
    }
    // from_chars reports a value too large for 32 bits, such as report_9999999999.hdx, as an
    // error. Id 0 is refused because record ids start at 1, and all-ones is refused because it is
    // the lists' kNoId.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), *id);
    return error == std::errc() && end == name.data() + name.size() && *id != 0 &&
           *id != SCA_ALL_ONES;
}

// Lost is null, so LoadFile adds no move-aside advice for the index. Load and Save deal with an
// unreadable index themselves through MoveUnreadableAside.
const tagSCA_TEZ_LIST_FILE kIndexFile = {SCA_TEZ_REPORT_INDEX_FILE,
                                         SCA_TEZ_REPORT_INDEX_ROOT,
                                         SCA_TEZ_REPORT_INDEX_FILE_TYPE,
                                         "report index",
                                         "no reports folder",
                                         nullptr};

} // namespace

// The two texts name this class and its records in the reports of the record-list base.
SCA_TezReportIndex::SCA_TezReportIndex(SCA_TezConfig* config, SCA_TezConfigUser* userConfig)
    : SCA_TezRecordList("SCA_TezReportIndex", "report index"), m_Config(config),
      m_UserConfig(userConfig) {}

// The header is stored as a heap copy of info. The stamp sets the copy's report id to the item id
// it receives. If adding fails, the list does not own the copy, so it is destroyed here.
int SCA_TezReportIndex::AddReport(const SCA_TezReportInfo& info, uint32_t maxReports,
                                  uint32_t* reportId) {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    auto* header = new (std::nothrow) SCA_TezReportInfo(info);
    uint32_t id = kNoId;
    if (header == nullptr || !AddRecord(header, nullptr, &id, &SCA_TezReportInfo::SetReportId)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_ERROR,
                                                  "SCA_TezReportIndex::AddReport: "
                                                  "cannot add report - %s",
                                                  info.GetReportTitle());
        SCA_Object::Destroy(header);
        return 0;
    }
    // A maxReports of 0 means no limit. Otherwise the oldest reports are dropped from the head,
    // together with their files, until the count fits. For example, with a limit of 3, a fourth
    // report removes the first. The new report sits at the tail, so it is kept.
    while (maxReports != 0 && Count() > maxReports) {
        DeleteReport(GetHead()->GetId());
    }
    if (reportId != nullptr) {
        *reportId = id;
    }
    return 1;
}

// The record is unlinked before its file is removed. A file that cannot be deleted only draws a
// warning, and the call still succeeds.
int SCA_TezReportIndex::DeleteReport(uint32_t id) {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    if (!DeleteRecord(id)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_ERROR,
                                                  "SCA_TezReportIndex::DeleteReport: "
                                                  "invalid report ID - %u",
                                                  id);
        return 0;
    }
    DeleteReportFile(id);
    return 1;
}

// Goes through DeleteReport rather than ClearRecords so that each report's file is deleted along
// with its header.
int SCA_TezReportIndex::DeleteAllReports() {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    while (GetHead() != nullptr) {
        DeleteReport(GetHead()->GetId());
    }
    return 1;
}

// This is a linear scan in list order, and the meaning of "same" is left to IsSameReport.
int SCA_TezReportIndex::IsReportExists(const SCA_TezReportInfo& info) const {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    for (Item* node = GetHead(); node != nullptr; node = node->GetNext()) {
        if (node->GetItem() != nullptr && info.IsSameReport(*node->GetItem())) {
            return 1;
        }
    }
    return 0;
}

// Every path below is joined to this folder. While it is empty, JoinPath fails and no report or
// reserve file can be named.
void SCA_TezReportIndex::SetReportsDir(const char* dir) {
    SCA_StrnCpy(m_ReportsDir, dir, sizeof(m_ReportsDir));
}

int SCA_TezReportIndex::GetReportFilePath(uint32_t id, char* path, uint32_t size) const {
    char name[64];
    // %.6u pads to at least six digits, so id 42 gives report_000042.hdx, the form
    // ParseReportFileName accepts.
    std::snprintf(name, sizeof(name), "report_%.6u.hdx", id);
    return JoinPath(m_ReportsDir, name, path, size);
}

// Having no folder or no file is silent. ENOENT from a file that vanished after the check is
// ignored. Other errors are only warned about, because the header is already gone.
void SCA_TezReportIndex::DeleteReportFile(uint32_t id) const {
    char path[kPathSize];
    if (!GetReportFilePath(id, path, sizeof(path)) || !SCA_IsFileExists(path)) {
        return;
    }
    uint32_t error = 0;
    if (!SCA_DeleteFile(path, &error) && error != ENOENT) {
        SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_WARNING,
                                                  "SCA_TezReportIndex::DeleteReport: "
                                                  "cannot delete report file %s (ERR:%u) - %s",
                                                  path, error, SCA_ErrorText(error).Get());
    }
}

int SCA_TezReportIndex::Load() {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    // With no folder, LoadFile is still called so that it reports the missing folder and returns
    // 0.
    if (m_ReportsDir[0] == '\0') {
        return LoadFile(m_ReportsDir, kIndexFile); // reports the missing folder
    }
    SCA_RemoveAbandonedTemporaries(m_ReportsDir);
    const bool read = LoadFile(m_ReportsDir, kIndexFile) != 0;
    // Remembered so that Save sets the damaged file aside instead of overwriting it.
    m_Unreadable = !read;
    // What no index file could be goes aside at once; a damaged file waits for the next Save,
    // so that a look at the folder (the self-test's) moves nothing.
    if (!read && !StandsAsIndexFile() && MoveUnreadableAside("SCA_TezReportIndex::Load")) {
        m_Unreadable = false;
    }
    // The report files on disk are merged in even when the index loaded. When it did not, the
    // index is rebuilt from them alone.
    std::vector<uint32_t> ids;
    uint32_t highest = 0;
    ListReportFiles(&ids, &highest);
    return TakeReportFiles(ids, highest, !read);
}

// If the folder cannot be read, ids stays as given and highest is 0. The ".hdx" filter is a first
// cut, and ParseReportFileName decides which names count.
void SCA_TezReportIndex::ListReportFiles(std::vector<uint32_t>* ids, uint32_t* highest) const {
    *highest = 0;
    SCA_Dir dir;
    uint32_t error = 0;
    if (!dir.Read(m_ReportsDir, kReportFileSuffix.data(), &error)) {
        return;
    }
    for (auto* node = dir.GetHead(); node != nullptr; node = node->GetNext()) {
        uint32_t id = 0;
        if (node->GetName() != nullptr && ParseReportFileName(node->GetName(), &id)) {
            ids->push_back(id);
            *highest = id > *highest ? id : *highest;
        }
    }
}

// The map keeps ids ascending. Since ids only grow, ascending order is the order the reports were
// added in.
int SCA_TezReportIndex::TakeReportFiles(const std::vector<uint32_t>& ids, uint32_t highest,
                                        bool rebuild) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    // Every header by id, which is the order the reports were added in: the listed ones unless
    // the index is rebuilt, and those read from the files the index does not list.
    std::map<uint32_t, SCA_TezReportInfo> headers;
    if (!rebuild) {
        for (Item* node = GetHead(); node != nullptr; node = node->GetNext()) {
            headers.emplace(node->GetId(), *node->GetItem());
        }
    }
    uint32_t taken = 0;
    for (const uint32_t id : ids) {
        char path[kPathSize];
        SCA_ConfigObj file(SCA_TEZ_REPORT_ROOT, nullptr);
        SCA_TezReportInfo info;
        uint32_t code = 0;
        uint32_t fileType = 0;
        // A report the index already lists keeps its indexed header, and its file is not read
        // again.
        if (headers.count(id) != 0) {
            continue;
        }
        // An unreadable file is left on disk and skipped, and it stays out of the index.
        if (!GetReportFilePath(id, path, sizeof(path)) || !file.Load(path, &code, &fileType) ||
            fileType != SCA_TEZ_REPORT_FILE_TYPE || !info.Deserialize(&file)) {
            report(SCA_LEVEL_WARNING,
                   "SCA_TezReportIndex::Load: report file %s cannot be read and is not listed "
                   "(ERR:%u) - %s",
                   path, code, SCA_ErrorText(code).Get());
            continue;
        }
        // The file's name is the report's id, whatever the header inside says.
        info.SetReportId(id);
        headers.emplace(id, info);
        ++taken;
    }
    // This runs even for skipped files, so no new report takes the id of any report file on disk
    // and overwrites it.
    SkipPast(highest);
    // Nothing new was found and nothing needs rebuilding, so the loaded index stands unchanged.
    if (taken == 0 && !rebuild) {
        return 1;
    }
    // Read in at once through the stored form: the index changes only when every header can
    // be taken.
    SCA_ConfigObj stored(SCA_TEZ_REPORT_INDEX_ROOT, nullptr);
    for (const auto& [id, info] : headers) {
        // Children are named by the decimal id, as DeserializeRecords expects. The stored form has
        // no NextId field, so the next id becomes the larger of its present value and one past the
        // highest header id. For example, if the index lists 1 and 2 and the files are 1, 2 and 5,
        // header 5 is added and the next id is at least 6.
        SCA_ConfigObj* child = stored.AddConfigObj(std::to_string(id).c_str());
        if (child == nullptr || !info.Serialize(child)) {
            return 0;
        }
    }
    if (!stored.IsConstructed() || !Deserialize(&stored)) {
        return 0;
    }
    // taken counts only headers read from files here, not the ones the index already listed.
    if (rebuild) {
        report(SCA_LEVEL_WARNING,
               "SCA_TezReportIndex::Load: report index rebuilt from %u report files in %s", taken,
               m_ReportsDir);
    } else {
        report(SCA_LEVEL_WARNING,
               "SCA_TezReportIndex::Load: %u report files in %s were missing from the index", taken,
               m_ReportsDir);
    }
    return 1;
}

// Steps the next id past files that already exist, so that a new report's file never replaces one.
// For example, with next id 7 and files 000007 and 000008 present, the next id becomes 9. The loop
// stops at kNoId.
void SCA_TezReportIndex::SkipStoredIds() {
    char path[kPathSize];
    while (GetNextReportId() != kNoId && GetReportFilePath(GetNextReportId(), path, sizeof(path)) &&
           SCA_IsFileExists(path)) {
        SetNextItemId(GetNextReportId() + 1);
    }
}

// A highest of 0 means no report file was found, and the next id is left alone.
void SCA_TezReportIndex::SkipPast(uint32_t highest) {
    if (highest != 0 && GetNextItemId() <= highest) {
        SetNextItemId(highest + 1);
    }
}

// An index that failed to load is set aside before the write, so the damaged file survives. If it
// cannot be moved, nothing is saved.
int SCA_TezReportIndex::Save() {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    if (m_Unreadable && !MoveUnreadableAside("SCA_TezReportIndex::Save")) {
        return 0;
    }
    m_Unreadable = false;
    return SaveFile(m_ReportsDir, kIndexFile);
}

bool SCA_TezReportIndex::StandsAsIndexFile() const {
    char path[kPathSize];
    struct stat info {};
    // True when there is nothing to judge: no path, or nothing at it. True also for a regular file
    // within the load size limit. lstat does not follow links, so a link gives false.
    return !JoinPath(m_ReportsDir, SCA_TEZ_REPORT_INDEX_FILE, path, sizeof(path)) ||
           ::lstat(path, &info) != 0 ||
           (S_ISREG(info.st_mode) &&
            static_cast<uint64_t>(info.st_size) <= SCA_CONFIG_MAX_FILE_BYTES);
}

// Returns 1 when nothing stands at the path. Otherwise it succeeds only once the old file is
// renamed aside.
int SCA_TezReportIndex::MoveUnreadableAside(const char* context) const {
    char path[kPathSize];
    if (!JoinPath(m_ReportsDir, SCA_TEZ_REPORT_INDEX_FILE, path, sizeof(path))) {
        return 0;
    }
    // A link, a folder or a pipe in the index's place goes aside too: the rename moves the
    // link itself, never what it names.
    if (SCA_IsFileMissing(path)) {
        return 1;
    }
    std::string aside;
    uint32_t moveError = 0;
    if (!SCA_MoveAside(path, kUnreadableSuffix, kMaxUnreadableCopies, &aside, &moveError)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "%s: cannot move unreadable index %s (ERR:%u) - %s", context, path,
            moveError, SCA_ErrorText(moveError).Get());
        return 0;
    }
    SCA_GetReportFunction(__FILE__, __LINE__)(
        SCA_LEVEL_WARNING, "%s: unreadable index %s kept as %s", context, path, aside.c_str());
    return 1;
}

// Order matters here. The report gets its id and mode first. With SCA_TEZ_REPORT_SAVE_FILE, its
// file is written before it is indexed, so a listed report has its file. If indexing then fails,
// the file is removed again.
int SCA_TezReportIndex::AddReport(SCA_TezReport* report, uint32_t monitorMode, uint32_t flags,
                                  uint32_t maxReports, uint32_t* error) {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    auto report5 = SCA_GetReportFunction(__FILE__, __LINE__);
    if (report == nullptr) {
        SetError(error, EINVAL);
        return 0;
    }
    if ((flags & SCA_TEZ_REPORT_SAVE_FILE) != 0) {
        // The id is taken only after stepping past existing files, so the write below does not
        // land on a file left by an earlier run.
        SkipStoredIds();
    }
    const uint32_t id = GetNextReportId();
    if (id == kNoId) {
        report5(SCA_LEVEL_ERROR, "SCA_TezReportIndex::AddReport: no report id left");
        SetError(error, ENOSPC);
        return 0;
    }
    report->SetReportId(id);
    report->SetMonitorMode(monitorMode);
    if ((flags & SCA_TEZ_REPORT_SAVE_FILE) != 0) {
        char path[kPathSize];
        SCA_ConfigObj root(SCA_TEZ_REPORT_ROOT, nullptr);
        uint32_t code = 0;
        if (!GetReportFilePath(id, path, sizeof(path))) {
            report5(SCA_LEVEL_ERROR, "SCA_TezReportIndex::AddReport: no reports folder");
            SetError(error, ENOENT);
            return 0;
        }
        if (!SCA_CreateDirectory(m_ReportsDir, &code) || !root.IsConstructed() ||
            !report->Serialize(&root) || !WriteReportFile(&root, path, flags, &code)) {
            report5(SCA_LEVEL_ERROR,
                    "SCA_TezReportIndex::AddReport: cannot save report %s (ERR:%u) - %s", path,
                    code, SCA_ErrorText(code).Get());
            // Some steps, such as Serialize, fail without a code, so EIO stands in for a cause
            // when none was given.
            SetError(error, code != 0 ? code : EIO);
            return 0;
        }
    }
    uint32_t added = 0;
    if (!AddReport(*report, maxReports, &added)) {
        DeleteReportFile(id);
        SetError(error, ENOMEM);
        return 0;
    }
    return 1;
}

int SCA_TezReportIndex::WriteReportFile(SCA_ConfigObj* root, const char* path, uint32_t flags,
                                        uint32_t* code) const {
    // Without SCA_TEZ_REPORT_INTO_RESERVE this is a normal save. With it, the file's bytes are
    // built in memory first so that their size can be matched against a reserve slot.
    if ((flags & SCA_TEZ_REPORT_INTO_RESERVE) == 0) {
        return root->Save(path, SCA_TEZ_REPORT_FILE_TYPE, 0, code);
    }
    std::string file;
    if (!root->ToFileBytes(SCA_TEZ_REPORT_FILE_TYPE, &file)) {
        *code = EINVAL;
        return 0;
    }
    return WriteIntoReserve(file, path, code);
}

// The first slot with enough room is used. For example, with slots of 1 MiB and 2 MiB, a 1.5 MiB
// report goes into slot 2. The largest room seen decides the failure code: EFBIG when some room
// existed but too little, ENOSPC when there was none.
int SCA_TezReportIndex::WriteIntoReserve(const std::string& file, const char* path,
                                         uint32_t* code) const {
    uint64_t largest = 0;
    for (uint32_t slot = 1; slot <= m_ReserveCount; ++slot) {
        char reserve[kPathSize];
        if (!GetReservePath(slot, reserve, sizeof(reserve))) {
            // A slot path that does not fit ends the search, and slots after it are not tried.
            break;
        }
        const uint64_t room = SCA_GetReservedRoom(reserve);
        largest = room > largest ? room : largest;
        if (room != 0 && room >= file.size()) {
            return SCA_WriteFileIntoReserve(reserve, path, file.data(), file.size(), code);
        }
    }
    *code = largest != 0 ? EFBIG : ENOSPC;
    if (largest != 0) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR,
            "SCA_TezReportIndex::AddReport: report %s takes %zu bytes, more than the %" PRIu64
            " bytes of room kept for a report",
            path, file.size(), largest);
    }
    return 0;
}

int SCA_TezReportIndex::GetReservePath(uint32_t slot, char* path, uint32_t size) const {
    char name[64];
    std::snprintf(name, sizeof(name), "room_for_reports_%u.reserve", slot);
    return JoinPath(m_ReportsDir, name, path, size);
}

void SCA_TezReportIndex::SetReserveSize(uint32_t count, uint64_t bytes) {
    m_ReserveCount = count;
    m_ReserveBytes = bytes;
}

// The first failure sets code, which stops the loop. Slots already reserved are kept, and only
// that first failure is reported.
int SCA_TezReportIndex::MakeReserve() {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    char path[kPathSize] = "";
    uint32_t code = 0;
    if (m_ReportsDir[0] == '\0' || !SCA_CreateDirectory(m_ReportsDir, &code)) {
        code = code != 0 ? code : ENOENT;
    }
    for (uint32_t slot = 1; code == 0 && slot <= m_ReserveCount; ++slot) {
        if (!GetReservePath(slot, path, sizeof(path))) {
            code = ENAMETOOLONG;
        } else {
            SCA_ReserveRoom(path, m_ReserveBytes, &code);
        }
    }
    if (code != 0) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_WARNING,
            "SCA_TezReportIndex::MakeReserve: cannot keep room for held reports in %s (ERR:%u) - "
            "%s; reports held for a full disk are lost at a stop if it is still full",
            m_ReportsDir, code, SCA_ErrorText(code).Get());
        return 0;
    }
    return 1;
}

// Removes every slot's file in 1..m_ReserveCount. Failures are warned about but do not stop the
// other slots.
void SCA_TezReportIndex::FreeReserve() {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    for (uint32_t slot = 1; slot <= m_ReserveCount; ++slot) {
        char path[kPathSize];
        uint32_t error = 0;
        if (GetReservePath(slot, path, sizeof(path)) && SCA_IsFileExists(path) &&
            !SCA_DeleteFile(path, &error) && error != ENOENT) {
            SCA_GetReportFunction(__FILE__, __LINE__)(
                SCA_LEVEL_WARNING,
                "SCA_TezReportIndex::FreeReserve: cannot delete %s (ERR:%u) - %s", path, error,
                SCA_ErrorText(error).Get());
        }
    }
}

int SCA_TezReportIndex::LoadReport(uint32_t id, SCA_TezReport* report) {
    const std::lock_guard<PublishingLock> hold(m_Lock);
    char path[kPathSize];
    SCA_ConfigObj root(SCA_TEZ_REPORT_ROOT, nullptr);
    uint32_t code = 0;
    uint32_t fileType = 0;
    // Only listed reports are loaded, even when a file with that id exists.
    if (report == nullptr || GetListItem(id) == nullptr ||
        !GetReportFilePath(id, path, sizeof(path)) || !root.Load(path, &code, &fileType) ||
        fileType != SCA_TEZ_REPORT_FILE_TYPE || !report->Deserialize(&root)) {
        // Whatever failed without a code: a report that is not listed, or a file that holds
        // no report.
        if (code == 0) {
            // The code tells "not listed" (ENOENT) apart from "listed, but the file is of the
            // wrong type or does not read as a report" (SCA_CONFIG_ERROR_CONTENT).
            code = GetListItem(id) == nullptr ? ENOENT : SCA_CONFIG_ERROR_CONTENT;
        }
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR,
            "SCA_TezReportIndex::LoadReport: cannot load report - %u (ERR:%u) - %s", id, code,
            SCA_ErrorText(code).Get());
        return 0;
    }
    return 1;
}

void SCA_TezReportIndex::GetFilterText(const SCA_TezReportInfo& info, uint32_t field, char* buf,
                                       uint32_t size) {
    switch (field) {
    case SCA_TEZ_FILTER_PROFILE:
        SCA_StrnCpy(buf, info.GetProfileName(), size);
        break;
    case SCA_TEZ_FILTER_TITLE:
        SCA_StrnCpy(buf, info.GetReportTitle(), size);
        break;
    case SCA_TEZ_FILTER_HOST:
        SCA_StrnCpy(buf, info.GetHostName(), size);
        break;
    // SCA_TEZ_FILTER_DATE and any other field give the report date. If the time cannot be
    // converted, the text is empty.
    default: {
        tagSCA_DATE date{};
        tagSCA_TIME time{};
        buf[0] = '\0';
        if (SCA_ConvertAbsTime(info.GetReportTime(), &date, &time)) {
            SCA_FormatDateString(&date, 0, "-", buf, size);
        }
        break;
    }
    }
}

int SCA_TezReportIndex::FilterReports(int useText, uint32_t field, uint32_t op, const char* text,
                                      SCA_List<SCA_TezReportInfo*>* result) {
    // Arguments are checked before the lock is taken. Without useText, every header is added.
    if (result == nullptr || field > SCA_TEZ_FILTER_DATE || op > SCA_TEZ_FILTER_EQUALS ||
        (useText && text == nullptr)) {
        return 0;
    }
    const std::lock_guard<PublishingLock> hold(m_Lock);
    const std::string wanted = useText ? LowerAscii(text) : std::string();
    for (Item* node = GetHead(); node != nullptr; node = node->GetNext()) {
        char value[SCA_TEZ_TEXT_SIZE];
        GetFilterText(*node->GetItem(), field, value, sizeof(value));
        if ((!useText || Matches(LowerAscii(value), wanted, op)) &&
            !result->AddItemToTail(node->GetItem(), nullptr, SCA_ALL_ONES)) {
            return 0;
        }
    }
    return 1;
}

int SCA_TezReportIndex::FillFilterValues(uint32_t field, SCA_ConfigObj* object,
                                         uint32_t /*flags*/) {
    if (object == nullptr || field > SCA_TEZ_FILTER_DATE) {
        return 0;
    }
    const std::lock_guard<PublishingLock> hold(m_Lock);
    // The set drops duplicates and sorts the values. Empty texts, such as an unconvertible date,
    // are not offered.
    std::set<std::string> values;
    for (Item* node = GetHead(); node != nullptr; node = node->GetNext()) {
        char value[SCA_TEZ_TEXT_SIZE];
        GetFilterText(*node->GetItem(), field, value, sizeof(value));
        if (value[0] != '\0') {
            values.insert(value);
        }
    }
    // Named by the value itself: that is what a list of choices shows and gives back. A text
    // that cannot be a field name (a control byte 1 in it) is not offered.
    for (const std::string& value : values) {
        if (value.find('\x01') == std::string::npos &&
            !object->AddField(value.c_str(), value.c_str())) {
            return 0;
        }
    }
    return 1;
}
