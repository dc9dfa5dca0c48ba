// SPDX-License-Identifier: MIT
#include "libkvn/SCA_KvnGroupList.h"

#include <cstdio>
#include <new>

#include "libkvn/SCA_KvnNetConfigUser.h"
#include "libkvn/SCA_KvnStoredForm.h"
#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_FileSystem.h"
#include "libmor/SCA_Report.h"
#include "model/SCA_ConfigObj.h"

namespace {

// Keeps the server groups as a list of SCA_KvnGroup records on a record-list base, whose helpers
// (AddNextRecord, FindRecord, DestroyRecord, SerializeRecords) hold and walk the records, and
// moves that list to and from a store file in the folder the net config names. Lookups by name
// ignore case, so adding a name that is already there hands back the group that has it. Each
// method here that adds, removes or replaces records calls UpdateStatusId once they have changed.
// Copying is the exception: it takes the other list's status id. Load reads a file into a scratch
// list before it reads it into this one.
const tagSCA_KVN_LIST_TEXTS kTexts = {
    nullptr,
    "SCA_KvnGroupList::Serialize: Cannot create group config object",
    nullptr, // the group reports its own failure
    "SCA_KvnGroupList::Deserialize: Cannot create group object",
    nullptr, // likewise
};

} // namespace

SCA_KvnGroupList::SCA_KvnGroupList(SCA_TezConfig* config, SCA_KvnNetConfigUser* netConfig)
    : m_Config(config), m_NetConfig(netConfig) {}

// Shares other's config and net config pointers and its status id, then copies the records. If
// CopyRecords fails, the object is marked not constructed, so whoever copies must check
// IsConstructed.
SCA_KvnGroupList::SCA_KvnGroupList(const SCA_KvnGroupList& other)
    : m_Config(other.m_Config), m_NetConfig(other.m_NetConfig), m_StatusId(other.m_StatusId) {
    if (!CopyRecords(other)) {
        SetConstructed(0);
    }
}

SCA_KvnGroupList& SCA_KvnGroupList::operator=(const SCA_KvnGroupList& other) {
    if (this != &other) {
        m_Config = other.m_Config;
        m_NetConfig = other.m_NetConfig;
        m_StatusId = other.m_StatusId;
        // The constructed flag is set again on every assignment, from this copy's result alone, so
        // a failed copy marks a list not constructed even if it was constructed before.
        SetConstructed(CopyRecords(other) ? 1u : 0u);
    }
    return *this;
}

// Hands the net config out through its SCA_TezConfigUser base; NewRecord gives it to every group
// it makes.
SCA_TezConfigUser* SCA_KvnGroupList::GetGroupUserConfig() const {
    return m_NetConfig;
}

// The nothrow new gives null rather than throwing when memory runs out.
SCA_KvnGroup* SCA_KvnGroupList::NewRecord() const {
    return new (std::nothrow) SCA_KvnGroup(m_Config, GetGroupUserConfig());
}

int SCA_KvnGroupList::AddGroup(const char* name, SCA_KvnGroup** group) {
    if (name == nullptr) {
        return 0;
    }
    // A match ignoring case answers 1 with the existing group and adds nothing. For example,
    // AddGroup("sales") after "Sales" exists hands back the "Sales" record.
    if (GetGroup(name, group)) {
        return 1;
    }
    SCA_KvnGroup* added =
        AddNextRecord([name](SCA_KvnGroup* record) { record->SetGroupName(name); });
    if (added == nullptr) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_KvnGroupList::AddGroup: Cannot create group object");
        return 0;
    }
    // The status id changes only when a group was really added, not when an existing one was
    // handed back.
    UpdateStatusId();
    return SCA_KvnHandOut(added, group);
}

int SCA_KvnGroupList::GetGroup(const char* name, SCA_KvnGroup** group) const {
    if (name == nullptr) {
        return 0;
    }
    return SCA_KvnHandOut(FindRecordIf([name](const SCA_KvnGroup& record) {
                              return SCA_KvnSameName(record.GetGroupName(), name);
                          }),
                          group);
}

int SCA_KvnGroupList::GetGroup(uint32_t groupId, SCA_KvnGroup** group) const {
    return SCA_KvnHandOut(FindRecord(groupId), group);
}

// Answers 1 even for an id that has no group; the status id changes only when DestroyRecord
// reports that a record went.
int SCA_KvnGroupList::DeleteGroup(uint32_t groupId) {
    if (DestroyRecord(groupId)) {
        UpdateStatusId();
    }
    return 1;
}

int SCA_KvnGroupList::ClearAll() {
    DestroyRecords();
    UpdateStatusId();
    return 1;
}

int SCA_KvnGroupList::Serialize(SCA_ConfigObj* object) const {
    return SerializeRecords(object, kTexts, [](const SCA_KvnGroup* group, SCA_ConfigObj* child) {
        return group->Serialize(child);
    });
}

