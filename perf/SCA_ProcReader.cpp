// SPDX-License-Identifier: MIT
#include "perf/SCA_ProcReader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <pwd.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

#include "libmor/SCA_String.h"
#include "libmor/SCA_Time.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_ExeModuleList.h"
#include "model/SCA_TezRecordFields.h"
#include "perf/SCA_PerfFileReader.h"

namespace {

// Room for the user database entry of one user.
constexpr size_t kPasswdBuffer = 4096;
// Path buffers are this size, and readlinkat is given one byte less so a terminating NUL always
// fits.
constexpr size_t kPathSize = 4096;
// Enough for the ten decimal digits of any uint32_t plus the NUL that OpenProcess writes after
// them.
constexpr size_t kPidNameSize = 16;
// Linux appends this to the target of a process's exe link once its executable has been unlinked;
// ResolveName strips it before comparing names.
constexpr char kDeletedSuffix[] = " (deleted)";
// ToAbsTime divides tv_nsec by this, so one abs-time unit is this many nanoseconds.
constexpr uint64_t kNsPerAbsUnit = 100;
// statm: size resident shared text lib data dirty, in pages.
constexpr uint32_t kStatmResident = 1;

// Closes a descriptor at the end of a scope.
class FdGuard {
public:
    // Takes ownership of fd; a negative value means there is nothing to close, which lets callers
    // wrap a failed open directly.
    explicit FdGuard(int fd) : m_Fd(fd) {}
    ~FdGuard() {
        if (m_Fd >= 0) {
            close(m_Fd);
        }
    }
    // Copying is deleted so that each descriptor is closed exactly once.
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return m_Fd; }

private:
    int m_Fd;
};

// True only for a non-empty all-digit name that fits in uint32_t, so entries such as "self" or
// "sys" are skipped. The bound is checked before each digit, so the uint64_t value cannot wrap:
// "4294967296" runs to the end and fails the final check.
bool IsPidName(const char* name, uint32_t* pid) {
    uint64_t value = 0;
    if (*name == '\0') {
        return false;
    }
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || value > UINT32_MAX) {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(*c - '0');
    }
    *pid = static_cast<uint32_t>(value);
    return value <= UINT32_MAX;
}

// Whether the entry name of a process's fd folder is one of the descriptors held, and still
// the very file it names (a number alone could be a fixture's file or a descriptor reused).
bool IsHeld(int fdFolder, const char* name, std::span<const int> held) {
    // The whole name must parse as a number that is in held; a negative entry such as an unused
    // m_PassRootFd of -1 never matches.
    int number = -1;
    const char* end = name + std::strlen(name);
    if (std::from_chars(name, end, number).ptr != end ||
        std::find(held.begin(), held.end(), number) == held.end() || number < 0) {
        return false;
    }
    struct stat target {};
    struct stat mine {};
    // Same device and inode means the entry is still the descriptor this reader opened, not a
    // reused number pointing elsewhere.
    return fstatat(fdFolder, name, &target, 0) == 0 && fstat(number, &mine) == 0 &&
           target.st_dev == mine.st_dev && target.st_ino == mine.st_ino;
}

// "/usr/bin/foo" gives "foo"; a path with no slash is returned whole.
const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Takes candidate as the name when it begins with the cut name the kernel gave.
bool TakeLongName(const char* candidate, std::string* name) {
    // The candidate must start with the cut name and be strictly longer. For example, stat name
    // "averylongprocna" (15 bytes) is replaced by "averylongprocname", but an equal or unrelated
    // candidate leaves it alone.
    if (std::strncmp(candidate, name->c_str(), name->size()) != 0 ||
        std::strlen(candidate) <= name->size()) {
        return false;
    }
    *name = candidate;
    return true;
}

