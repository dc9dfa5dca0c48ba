// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libmor/SCA_FileSystem.h"

// A program's own folder and the files in it belong to the program's user alone: whoever else
// may write them can make the program read a configuration of their own. Error codes (beside
// errno values and those of SCA_FileSystem.h): another user owns what stands at the path, or its
// group or other users may write it.
inline constexpr uint32_t SCA_FILE_ERROR_OTHER_OWNER = 100023;
inline constexpr uint32_t SCA_FILE_ERROR_OTHERS_WRITE = 100024;

// Who owns the program's folder and files: the process's effective user alone. Files another
// user made (root by `sudo`, say) may be unreadable to it, and it cannot write them in place.
struct tagSCA_OWNERS {
    uint32_t User;
};
tagSCA_OWNERS SCA_GetOwners();

// What a check found wrong: the path, the code, and the command that mends it.
struct tagSCA_OWN_FAULT {
    std::string Path;
    uint32_t Code = 0;
    std::string Mend;
};

// Checks the folder at path: owners own it and neither its group nor others may write it. A
// link at path is followed when links is Follow (a folder the administrator named may be one,
// and a folder every user shares, such as /tmp, is not to be changed but to hold a folder of the
// program's own); else it is refused with SCA_FILE_ERROR_LINK. Something that is not a folder
// gives ENOTDIR. A folder that is missing or cannot be reached passes: whoever uses it says why
// it cannot. 0 with the fault.
int SCA_CheckOwnFolder(const char* path, SCA_Links links, const tagSCA_OWNERS& owners,
                       tagSCA_OWN_FAULT* fault);

// Checks base as SCA_CheckOwnFolder with links followed, and every folder from there down to
// folder (base itself or a folder below it, as SCA_ResolveFolderBelow gives it) with links
// refused, so that no step leads out of base. Missing steps pass. 0 with the first fault
// appended to faults: what lies below it is not reached.
int SCA_CheckOwnFolderPath(const char* base, const char* folder, const tagSCA_OWNERS& owners,
                           std::vector<tagSCA_OWN_FAULT>* faults);

// Checks the regular file at path as SCA_CheckOwnFolder does. A file of the process's user that
// its group or others may read, and that has no other name, is made 0600 and *tightened (may be
// null) is set to 1. A missing
// path, a link or anything but a regular file passes: the program refuses those when it opens them.
int SCA_CheckOwnFile(const char* path, const tagSCA_OWNERS& owners, tagSCA_OWN_FAULT* fault,
                     int* tightened);

// Checks folder as SCA_CheckOwnFolder does with links followed, then every file and folder in
// it (one level, links not followed): regular files as SCA_CheckOwnFile does, folders as
// SCA_CheckOwnFolder. Every fault is appended to faults, so that one start names them all; the
// files of a folder every user shares are not looked at. The paths of the files made 0600 go to
// tightened (may be null). 0 when a fault was found.
int SCA_CheckOwnFolderFiles(const char* folder, const tagSCA_OWNERS& owners,
                            std::vector<tagSCA_OWN_FAULT>* faults,
                            std::vector<std::string>* tightened);

// One command that mends the owners and modes of every file and folder below folder (chown -R,
// chmod -R go-w), as far as faults found by the checks above call for them; empty when none
// does, or when folder is shared by every user.
std::string SCA_GetOwnFolderMend(const char* folder, const tagSCA_OWNERS& owners,
                                 const std::vector<tagSCA_OWN_FAULT>& faults);

// Moves what stands at path (a link itself, never what it names) aside, never over anything:
// to path + suffix, or to path + suffix + ".1", ".2", ... when earlier ones are there. The new
// path goes to movedTo. 0 with the errno value (EEXIST when maxCopies earlier ones are there).
int SCA_MoveAside(const char* path, const char* suffix, uint32_t maxCopies, std::string* movedTo,
                  uint32_t* error);
// The first of those names where nothing stands, for a copy kept beside path. 0 (EEXIST in
// error) when maxCopies earlier ones are there.
int SCA_FreeAsideName(const char* path, const char* suffix, uint32_t maxCopies, std::string* name,
                      uint32_t* error);
