// SPDX-License-Identifier: MIT
#include "libmor/SCA_OwnFolder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "libmor/SCA_System.h"

namespace {

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
constexpr mode_t kOthersAccess = S_IRWXG | S_IRWXO;
constexpr mode_t kOwnFileMode = S_IRUSR | S_IWUSR;
constexpr uid_t kRoot = 0;
// Room for a group entry when the system gives no hint.
constexpr size_t kGroupEntrySize = 16384;

std::string UserName(const tagSCA_OWNERS& owners) {
    char user[256] = "";
    if (!SCA_GetUserName(user, sizeof(user))) {
        std::snprintf(user, sizeof(user), "%u", owners.User);
    }
    return user;
}

// The process's group, as chown takes it: a file root made has root's group too.
std::string GroupName() {
    const gid_t gid = ::getegid();
    const long hint = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> scratch(hint > 0 ? static_cast<size_t>(hint) : kGroupEntrySize);
    struct group entry {};
    struct group* found = nullptr;
    return ::getgrgid_r(gid, &entry, scratch.data(), scratch.size(), &found) == 0 &&
                   found != nullptr
               ? std::string(found->gr_name)
               : std::to_string(gid);
}

// A folder every user may make files in, each keeping their own (the sticky bit): /tmp, or a
// memory file system mounted so. Its mode is everyone's, not the program's to change.
bool IsShared(const struct stat& info) {
    return S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
}

// The path with every link resolved: what a recursive command must be given, as `chown -R` and
// `chmod -R` change a link named on their line rather than the folder it leads to. The path as
// it is where it cannot be resolved.
std::string Resolved(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return path;
    }
    std::string resolved = real;
    std::free(real);
    return resolved;
}

// Where the link at path leads, as a path from the working folder.
std::string LinkTarget(const std::string& path) {
    std::vector<char> target(PATH_MAX);
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
    if (length <= 0) {
        return path;
    }
    const std::string named(target.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return named[0] == '/' || slash == std::string::npos ? named
                                                         : path.substr(0, slash + 1) + named;
}

// A check's findings on their way, with what the mend of the whole folder needs to know.
struct Survey {
    uid_t User = 0;
    std::string UserWord; // the process's user and group, as chown and install take them
    std::string GroupWord;
    uid_t FolderOwner = 0; // of the folder checked
    tagSCA_OWN_CHECK* Check = nullptr;
    // What no fault named: a folder whose entries could not be read.
    bool Unseen = false;
};

std::string OwnerWords(const Survey& survey) {
    return survey.UserWord + ":" + survey.GroupWord;
}

// The command that makes the folder at path, the process's own.
std::string MakeFolder(const Survey& survey, const std::string& path) {
    return "install -d -m 700 -o " + survey.UserWord + " -g " + survey.GroupWord + " " +
           SCA_ShellWord(path);
}

// Adds a fault, a path once for each code: whether it is new.
bool Add(Survey* survey, const std::string& path, uint32_t code, std::string mend) {
    for (const tagSCA_OWN_FAULT& known : survey->Check->Faults) {
        if (known.Path == path && known.Code == code) {
            return false;
        }
    }
    survey->Check->Faults.push_back({path, code, std::move(mend)});
    return true;
}

// What a folder of another user's mend offers besides the chown, which may take that user's own
// folder from it.
constexpr std::string_view kRunAsOwner = ", or run as the user that owns it";
constexpr std::string_view kMoveOut = ", or move it out of the folder if it is that user's";

// The alternative that ends mend, if any (a quoted path may hold the same words).
std::string_view Alternative(std::string_view mend) {
    for (const std::string_view alternative : {kRunAsOwner, kMoveOut}) {
        if (mend.ends_with(alternative)) {
            return alternative;
        }
    }
    return {};
}

// The owner and write checks that folders and files share; both faults where both hold.
bool CheckOwnerAndWriters(Survey* survey, const std::string& path, const struct stat& info) {
    const bool folder = S_ISDIR(info.st_mode);
    if (info.st_uid != survey->User) {
        // A folder of another user may be that user's own, which the chown would take from it:
        // the program may run as that user where the whole folder is that user's, or leave it
        // be. Not root's: a program is not to run as root for want of a chown.
        const bool others = folder && info.st_uid != kRoot;
        const bool theirs = info.st_uid == survey->FolderOwner;
        const std::string_view other = !others  ? std::string_view()
                                       : theirs ? kRunAsOwner
                                                : kMoveOut;
        if (Add(survey, path, SCA_FILE_ERROR_OTHER_OWNER,
                "chown " + OwnerWords(*survey) + " " + SCA_ShellWord(path) + std::string(other)) &&
            others && !theirs) {
            survey->Check->Taken.push_back(path);
        }
    }
    if ((info.st_mode & kOthersWrite) != 0) {
        Add(survey, path, SCA_FILE_ERROR_OTHERS_WRITE,
            std::string("chmod ") + (folder ? "go-w " : "600 ") + SCA_ShellWord(path));
    }
    return info.st_uid == survey->User && (info.st_mode & kOthersWrite) == 0;
}

// Checks the folder at path, a link followed when links is Follow. false when it is at fault,
// with *info (may be null) what stands there.
bool CheckFolder(Survey* survey, const std::string& path, SCA_Links links, struct stat* info) {
    struct stat found {};
    const int status =
        links == SCA_Links::Follow ? ::stat(path.c_str(), &found) : ::lstat(path.c_str(), &found);
    if (status != 0) {
        const int cause = errno;
        struct stat link {};
        // Where nothing stands the folder is made; where a link leads nowhere, it cannot be.
        if (cause == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            Add(survey, path, ENOENT, MakeFolder(*survey, LinkTarget(path)));
            return false;
        }
        return true; // nothing there, or nothing that can be reached: whoever uses it says why
    }
    if (info != nullptr) {
        *info = found;
    }
    if (S_ISLNK(found.st_mode)) {
        // What the link leads to is left as it is; the folder in its place is the process's.
        Add(survey, path, SCA_FILE_ERROR_LINK,
            "rm " + SCA_ShellWord(path) + " && " + MakeFolder(*survey, path));
        return false;
    }
    if (!S_ISDIR(found.st_mode)) {
        Add(survey, path, ENOTDIR, "");
        return false;
    }
    if (links == SCA_Links::Follow && IsShared(found)) {
        Add(survey, path, SCA_FILE_ERROR_OTHERS_WRITE,
            "make a folder of its own below it and name that one instead: mkdir -m 700 " +
                SCA_ShellWord(path + "/" + UserName({survey->User})) +
                " (this one is shared by every user)");
        return false;
    }
    return CheckOwnerAndWriters(survey, path, found);
}

// Checks the regular file at path; anything else passes: the program refuses it when it opens
// it. A file of the process's user that others may read is made 0600, where it has no other
// name: that would be the other name's mode too, and the program gives its own name a file of
// its own before it writes.
void CheckFile(Survey* survey, const std::string& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || !CheckOwnerAndWriters(survey, path, info) ||
        (info.st_mode & kOthersAccess) == 0 || info.st_nlink != 1) {
        return;
    }
    if (::chmod(path.c_str(), kOwnFileMode) != 0) {
        if (errno != ENOENT) { // else gone meanwhile
            Add(survey, path, static_cast<uint32_t>(errno), "chmod 600 " + SCA_ShellWord(path));
        }
        return;
    }
    survey->Check->Tightened.push_back(path);
}