// Maps the state letter of the stat file to display text; 'T' and 't' are both shown as stopped.
const char* StateText(char state) {
    switch (state) {
    case 'R':
        return "Running";
    case 'S':
        return "Sleeping";
    case 'D':
        return "Waiting for disk";
    case 'Z':
        return "Zombie";
    case 'T':
    case 't':
        return "Stopped";
    case 'I':
        return "Idle";
    default:
        return "Unknown";
    }
}

// Seconds are scaled by SCA_ABS_TIME_SECOND and nanoseconds are divided down to the same unit,
// then summed.
uint64_t ToAbsTime(const timespec& time) {
    return static_cast<uint64_t>(time.tv_sec) * SCA_ABS_TIME_SECOND +
           static_cast<uint64_t>(time.tv_nsec) / kNsPerAbsUnit;
}

} // namespace

SCA_ProcReader::SCA_ProcReader(const char* root) {
    SetRoot(root);
}

// A null root falls back to "/proc". The cached boot time is dropped because a different root may
// hold a different stat file.
void SCA_ProcReader::SetRoot(const char* root) {
    m_Root = root != nullptr ? root : "/proc";
    m_BootRead = false;
}

// Returns 0 with an empty list when the root cannot be opened, and 1 otherwise. Pids come in
// readdir order, unsorted.
int SCA_ProcReader::ListPids(std::vector<uint32_t>* pids) {
    pids->clear();
    DIR* dir = opendir(m_Root.c_str());
    if (dir == nullptr) {
        return 0;
    }
    uint32_t pid = 0;
    while (const dirent* entry = readdir(dir)) {
        if (IsPidName(entry->d_name, &pid)) {
            pids->push_back(pid);
        }
    }
    closedir(dir);
    return 1;
}

