// SPDX-License-Identifier: MIT
#include "libmor/SCA_OwnFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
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

// The path as one word of a shell command.
std::string ShellWord(const std::string& path) {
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

std::string UserName(const tagSCA_OWNERS& owners) {
    char user[256] = "";
    if (!SCA_GetUserName(user, sizeof(user))) {
        std::snprintf(user, sizeof(user), "%u", owners.User);
    }
    return user;
}

// "user:group" of the process, as chown takes it: a file root made has root's group too.
std::string OwnerWords(const tagSCA_OWNERS& owners) {
    const gid_t gid = ::getegid();
    const long hint = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> scratch(hint > 0 ? static_cast<size_t>(hint) : kGroupEntrySize);
    struct group entry {};
    struct group* found = nullptr;
    const std::string group =
        ::getgrgid_r(gid, &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr
            ? std::string(found->gr_name)
            : std::to_string(gid);
    return UserName(owners) + ":" + group;
}

int Fail(tagSCA_OWN_FAULT* fault, const char* path, uint32_t code, std::string mend) {
    if (fault != nullptr) {
        fault->Path = path;
        fault->Code = code;
        fault->Mend = std::move(mend);
    }
    return 0;
}

// A folder every user may make files in, each keeping their own (the sticky bit): /tmp, or a
// memory file system mounted so. Its mode is everyone's, not the program's to change.
bool IsShared(const struct stat& info) {
    return S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
}

// The owner and write checks that folders and files share.
int CheckOwnerAndWriters(const char* path, const struct stat& info, const tagSCA_OWNERS& owners,
                         const char* writable, tagSCA_OWN_FAULT* fault) {
    if (info.st_uid != owners.User) {
        // The folder may be another user's own service folder, which the chown would take
        // from it: then the program is to run as that user instead. Not when root owns it: a
        // service is not to run as root for want of a chown.
        const std::string asOwner = S_ISDIR(info.st_mode) && info.st_uid != kRoot
                                        ? ", or run as the user that owns it"
                                        : "";
        return Fail(fault, path, SCA_FILE_ERROR_OTHER_OWNER,
                    "chown " + OwnerWords(owners) + " " + ShellWord(path) + asOwner);
    }
    if ((info.st_mode & kOthersWrite) != 0) {
        return Fail(fault, path, SCA_FILE_ERROR_OTHERS_WRITE,
                    std::string("chmod ") + writable + " " + ShellWord(path));
    }
    return 1;
}

// Appends the fault of a check that failed; the check's result.
int Collect(int sound, tagSCA_OWN_FAULT* fault, std::vector<tagSCA_OWN_FAULT>* faults) {
    if (!sound && faults != nullptr) {
        faults->push_back(std::move(*fault));
    }
    return sound;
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

tagSCA_OWNERS SCA_GetOwners() {
    return {static_cast<uint32_t>(::geteuid())};
}

int SCA_CheckOwnFolder(const char* path, SCA_Links links, const tagSCA_OWNERS& owners,
                       tagSCA_OWN_FAULT* fault) {
    struct stat info {};
    const int found = links == SCA_Links::Follow ? ::stat(path, &info) : ::lstat(path, &info);
    if (found != 0) {
        // Nothing there, or nothing that can be reached: whoever uses it says why.
        return 1;
    }
    if (S_ISLNK(info.st_mode)) {
        return Fail(fault, path, SCA_FILE_ERROR_LINK,
                    "put the folder itself at " + ShellWord(path));
    }
    if (!S_ISDIR(info.st_mode)) {
        return Fail(fault, path, ENOTDIR, "");
    }
    if (links == SCA_Links::Follow && IsShared(info)) {
        return Fail(fault, path, SCA_FILE_ERROR_OTHERS_WRITE,
                    "make a folder of its own below it and name that one instead: mkdir -m 700 " +
                        ShellWord(std::string(path) + "/" + UserName(owners)) +
                        " (this one is shared by every user)");
    }
    return CheckOwnerAndWriters(path, info, owners, "go-w", fault);
}

int SCA_CheckOwnFolderPath(const char* base, const char* folder, const tagSCA_OWNERS& owners,
                           std::vector<tagSCA_OWN_FAULT>* faults) {
    tagSCA_OWN_FAULT fault;
    if (!Collect(SCA_CheckOwnFolder(base, SCA_Links::Follow, owners, &fault), &fault, faults)) {
        return 0;
    }
    const std::string below = folder;
    std::string start = base;
    while (start.size() > 1 && start.back() == '/') {
        start.pop_back();
    }
    if (below.compare(0, start.size(), start) != 0 ||
        (below.size() > start.size() && below[start.size()] != '/' && start != "/")) {
        return Collect(Fail(&fault, folder, EXDEV, ""), &fault, faults);
    }
    // Each step after base: base/a, base/a/b, ... up to the folder itself.
    for (size_t end = below.find('/', start.size() + 1); start.size() < below.size();
         end = below.find('/', end + 1)) {
        const std::string step = below.substr(0, end);
        if (step.size() > start.size() &&
            !Collect(SCA_CheckOwnFolder(step.c_str(), SCA_Links::Refuse, owners, &fault), &fault,
                     faults)) {
            return 0;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    return 1;
}

int SCA_CheckOwnFile(const char* path, const tagSCA_OWNERS& owners, tagSCA_OWN_FAULT* fault,
                     int* tightened) {
    struct stat info {};
    if (::lstat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        return 1;
    }
    if (!CheckOwnerAndWriters(path, info, owners, "600", fault)) {
        return 0;
    }
    // A file with another name keeps its mode: that is the other name's too, and the service
    // gives its own name a fresh file before it writes.
    if ((info.st_mode & kOthersAccess) != 0 && info.st_nlink == 1) {
        if (::chmod(path, kOwnFileMode) != 0) {
            return Fail(fault, path, static_cast<uint32_t>(errno),
                        std::string("chmod 600 ") + ShellWord(path));
        }
        if (tightened != nullptr) {
            *tightened = 1;
        }
    }
    return 1;
}

int SCA_CheckOwnFolderFiles(const char* folder, const tagSCA_OWNERS& owners,
                            std::vector<tagSCA_OWN_FAULT>* faults,
                            std::vector<std::string>* tightened) {
    tagSCA_OWN_FAULT fault;
    int sound =
        Collect(SCA_CheckOwnFolder(folder, SCA_Links::Follow, owners, &fault), &fault, faults);
    struct stat info {};
    DIR* dir = ::stat(folder, &info) == 0 && S_ISDIR(info.st_mode) && !IsShared(info)
                   ? ::opendir(folder)
                   : nullptr;
    if (dir == nullptr) {
        return sound; // as above; another user's files in a shared folder are theirs
    }
    // In the order of their names, so that a list of faults reads as a listing does.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = std::string(folder) + "/" + name;
        if (::lstat(path.c_str(), &info) != 0) {
            continue; // gone meanwhile
        }
        int made = 0;
        const int own = S_ISDIR(info.st_mode)
                            ? SCA_CheckOwnFolder(path.c_str(), SCA_Links::Refuse, owners, &fault)
                            : SCA_CheckOwnFile(path.c_str(), owners, &fault, &made);
        sound = Collect(own, &fault, faults) && sound;
        if (made != 0 && tightened != nullptr) {
            tightened->push_back(path);
        }
    }
    return sound;
}

std::string SCA_GetOwnFolderMend(const char* folder, const tagSCA_OWNERS& owners,
                                 const std::vector<tagSCA_OWN_FAULT>& faults) {
    struct stat info {};
    if (::stat(folder, &info) != 0 || IsShared(info)) {
        return "";
    }
    bool owner = false;
    bool writers = false;
    for (const tagSCA_OWN_FAULT& fault : faults) {
        owner = owner || fault.Code == SCA_FILE_ERROR_OTHER_OWNER;
        writers = writers || fault.Code == SCA_FILE_ERROR_OTHERS_WRITE;
    }
    const std::string word = ShellWord(folder);
    std::string mend = owner ? "chown -R " + OwnerWords(owners) + " " + word : "";
    if (writers) {
        mend += (mend.empty() ? "" : " && ") + std::string("chmod -R go-w ") + word;
    }
    if (owner && info.st_uid != owners.User && info.st_uid != kRoot) {
        mend += ", or run as the user that owns it";
    }
    return mend;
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
