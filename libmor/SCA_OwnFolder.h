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

// What a check of a program's folder found: every fault (a path once for each of its codes, so
// that one start names them all), the files it made 0600, and one command that mends every
// fault, given on the folder the name leads to where it is a link (a recursive chown changes a
// link named on its line, not its folder); empty where none can (a folder every user shares,
// or no folder at all). That command would take from their users the folders of other users
// in Taken (not the folder's owner's, nor root's), which may be theirs to keep: those are to be
// moved out first.
struct tagSCA_OWN_CHECK {
    std::vector<tagSCA_OWN_FAULT> Faults;
    std::vector<std::string> Tightened;
    std::string WholeMend;
    std::vector<std::string> Taken;
};

// Checks that owners own folder and every file and folder the program keeps in it, and that
// neither their group nor others may write them:
// - folder itself, a link followed (a folder the administrator named may be one; a link whose
//   target is missing gives ENOENT, something that is not a folder ENOTDIR, and a folder every
//   user shares, such as /tmp, is not to be changed but to hold a folder of the program's own);
// - for each of below (folder itself or a folder below it, as SCA_ResolveFolderBelow gives it),
//   every step from folder down to it, links refused (SCA_FILE_ERROR_LINK), so that no step
//   leads out of folder;
// - every file and folder in folder and in each of below (one level, links not followed). A
//   regular file of the process's user that its group or others may read, and that has no other
//   name, is made 0600. A folder of another user whose entries cannot be read is mended whole.
// A missing folder passes, as does one that cannot be reached: whoever uses it says why. 1 when
// nothing is at fault.
int SCA_CheckOwnFolders(const char* folder, const std::vector<std::string>& below,
                        const tagSCA_OWNERS& owners, tagSCA_OWN_CHECK* check);

// The path as one word of a shell command, as the mends above give it.
std::string SCA_ShellWord(const std::string& path);

// Moves what stands at path (a link itself, never what it names) aside, never over anything:
// to path + suffix, or to path + suffix + ".1", ".2", ... when earlier ones are there. The new
// path goes to movedTo. 0 with the errno value (EEXIST when maxCopies earlier ones are there).
int SCA_MoveAside(const char* path, const char* suffix, uint32_t maxCopies, std::string* movedTo,
                  uint32_t* error);
// The first of those names where nothing stands, for a copy kept beside path. 0 (EEXIST in
// error) when maxCopies earlier ones are there.
int SCA_FreeAsideName(const char* path, const char* suffix, uint32_t maxCopies, std::string* name,
                      uint32_t* error);
