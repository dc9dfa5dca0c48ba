// SPDX-License-Identifier: MIT
#include "libkvn/SCA_KvnDevice.h"

#include <cstdio>

#include "libkvn/SCA_KvnNetConfigUser.h"
#include "libkvn/SCA_KvnStoredForm.h"
#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_FileSystem.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_Time.h"
#include "model/SCA_ConfigObj.h"

// The two configuration pointers are stored as given and passed on to the session store, the
// report index and the report list; the session store and the report index also receive this
// device itself.
SCA_KvnDevice::SCA_KvnDevice(SCA_TezConfig* config, SCA_KvnNetConfigUser* userConfig)
    : m_Config(config), m_UserConfig(userConfig), m_Sessions(config, userConfig, this),
      m_ReportIndex(config, userConfig, this), m_ReportList(config, userConfig) {}

// Looks the current id up in the session store on every call, so the session returned is whatever
// the store holds under that id; when no id is current or the store no longer has it, the result
// is null and the id is left as it is.
SCA_KvnDeviceSession* SCA_KvnDevice::GetCurrentSession() const {
    SCA_KvnDeviceSession* session = nullptr;
    if (m_CurrentSessionId == SCA_KVN_NO_NUMBER ||
        !m_Sessions.GetSession(m_CurrentSessionId, &session)) {
        return nullptr;
    }
    return session;
}

// Errors outrank warnings, which outrank the online state: a device with 2 current errors and 3
// current warnings gives 5, and one with neither gives 1 when online, 7 when not.
uint32_t SCA_KvnDevice::GetRepStatus() const {
    if (m_CurrentErrors != 0) {
        return 5;
    }
    if (m_CurrentWarnings != 0) {
        return 4;
    }
    return IsOnline() ? 1 : 7;
}

// Empties only what is held in memory: the sessions, the report list and the index. Counters,
// device info and report files stay untouched; DeleteReports is what removes the files.
int SCA_KvnDevice::ClearAll() {
    m_Sessions.ClearAll();
    m_CurrentSessionId = SCA_KVN_NO_NUMBER;
    m_ReportList.ClearAll();
    m_ReportIndex.ClearAll();
    return 1;
}

// The folder name is "device_" plus the id padded to at least six digits, so id 42 gives
// device_000042. A null user configuration passes a null folder to SCA_KvnBuildPath, and that
// failure is reported as a missing devices directory.
int SCA_KvnDevice::BuildDeviceDir(char* dir, uint32_t size) const {
    auto say = SCA_GetReportFunction(__FILE__, __LINE__);
    char name[32];
    std::snprintf(name, sizeof(name), "device_%.6u", GetDeviceId());
    const char* devicesDir = m_UserConfig != nullptr ? m_UserConfig->GetDevicesDirName() : nullptr;
    if (!SCA_KvnBuildPath(dir, size, devicesDir, name)) {
        say(SCA_LEVEL_ERROR, "SCA_KvnDevice::BuildDeviceDir: no devices directory for %s(%u)",
            GetHostName(), GetDeviceId());
        return 0;
    }
    uint32_t code = 0;
    // Creating the directory as a side effect means every file name built here points into a
    // folder that exists.
    if (!SCA_IsPathExists(dir) && !SCA_CreateDirectory(dir, &code)) {
        say(SCA_LEVEL_ERROR,
            "SCA_KvnDevice::BuildDeviceDir: cannot create device directory (ERR:%u) - %s - %s",
            code, dir, SCA_ErrorText(code).Get());
        // A caller that ignores the result then holds an empty string, not a path into a folder
        // that does not exist.
        dir[0] = '\0';
        return 0;
    }
    return 1;
}

int SCA_KvnDevice::BuildDeviceFileName(char* path, uint32_t size) const {
    return BuildDeviceFile(SCA_KVN_DEVICE_DATA_FILE, path, size);
}

int SCA_KvnDevice::BuildReportFileName(uint32_t reportId, char* path, uint32_t size) const {
    char name[32];
    // Report ids are padded the same way: id 7 gives kvn_report_000007.hdx.
    std::snprintf(name, sizeof(name), "kvn_report_%.6u.hdx", reportId);
    return BuildDeviceFile(name, path, size);
}

int SCA_KvnDevice::BuildDeviceFile(const char* name, char* path, uint32_t size) const {
    if (path == nullptr || size == 0) {
        return 0;
    }
    // Emptied before anything can fail, so every failure below leaves an empty path rather than
    // the caller's old text.
    path[0] = '\0';
    char dir[SCA_KVN_PATH_SIZE];
    return BuildDeviceDir(dir, sizeof(dir)) && SCA_KvnBuildPath(path, size, dir, name) ? 1 : 0;
}

// Writes the base device info, then the five counters, then the report index and the sessions if
// asked. The sessions' result is returned as it stands, so a failed session section fails the
// whole object.
int SCA_KvnDevice::Serialize(int withReportIndex, int withSessions, SCA_ConfigObj* object) const {
    if (!SCA_KvnDeviceInfo::Serialize(object, 0)) {
        return 0;
    }
    if (!object->AddField("TotalMonitors", m_TotalMonitors) ||
        !object->AddField("CurrentErrors", m_CurrentErrors) ||
        !object->AddField("CurrentWarnings", m_CurrentWarnings) ||
        !object->AddField("TotalErrors", m_TotalErrors) ||
        !object->AddField("TotalWarnings", m_TotalWarnings)) {
        return 0;
    }
    // An index that cannot be written must not pass for an empty one.
    if (withReportIndex &&
        !m_ReportIndex.Serialize(object->AddConfigObj("ReportIndex"), SCA_KVN_NO_NUMBER)) {
        return 0;
    }
    if (withSessions) {
        return m_Sessions.Serialize(object->AddConfigObj("Sessions"));
    }
    return 1;
}

