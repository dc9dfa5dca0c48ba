// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Files and folders. Error out-parameters receive errno values; every operation answers
// nonzero on success.
//
// A file that has another name (a hard link, as a copy of the folder by `cp -al` leaves) is
// never written through: SCA_AppendFileSynced and SCA_ReserveRoom give its name a new file
// instead, holding what the write makes, renamed over it, and report so at level 4; the other
// name keeps the file as it was. SCA_WriteFileIntoReserve, whose point is to need no new room,
// refuses such a reserve. What no call can promise: a name made between an operation's look at
// the names and its write in place shares that one write (SCA_AppendFileSynced reports it when
// it sees it), and nothing after it.
// Replacing operations rename a new file over the name, which leaves other names alone.

int SCA_IsFileExists(const char* path); // a regular file (or a link to one)
// Nothing is at path (its lstat answers ENOENT). Anything else is there, even when it cannot be
// reached or read: a file in a folder that may not be searched, a folder, a link, a pipe.
int SCA_IsFileMissing(const char* path);

// Error codes of the files that the programs keep (beside errno values): what stands at the
// path is a symbolic link, or neither a regular file nor a folder (a pipe, a device, a socket).
// A folder gives EISDIR.
inline constexpr uint32_t SCA_FILE_ERROR_LINK = 100020;
inline constexpr uint32_t SCA_FILE_ERROR_NOT_REGULAR = 100021;
// A file that has another name (a hard link), which is not written through.
inline constexpr uint32_t SCA_FILE_ERROR_HARD_LINK = 100022;

// Whether a link at the last step of a path is followed. The programs' own files never are, so
// that a link put in their place cannot make them read or write a file elsewhere; a file the
// user picked may be one.
enum class SCA_Links { Refuse, Follow };

// Opens the regular file at path with flags (O_RDONLY, O_WRONLY, O_CREAT, O_APPEND ...; made
// with mode 0600) in a way that never waits: a pipe or a device is refused without waiting for
// a peer (SCA_FILE_ERROR_NOT_REGULAR, EISDIR for a folder, SCA_FILE_ERROR_LINK for a link
// unless links are followed). The descriptor, or -1 with the code in error.
int SCA_OpenRegularFile(const char* path, int flags, SCA_Links links, uint32_t* error);
int SCA_IsPathExists(const char* path); // a folder
// Creates the folder and every missing parent (mode 0700); an existing folder succeeds.
int SCA_CreateDirectory(const char* path, uint32_t* error);
int SCA_DeleteFile(const char* path, uint32_t* error);

// Replaces the file at path with size bytes of data so that after a crash the path holds either
// the old content or the new one, never a mix: the data goes to a temporary file in the same
// folder, which is synced, renamed over path, and then the folder is synced. The new file has
// mode 0600. Temporary files that earlier writers of path left when they were killed before
// their rename are removed; those of writers still at work are not. It does not guarantee that the
// rename itself survives a crash of the disk's own cache when the file system ignores syncs.
int SCA_WriteFileAtomic(const char* path, const void* data, size_t size, uint32_t* error);

// Test hook: while code is not 0, every SCA_WriteFileAtomic of the process fails with that errno
// (ENOSPC stands for a full disk) and changes nothing on disk. Writes into room reserved before
// (SCA_ReserveRoom, SCA_WriteFileIntoReserve) fail only where they would need more, as on a full
// disk.
void SCA_SetWriteFailure(uint32_t code);

// Room kept on the disk for a write that must succeed when the disk is full: the file at path
// (made with mode 0600 when missing) is given size bytes that the file system allocates now, so
// that writing them later needs no free room. A file that cannot be given them all is removed,
// so that no part of the room is taken for nothing (EOPNOTSUPP where the file system allocates
// none for it). The reserve's content means nothing.
int SCA_ReserveRoom(const char* path, uint64_t size, uint32_t* error);
// The room the reserve at path holds: its size, or the bytes the disk has allocated to it where
// those are fewer; 0 for a missing file, a link, or a file with another name.
uint64_t SCA_GetReservedRoom(const char* path);
// Replaces the file at path with size bytes of data as SCA_WriteFileAtomic does, with the reserve
// (a file in path's folder that SCA_ReserveRoom made, with no other name: else
// SCA_FILE_ERROR_HARD_LINK) as the temporary file: data that fits the
// reserved room needs no free room on the disk. On success the reserve is the file at path, and
// what it held beyond size bytes is given back; on failure it stays where it was, a reserve still
// (SCA_ReserveRoom makes up any room it lost).
// Writes into blocks that are allocated already still take a little room for the file system's
// own records on some file systems, which keep a share of the disk for this; it is the best
// there is.
int SCA_WriteFileIntoReserve(const char* reserve, const char* path, const void* data, size_t size,
                             uint32_t* error);

// Removes the temporary files that writers of any file in folder left when they were killed
// before their rename; those of writers still at work are kept. For folders whose files are
// written once and never again, whose leftovers no later write of the same file would remove.
void SCA_RemoveAbandonedTemporaries(const char* folder);

// Appends size bytes of data to the regular file at path (made with mode 0600 when missing; a
// link or anything else at path is refused as by SCA_OpenRegularFile) and syncs
// them. A write that fails part-way cuts the file back to its former size, so the file never
// ends in a part of the data. A file that was made is synced into its folder too. Fails like
// SCA_WriteFileAtomic under its test hook.
int SCA_AppendFileSynced(const char* path, const void* data, size_t size, uint32_t* error);

// Leaves the regular file at path (never a link) empty, synced: one that holds anything is
// replaced by a new empty file, never cut in place, so that another name of it keeps all it
// held, however late that name was made. A missing file stays missing.
int SCA_EmptyFileSynced(const char* path, uint32_t* error);

// Reads a whole regular file into out (replacing its content), opened as SCA_OpenRegularFile
// does. A file larger than maxSize is refused with EFBIG before any of it is read.
int SCA_ReadFile(const char* path, std::string* out, size_t maxSize, uint32_t* error,
                 SCA_Links links = SCA_Links::Refuse);

// Test hook: while code is not 0, SCA_ReadFile of path (as it is given) fails with that errno
// (EIO stands for a failing disk) and reads nothing. One path at a time: a new call replaces
// the last; code 0 ends it.
void SCA_SetReadFailure(const char* path, uint32_t code);