// A folder of another user whose entries cannot be read may hold anything: its mend is the
// recursive one, which mends whatever it holds.
void MendUnseen(Survey* survey, const std::string& path) {
    survey->Unseen = true;
    for (tagSCA_OWN_FAULT& fault : survey->Check->Faults) {
        if (fault.Path == path && fault.Code == SCA_FILE_ERROR_OTHER_OWNER) {
            const std::string word = SCA_ShellWord(Resolved(path));
            fault.Mend = "chown -R " + OwnerWords(*survey) + " " + word + " && chmod -R go-w " +
                         word + std::string(Alternative(fault.Mend));
        }
    }
}

// Checks every file and folder in the folder at path (one level, links not followed), in the
// order of their names, so that a list of faults reads as a listing does.
void CheckEntries(Survey* survey, const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        MendUnseen(survey, path);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string entry = path + "/" + name;
        struct stat info {};
        if (::lstat(entry.c_str(), &info) != 0) {
            if (errno != ENOENT) { // else gone meanwhile
                MendUnseen(survey, path);
            }
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            CheckFolder(survey, entry, SCA_Links::Refuse, nullptr);
        } else {
            CheckFile(survey, entry, info);
        }
    }
}

// Checks the folder at path and what it holds; true when it was looked into. The files of a
// folder every user shares are theirs, and are not looked at.
bool CheckFolderAndEntries(Survey* survey, const std::string& path, SCA_Links links) {
    struct stat info {};
    CheckFolder(survey, path, links, &info);
    if (!S_ISDIR(info.st_mode) || IsShared(info)) {
        return false;
    }
    CheckEntries(survey, path);
    return true;
}

// Checks every step from base down to folder, links refused; true when folder may be looked
// into: no step is missing, a link or no folder.
bool CheckSteps(Survey* survey, const std::string& base, const std::string& folder) {
    std::string start = base;
    while (start.size() > 1 && start.back() == '/') {
        start.pop_back();
    }
    if (folder.compare(0, start.size(), start) != 0 ||
        (folder.size() > start.size() && folder[start.size()] != '/' && start != "/")) {
        Add(survey, folder, EXDEV, "");
        return false;
    }
    // Each step after base: base/a, base/a/b, ... up to the folder itself.
    for (size_t end = folder.find('/', start.size() + 1); start.size() < folder.size();
         end = folder.find('/', end + 1)) {
        const std::string step = folder.substr(0, end);
        struct stat info {};
        if (step.size() > start.size()) {
            CheckFolder(survey, step, SCA_Links::Refuse, &info);
            if (!S_ISDIR(info.st_mode)) {
                return false; // missing (made when first used), a link, or no folder
            }
        }
        if (end == std::string::npos) {
            break;
        }
    }
    return true;
}