int SCA_KvnDevice::Deserialize(int withReportIndex, int withSessions, SCA_ConfigObj* object) {
    if (object == nullptr) {
        return 0;
    }
    // Clearing first means a missing ReportIndex or Sessions section reads as an empty one; only a
    // section that is present but unreadable returns 0. The base info's result is not checked.
    ClearAll();
    SCA_KvnDeviceInfo::Deserialize(object, 0);
    object->GetField("TotalMonitors", &m_TotalMonitors);
    object->GetField("CurrentErrors", &m_CurrentErrors);
    object->GetField("CurrentWarnings", &m_CurrentWarnings);
    object->GetField("TotalErrors", &m_TotalErrors);
    object->GetField("TotalWarnings", &m_TotalWarnings);
    SCA_ConfigObj* part = nullptr;
    if (withReportIndex && object->GetField("ReportIndex", &part) &&
        !m_ReportIndex.Deserialize(part)) {
        return 0;
    }
    if (withSessions && object->GetField("Sessions", &part)) {
        return m_Sessions.Deserialize(part);
    }
    return 1;
}

int SCA_KvnDevice::Save(int withReportIndex, int withSessions, uint32_t* error) {
    auto say = SCA_GetReportFunction(__FILE__, __LINE__);
    char path[SCA_KVN_PATH_SIZE];
    if (!BuildDeviceFileName(path, sizeof(path))) {
        say(SCA_LEVEL_ERROR, "SCA_KvnDevice::Save: cannot build device file name for %s(%u)",
            GetHostName(), GetDeviceId());
        return 0;
    }
    // Reports are written before the index is serialized, because SaveReports marks the index
    // entries of the reports it writes as saved and those flags go into the device file. A failed
    // report save does not stop the device file from being written; its result is returned only
    // once that file is saved.
    const int reportsSaved = withReportIndex ? SaveReports() : 1;
    SCA_ConfigObj root(SCA_KVN_DEVICE_ROOT, nullptr);
    if (!root.IsConstructed() || !Serialize(withReportIndex, withSessions, &root)) {
        return 0;
    }
    uint32_t code = 0;
    // The error code is set only here; a name that cannot be built or an object that cannot be
    // serialized leaves *error untouched.
    if (!root.Save(path, SCA_KVN_DEVICE_FILE_TYPE, 0, &code)) {
        say(SCA_LEVEL_ERROR, "SCA_KvnDevice::Save: cannot save device file (ERR:%u) - %s - %s",
            code, path, SCA_ErrorText(code).Get());
        if (error != nullptr) {
            *error = code;
        }
        return 0;
    }
    return reportsSaved;
}

int SCA_KvnDevice::Load(int withReportIndex, int withSessions, uint32_t* error) {
    auto say = SCA_GetReportFunction(__FILE__, __LINE__);
    char path[SCA_KVN_PATH_SIZE];
    if (!BuildDeviceFileName(path, sizeof(path))) {
        say(SCA_LEVEL_ERROR, "SCA_KvnDevice::Load: cannot build device file name for %s(%u)",
            GetHostName(), GetDeviceId());
        return 0;
    }
    SCA_ConfigObj root(SCA_KVN_DEVICE_ROOT, nullptr);
    if (!root.IsConstructed() ||
        !SCA_KvnLoadStoreFile(path, SCA_KVN_DEVICE_FILE_TYPE, "SCA_KvnDevice::Load", "device data",
                              &root, error)) {
        return 0;
    }
    // Reading empties the device first: a file that breaks off halfway is read into a scratch
    // device before it may replace what this one holds.
    SCA_KvnDevice trial(m_Config, m_UserConfig);
    // The && stops before this device is cleared if the trial read fails.
    if (!trial.Deserialize(withReportIndex, withSessions, &root) ||
        !Deserialize(withReportIndex, withSessions, &root)) {
        say(SCA_LEVEL_ERROR, "SCA_KvnDevice::Load: cannot deserialize device data - %s", path);
        return 0;
    }
    return 1;
}

int SCA_KvnDevice::SetContent(const SCA_KvnDevice* source, int withReportIndex, int withSessions) {
    if (source == nullptr) {
        return 0;
    }
    // Copies by serializing the source into a temporary object and reading it back, with the same
    // two flags on both sides, so a part left out is emptied here, since Deserialize clears
    // everything first.
    return SCA_KvnCopyThrough(
        SCA_KVN_DEVICE_ROOT,
        [&](SCA_ConfigObj* temp) { return source->Serialize(withReportIndex, withSessions, temp); },
        [&](SCA_ConfigObj* temp) { return Deserialize(withReportIndex, withSessions, temp); });
}

// Calling this twice without CloseSession returns the same session; a new one is opened, and made
// current, only when none is current.
int SCA_KvnDevice::OpenSession(SCA_KvnDeviceSession** session) {
    SCA_KvnDeviceSession* current = GetCurrentSession();
    if (current == nullptr) {
        if (!m_Sessions.OpenSession(&current)) {
            return 0;
        }
        m_CurrentSessionId = current->GetSessionId();
    }
    return SCA_KvnHandOut(current, session);
}

// The session stays in the store with its stop time set; only the current id is forgotten. Returns
// 1 even when no session was current.
int SCA_KvnDevice::CloseSession() {
    SCA_KvnDeviceSession* current = GetCurrentSession();
    if (current != nullptr) {
        current->SetStopTime(SCA_GetAbsTime());
    }
    m_CurrentSessionId = SCA_KVN_NO_NUMBER;
    return 1;
}