int SCA_KvnGroupList::Deserialize(SCA_ConfigObj* object) {
    if (object == nullptr) {
        return 0;
    }
    // The list is emptied before reading, so a read that fails part-way leaves it empty or partly
    // filled rather than as it was. A null object answers 0 before anything is cleared.
    ClearAll();
    if (!DeserializeRecords(object, true, kTexts, [](SCA_KvnGroup* group, SCA_ConfigObj* child) {
            return group->Deserialize(child);
        })) {
        return 0;
    }
    // Runs again because ClearAll's own update came before the records were read.
    UpdateStatusId();
    return 1;
}

int SCA_KvnGroupList::BuildFileName(char* path, uint32_t size, const char* caller) const {
    // Without a net config the folder is null and SCA_KvnBuildPath fails, so Save() and Load()
    // both answer 0. caller only names the method in the error report.
    const char* folder = m_NetConfig != nullptr ? m_NetConfig->GetConfigDir() : nullptr;
    if (!SCA_KvnBuildPath(path, size, folder, SCA_KVN_GROUPS_FILE)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_KvnGroupList::%s: cannot build server group list file name",
            caller);
        return 0;
    }
    return 1;
}

int SCA_KvnGroupList::Save(const char* path) const {
    auto say = SCA_GetReportFunction(__FILE__, __LINE__);
    SCA_ConfigObj root(SCA_KVN_GROUPS_ROOT, nullptr);
    // A root that could not be made and a failed serialize get the same report.
    if (!root.IsConstructed() || !Serialize(&root)) {
        say(SCA_LEVEL_ERROR, "SCA_KvnGroupList::Save: cannot serialize server group list");
        return 0;
    }
    uint32_t code = 0;
    if (!root.Save(path, SCA_KVN_GROUPS_FILE_TYPE, 0, &code)) {
        say(SCA_LEVEL_ERROR,
            "SCA_KvnGroupList::Save: cannot save (ERR:%u) server group list - %s - %s", code,
            path != nullptr ? path : "", SCA_ErrorText(code).Get());
        return 0;
    }
    return 1;
}

int SCA_KvnGroupList::Save() const {
    char path[SCA_KVN_PATH_SIZE];
    // A folder and name too long for the buffer make BuildFileName fail; the path is never cut
    // short.
    return BuildFileName(path, sizeof(path), "Save") ? Save(path) : 0;
}

int SCA_KvnGroupList::Load(const char* path) {
    SCA_ConfigObj root(SCA_KVN_GROUPS_ROOT, nullptr);
    // SCA_KvnLoadStoreFile makes its own report, including for a file whose type or root name is
    // not a group list's, so none is made here.
    if (!root.IsConstructed() ||
        !SCA_KvnLoadStoreFile(path, SCA_KVN_GROUPS_FILE_TYPE, "SCA_KvnGroupList::Load",
                              "server group list", &root, nullptr)) {
        return 0;
    }
    // Reading empties the list first: a file that breaks off halfway is read into a scratch
    // list before it may replace what this one holds.
    SCA_KvnGroupList trial(m_Config, m_NetConfig);
    // The scratch list gets this list's config pointers so that its groups are made the same way.
    // Only once it reads the root whole is the same root read again into this list.
    if (!trial.Deserialize(&root) || !Deserialize(&root)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_KvnGroupList::Load: cannot deserialize server group list");
        return 0;
    }
    return 1;
}

int SCA_KvnGroupList::Load() {
    char path[SCA_KVN_PATH_SIZE];
    if (!BuildFileName(path, sizeof(path), "Load")) {
        return 0;
    }
    // A path that is no regular file, including one that does not exist, is not an error: the list
    // keeps what it holds and 1 is answered.
    return SCA_IsFileExists(path) ? Load(path) : 1;
}

int SCA_KvnGroupList::SetContents(const SCA_KvnGroupList* source) {
    if (source == nullptr) {
        return 0;
    }
    // A null source answers 0. Otherwise the copy runs through a temporary config object: source
    // serializes into it and this list deserializes from it.
    return SCA_KvnCopyThrough(
        "GroupList", [source](SCA_ConfigObj* temp) { return source->Serialize(temp); },
        [this](SCA_ConfigObj* temp) { return Deserialize(temp); });
}

SCA_KvnGroupList* SCA_KvnGroupList::Clone() const {
    // The new list starts with this list's config pointers and is filled by SetContents.
    // SCA_KvnFinishClone gets the new object, null if allocation failed, together with the error
    // text.
    return SCA_KvnFinishClone(new (std::nothrow) SCA_KvnGroupList(m_Config, m_NetConfig),
                              "SCA_KvnGroupList::Clone: cannot create group list object", nullptr,
                              [this](SCA_KvnGroupList* copy) { return copy->SetContents(this); });
}

int SCA_KvnGroupList::Show() const {
    if (GetHead() == nullptr) {
        std::printf("No Groups To Display\n");
        return 1;
    }
    // Show answers 1 whether or not there was anything to print.
    for (Item* node = GetHead(); node != nullptr; node = node->GetNext()) {
        std::printf("Group ID: %u, GroupName: %s\n", node->GetItem()->GetGroupId(),
                    node->GetItem()->GetGroupName());
    }
    return 1;
}