// One command that mends every fault found: links replaced first, then the owners and modes of
// everything below the folder the name resolves to.
std::string WholeMend(const Survey& survey, const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || IsShared(info)) {
        return "";
    }
    std::vector<std::string> steps;
    bool owner = false;
    bool writers = survey.Unseen;
    for (const tagSCA_OWN_FAULT& fault : survey.Check->Faults) {
        if (fault.Code == SCA_FILE_ERROR_LINK) {
            steps.push_back(fault.Mend);
        } else if (fault.Code != SCA_FILE_ERROR_OTHER_OWNER &&
                   fault.Code != SCA_FILE_ERROR_OTHERS_WRITE) {
            return ""; // no command mends it
        }
        owner = owner || fault.Code == SCA_FILE_ERROR_OTHER_OWNER;
        writers = writers || fault.Code == SCA_FILE_ERROR_OTHERS_WRITE;
    }
    const std::string word = SCA_ShellWord(Resolved(folder));
    if (owner) {
        steps.push_back("chown -R " + OwnerWords(survey) + " " + word);
    }
    if (writers) {
        steps.push_back("chmod -R go-w " + word);
    }
    std::string mend;
    for (const std::string& step : steps) {
        mend += (mend.empty() ? "" : " && ") + step;
    }
    if (owner && info.st_uid != survey.User && info.st_uid != kRoot) {
        mend += ", or run as the user that owns it";
    }
    return mend;
}

// 0, or errno set (EEXIST when something stands at target). Never over an earlier copy, not
// even one made between a look and the move, where the file system can tell.
int MoveIfFree(const char* path, const char* target) {
    if (::renameat2(AT_FDCWD, path, AT_FDCWD, target, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL) {
        return -1;
    }
    struct stat info {};
    if (::lstat(target, &info) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(path, target);
}

// path + suffix, then path + suffix + ".1", ".2", ...
std::string AsideName(const char* path, const char* suffix, uint32_t copy) {
    std::string name = std::string(path) + suffix;
    return copy == 0 ? name : name + "." + std::to_string(copy);
}

} // namespace

std::string SCA_ShellWord(const std::string& path) {
    if (path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                               "/._-+") == std::string::npos) {
        return path;
    }
    std::string quoted = "'";
    for (const char c : path) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

tagSCA_OWNERS SCA_GetOwners() {
    return {static_cast<uint32_t>(::geteuid())};
}

int SCA_CheckOwnFolders(const char* folder, const std::vector<std::string>& below,
                        const tagSCA_OWNERS& owners, tagSCA_OWN_CHECK* check) {
    *check = {};
    Survey survey;
    survey.User = owners.User;
    survey.UserWord = UserName(owners);
    survey.GroupWord = GroupName();
    survey.Check = check;
    struct stat info {};
    survey.FolderOwner = ::stat(folder, &info) == 0 ? info.st_uid : owners.User;
    if (CheckFolderAndEntries(&survey, folder, SCA_Links::Follow)) {
        for (const std::string& each : below) {
            if (each != folder && CheckSteps(&survey, folder, each)) {
                CheckEntries(&survey, each);
            }
        }
    }
    check->WholeMend = WholeMend(survey, folder);
    return check->Faults.empty() ? 1 : 0;
}

int SCA_MoveAside(const char* path, const char* suffix, uint32_t maxCopies, std::string* movedTo,
                  uint32_t* error) {
    for (uint32_t copy = 0; copy < maxCopies; ++copy) {
        const std::string target = AsideName(path, suffix, copy);
        if (MoveIfFree(path, target.c_str()) == 0) {
            if (movedTo != nullptr) {
                *movedTo = target;
            }
            return 1;
        }
        if (errno != EEXIST) {
            if (error != nullptr) {
                *error = static_cast<uint32_t>(errno);
            }
            return 0;
        }
    }
    if (error != nullptr) {
        *error = EEXIST;
    }
    return 0;
}

int SCA_FreeAsideName(const char* path, const char* suffix, uint32_t maxCopies, std::string* name,
                      uint32_t* error) {
    for (uint32_t copy = 0; copy < maxCopies; ++copy) {
        *name = AsideName(path, suffix, copy);
        struct stat info {};
        if (::lstat(name->c_str(), &info) != 0 && errno == ENOENT) {
            return 1;
        }
    }
    if (error != nullptr) {
        *error = EEXIST;
    }
    return 0;
}