// The outermost Pass opens the root once so that OpenProcess and ReadMachineStat can work relative
// to it. Nested passes clear m_Reader so only the outer one closes it. If the open fails,
// m_PassRootFd stays -1 and calls fall back to full paths.
SCA_ProcReader::Pass::Pass(SCA_ProcReader* reader) : m_Reader(reader) {
    if (m_Reader->m_PassRootFd < 0) {
        m_Reader->m_PassRootFd = open(m_Reader->m_Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        m_Reader = nullptr; // an outer pass holds it
    }
}

SCA_ProcReader::Pass::~Pass() {
    if (m_Reader != nullptr && m_Reader->m_PassRootFd >= 0) {
        close(m_Reader->m_PassRootFd);
        m_Reader->m_PassRootFd = -1;
    }
}

// Returns a directory descriptor the caller must close, or -1; with a pass it avoids building and
// resolving the full root path each time.
int SCA_ProcReader::OpenProcess(uint32_t pid) {
    if (m_PassRootFd >= 0) {
        char name[kPidNameSize];
        // The end pointer leaves one byte for the NUL written next; ten digits always fit in the
        // space.
        const auto end = std::to_chars(name, name + sizeof(name) - 1, pid).ptr;
        *end = '\0';
        return openat(m_PassRootFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    char path[kPathSize];
    std::snprintf(path, sizeof(path), "%s/%u", m_Root.c_str(), pid);
    return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Each call replaces m_Buffer and m_Length, so callers parse Text() before the next ReadAt.
int SCA_ProcReader::ReadAt(int dirFd, const char* name) {
    return SCA_PerfFileReader::ReadFileInto(dirFd, name, &m_Buffer, &m_Length) ? 1 : 0;
}

std::optional<tagSCA_PROC_STAT> SCA_ProcReader::ReadMachineStat() {
    // When a pass is active the guard wraps -1, so the shared pass descriptor is never closed
    // here.
    const FdGuard root(
        m_PassRootFd >= 0 ? -1 : open(m_Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int rootFd = m_PassRootFd >= 0 ? m_PassRootFd : root.Get();
    if (rootFd < 0 || !ReadAt(rootFd, "stat")) {
        return std::nullopt;
    }
    return SCA_ProcParser::ParseStat(Text());
}

std::optional<tagSCA_PID_STAT> SCA_ProcReader::ReadStatAt(int dirFd) {
    return ReadAt(dirFd, "stat") ? SCA_ProcParser::ParsePidStat(Text()) : std::nullopt;
}

std::optional<tagSCA_PID_IO> SCA_ProcReader::ReadIoAt(int dirFd) {
    return ReadAt(dirFd, "io") ? SCA_ProcParser::ParsePidIo(Text()) : std::nullopt;
}

std::optional<uint64_t> SCA_ProcReader::ReadResidentAt(int dirFd) {
    return ReadAt(dirFd, "statm") ? SCA_ProcParser::ParseNthNumber(Text(), kStatmResident)
                                  : std::nullopt;
}

// Entries starting with '.' are skipped. Returns nullopt rather than 0 when the fd folder cannot
// be opened or listed.
std::optional<uint32_t> SCA_ProcReader::CountHandlesAt(uint32_t pid, int dirFd) const {
    const int fd = openat(dirFd, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt; // another user's process: unknown, not 0
    }
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return std::nullopt;
    }
    // Counting our own process's descriptors, those this reading holds are among them: they
    // are the reader's, not the process's.
    const bool own = pid == static_cast<uint32_t>(getpid());
    // The dirFd, the fd folder itself and the pass root appear in our own fd list only because of
    // this reading.
    const int held[] = {dirFd, fd, m_PassRootFd};
    uint32_t count = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.' && !(own && IsHeld(fd, entry->d_name, held))) {
            ++count;
        }
    }
    closedir(dir);
    return count;
}

// The owner uid of the process's /proc directory, taken from fstat on the open descriptor.
std::optional<uint32_t> SCA_ProcReader::ReadOwner(int dirFd) {
    struct stat info {};
    if (fstat(dirFd, &info) != 0) {
        return std::nullopt;
    }
    return info.st_uid;
}

// Each of these single-field helpers opens and closes the process directory on its own.
std::optional<tagSCA_PID_STAT> SCA_ProcReader::ReadStat(uint32_t pid) {
    const FdGuard dir(OpenProcess(pid));
    return dir.Get() >= 0 ? ReadStatAt(dir.Get()) : std::nullopt;
}

std::optional<tagSCA_PID_IO> SCA_ProcReader::ReadIo(uint32_t pid) {
    const FdGuard dir(OpenProcess(pid));
    return dir.Get() >= 0 ? ReadIoAt(dir.Get()) : std::nullopt;
}

std::optional<uint64_t> SCA_ProcReader::ReadResident(uint32_t pid) {
    const FdGuard dir(OpenProcess(pid));
    return dir.Get() >= 0 ? ReadResidentAt(dir.Get()) : std::nullopt;
}

std::optional<uint32_t> SCA_ProcReader::CountHandles(uint32_t pid) {
    const FdGuard dir(OpenProcess(pid));
    return dir.Get() >= 0 ? CountHandlesAt(pid, dir.Get()) : std::nullopt;
}

// Returns 1 only when the task is a zombie, dead or exiting and at most one thread remains.
int SCA_ProcReader::HasEnded(const tagSCA_PID_STAT& stat) {
    // A thread group whose leader alone exited still runs its other threads, and counts them.
    const bool exited =
        stat.State == 'Z' || stat.State == 'X' || (stat.Flags & SCA_PROC_FLAG_EXITING) != 0;
    return exited && stat.Threads <= 1 ? 1 : 0;
}

// Returns 0 for unreadable tasks, kernel threads, ended processes, or a failed statm read; sample
// may then hold a partial ResidentPages. On 1, Io, Handles and Uid may each still be nullopt, and
// Stat.Pid is set from the argument.
int SCA_ProcReader::ReadSample(uint32_t pid, tagSCA_PROC_SAMPLE* sample) {
    const FdGuard dir(OpenProcess(pid));
    auto stat = dir.Get() >= 0 ? ReadStatAt(dir.Get()) : std::nullopt;
    if (!stat || (stat->Flags & SCA_PROC_FLAG_KERNEL_THREAD) != 0 || HasEnded(*stat)) {
        return 0;
    }
    // statm is open to every reader: when it cannot be read, the process has gone since.
    sample->ResidentPages = ReadResidentAt(dir.Get());
    if (!sample->ResidentPages) {
        return 0;
    }
    sample->Stat = std::move(*stat);
    sample->Stat.Pid = pid;
    sample->Io = ReadIoAt(dir.Get());
    sample->Handles = CountHandlesAt(pid, dir.Get());
    sample->Uid = ReadOwner(dir.Get());
    return 1;
}

// Only names that reach SCA_PROC_COMM_MAX bytes can have been cut, so shorter ones are never
// looked up.
void SCA_ProcReader::CompleteName(uint32_t pid, tagSCA_PROC_SAMPLE* sample) {
    if (sample->Stat.Name.size() < SCA_PROC_COMM_MAX) {
        return;
    }
    const FdGuard dir(OpenProcess(pid));
    if (dir.Get() >= 0) {
        ResolveName(dir.Get(), &sample->Stat.Name);
    }
}

// Tries the basename of the exe target first, for example "/opt/x/longdaemonname (deleted)" giving
// "longdaemonname". If that does not extend the cut name, it tries the first cmdline argument. The
// name is left unchanged when neither fits.
void SCA_ProcReader::ResolveName(int dirFd, std::string* name) {
    char path[kPathSize];
    const ssize_t length = readlinkat(dirFd, "exe", path, sizeof(path) - 1);
    if (length > 0) {
        path[length] = '\0';
        const size_t suffix = sizeof(kDeletedSuffix) - 1;
        const size_t size = static_cast<size_t>(length);
        if (size > suffix && std::strcmp(path + size - suffix, kDeletedSuffix) == 0) {
            path[size - suffix] = '\0';
        }
        if (TakeLongName(BaseName(path), name)) {
            return;
        }
    }
    // Scripts run by an interpreter: the first word of the command line names them.
    if (ReadAt(dirFd, "cmdline") && m_Length != 0) {
        // c_str stops at the first NUL, so only argv[0] is examined.
        TakeLongName(BaseName(m_Buffer.c_str()), name); // the first argument ends at its NUL
    }
}

// Both found names and the decimal fallback are cached, so a failed lookup is not retried. Entries
// are never erased or modified here, so the returned pointer stays usable while the reader lives.
const char* SCA_ProcReader::GetUserName(uint32_t uid) {
    auto found = m_UserNames.find(uid);
    if (found != m_UserNames.end()) {
        return found->second.c_str();
    }
    passwd entry{};
    passwd* result = nullptr;
    char buffer[kPasswdBuffer];
    std::string name;
    if (getpwuid_r(uid, &entry, buffer, sizeof(buffer), &result) == 0 && result != nullptr) {
        name = result->pw_name;
    } else {
        name = std::to_string(uid);
    }
    return m_UserNames.emplace(uid, std::move(name)).first->second.c_str();
}

// Computed once per root; a missing or unreadable boot time is cached as 0, which LoadInfo treats
// as unknown.
uint64_t SCA_ProcReader::GetBootSeconds() {
    if (!m_BootRead) {
        const auto stat = ReadMachineStat();
        m_BootSeconds = stat && stat->BootTime ? *stat->BootTime : 0;
        m_BootRead = true;
    }
    return m_BootSeconds;
}

// An unreadable cmdline returns 1 and adds no field. "ls\0-l\0" becomes "ls -l", and an empty
// cmdline gives an empty field.
int SCA_ProcReader::AddCommandLine(int dirFd, SCA_ConfigObj* info) {
    if (!ReadAt(dirFd, "cmdline")) {
        return 1;
    }
    // Arguments are separated by NULs; the last one ends with one.
    std::string line(Text());
    while (!line.empty() && line.back() == '\0') {
        line.pop_back();
    }
    for (char& c : line) {
        c = c == '\0' ? ' ' : c;
    }
    return SCA_AddTextField(info, "Command Line", line.c_str());
}

// An unreadable exe link, as for another user's process, returns 1 and adds no field.
int SCA_ProcReader::AddExecutable(int dirFd, SCA_ConfigObj* info) {
    char path[kPathSize];
    const ssize_t length = readlinkat(dirFd, "exe", path, sizeof(path) - 1);
    if (length <= 0) {
        return 1;
    }
    path[length] = '\0';
    return SCA_AddTextField(info, "Executable Path", path);
}

// The start-ticks match confirms the pid still belongs to the same process and has not been
// reused; otherwise it returns 0 and adds nothing.
int SCA_ProcReader::LoadInfo(uint32_t pid, uint64_t startTicks, uint32_t ticksPerSecond,
                             SCA_ConfigObj* info) {
    const FdGuard dir(OpenProcess(pid));
    const auto stat = dir.Get() >= 0 ? ReadStatAt(dir.Get()) : std::nullopt;
    if (!stat || stat->StartTicks != startTicks) {
        return 0;
    }
    const auto owner = ReadOwner(dir.Get());
    char text[256];
    // The && chain stops at the first failed add, so later fields are skipped once ok is 0.
    int ok = AddCommandLine(dir.Get(), info) && AddExecutable(dir.Get(), info);
    if (owner) {
        ok = ok && SCA_AddTextField(info, "User", GetUserName(*owner));
    }
    const uint64_t boot = GetBootSeconds();
    if (boot != 0 && ticksPerSecond != 0) {
        // Whole seconds only: boot 1000, startTicks 250 and 100 ticks per second give 1002
        // seconds, and the half second is dropped.
        const uint64_t start = (boot + startTicks / ticksPerSecond) * SCA_ABS_TIME_SECOND;
        SCA_FormatAbsTime(start, text, sizeof(text));
        ok = ok && SCA_AddTextField(info, "Process Started", text);
    }
    // For example "S (Sleeping)".
    std::snprintf(text, sizeof(text), "%c (%s)", stat->State, StateText(stat->State));
    return ok && info->AddField("Priority", static_cast<int>(stat->Priority)) &&
           info->AddField("Nice", static_cast<int>(stat->Nice)) &&
           SCA_AddTextField(info, "State", text);
}

// Modules get ids from 1 in the order of first appearance in maps. On failure *error holds errno
// or ENOMEM, and modules already added stay in the list.
int SCA_ProcReader::ReadModules(uint32_t pid, SCA_ExeModuleList* modules, uint32_t* error) {
    const FdGuard dir(OpenProcess(pid));
    if (dir.Get() < 0 || !ReadAt(dir.Get(), "maps")) {
        *error = static_cast<uint32_t>(errno);
        return 0;
    }
    uint32_t id = 1;
    for (const std::string& file : SCA_ProcParser::ParseMapsPaths(Text())) {
        auto* module = new (std::nothrow) SCA_ExeModule();
        if (module == nullptr) {
            *error = ENOMEM;
            return 0;
        }
        module->SetId(id++);
        module->SetFileName(file.c_str());
        struct stat info {};
        // A file that cannot be stat'ed is still listed, just without size or dates.
        if (stat(file.c_str(), &info) == 0) {
            module->SetFileSize(static_cast<uint64_t>(info.st_size));
            module->SetModificationDate(ToAbsTime(info.st_mtim));
            module->SetCreationDate(ToAbsTime(info.st_ctim));
        }
        // A module the list refuses is destroyed here.
        if (!modules->AddModule(module)) {
            module->Destroy();
            *error = ENOMEM;
            return 0;
        }
    }
    return 1;
}
