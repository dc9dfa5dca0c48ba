// SPDX-License-Identifier: MIT
#include "libmor/SCA_OwnFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "libmor/SCA_System.h"

namespace {

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
constexpr mode_t kOthersAccess = S_IRWXG | S_IRWXO;
constexpr mode_t kOwnFileMode = S_IRUSR | S_IWUSR;
constexpr uid_t kRoot = 0;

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

int Fail(tagSCA_OWN_FAULT* fault, const char* path, uint32_t code, std::string mend) {
    if (fault != nullptr) {
        fault->Path = path;
        fault->Code = code;
        fault->Mend = std::move(mend);
    }
    return 0;
}

bool IsOwner(const tagSCA_OWNERS& owners, uid_t owner) {
    return owner == owners.User || owner == kRoot;
}

// The owner and write checks that folders and files share.
int CheckOwnerAndWriters(const char* path, const struct stat& info, const tagSCA_OWNERS& owners,
                         const char* writable, tagSCA_OWN_FAULT* fault) {
    if (!IsOwner(owners, info.st_uid)) {
        char user[256] = "";
        if (!SCA_GetUserName(user, sizeof(user))) {
            std::snprintf(user, sizeof(user), "%u", owners.User);
        }
        // The folder may be another user's own service folder, which the chown would take
        // from it: then the program is to run as that user instead.
        const std::string asOwner =
            S_ISDIR(info.st_mode) ? ", or run as the user that owns it" : "";
        return Fail(fault, path, SCA_FILE_ERROR_OTHER_OWNER,
                    std::string("chown ") + user + " " + ShellWord(path) + asOwner);
    }
    if ((info.st_mode & kOthersWrite) != 0) {
        return Fail(fault, path, SCA_FILE_ERROR_OTHERS_WRITE,
                    std::string("chmod ") + writable + " " + ShellWord(path));
    }
    return 1;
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
    return CheckOwnerAndWriters(path, info, owners, "go-w", fault);
}

int SCA_CheckOwnFolderPath(const char* base, const char* folder, const tagSCA_OWNERS& owners,
                           tagSCA_OWN_FAULT* fault) {
    if (!SCA_CheckOwnFolder(base, SCA_Links::Follow, owners, fault)) {
        return 0;
    }
    const std::string below = folder;
    std::string start = base;
    while (start.size() > 1 && start.back() == '/') {
        start.pop_back();
    }
    if (below.compare(0, start.size(), start) != 0 ||
        (below.size() > start.size() && below[start.size()] != '/' && start != "/")) {
        return Fail(fault, folder, EXDEV, "");
    }
    // Each step after base: base/a, base/a/b, ... up to the folder itself.
    for (size_t end = below.find('/', start.size() + 1); start.size() < below.size();
         end = below.find('/', end + 1)) {
        const std::string step = below.substr(0, end);
        if (step.size() > start.size() &&
            !SCA_CheckOwnFolder(step.c_str(), SCA_Links::Refuse, owners, fault)) {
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
    if ((info.st_mode & kOthersAccess) != 0 && info.st_uid == owners.User && info.st_nlink == 1) {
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
                            tagSCA_OWN_FAULT* fault, std::vector<std::string>* tightened) {
    if (!SCA_CheckOwnFolder(folder, SCA_Links::Follow, owners, fault)) {
        return 0;
    }
    DIR* dir = ::opendir(folder);
    if (dir == nullptr) {
        return 1; // as above
    }
    int sound = 1;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = std::string(folder) + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            continue; // gone meanwhile
        }
        int made = 0;
        sound = S_ISDIR(info.st_mode)
                    ? SCA_CheckOwnFolder(path.c_str(), SCA_Links::Refuse, owners, fault)
                    : SCA_CheckOwnFile(path.c_str(), owners, fault, &made);
        if (!sound) {
            break;
        }
        if (made != 0 && tightened != nullptr) {
            tightened->push_back(path);
        }
    }
    ::closedir(dir);
    return sound;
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
