// SPDX-License-Identifier: MIT
#include "perf/SCA_PerfSnapshot.h"

#include <algorithm>
#include <sys/statvfs.h>

#include "perf/SCA_PerfFileReader.h"
#include "perf/SCA_PerfPrinters.h"

namespace {

// File systems without storage of their own: they have no space or activity worth a counter.
constexpr const char* kPseudoFileSystems[] = {
    "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2",         "configfs",
    "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl",         "hugetlbfs",
    "mqueue",     "nsfs",        "proc",     "pstore",   "ramfs",           "rpc_pipefs",
    "securityfs", "sysfs",       "tmpfs",    "tracefs",  "fuse.gvfsd-fuse", "fuse.portal"};

// Block devices that are no disk: loop devices over files, and RAM disks (brd's ram, zram).
constexpr const char* kNotDiskPrefixes[] = {"loop", "ram", "zram"};

// Prefix test: rfind with position 0 only matches at the start, so "loop3" and "zram0" are dropped
// while "sda" and "nvme0n1" are kept. Any name beginning with "ram" is dropped, not only ram0,
// ram1 and so on.
bool IsPhysicalDisk(const std::string& name) {
    for (const char* prefix : kNotDiskPrefixes) {
        if (name.rfind(prefix, 0) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// Exact, case-sensitive match against the list, so "fuse.portal" counts as pseudo while another
// FUSE type such as "fuse.sshfs" does not.
bool SCA_PerfSnapshot::IsPseudoFileSystem(const std::string& fsType) {
    for (const char* pseudo : kPseudoFileSystems) {
        if (fsType == pseudo) {
            return true;
        }
    }
    return false;
}

// Takes the same lock as Get and GetKeyed, so a fill already running finishes and keeps its value.
// Only slots and keys not yet asked for stay empty afterwards.
void SCA_PerfSnapshot::Seal() {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Sealed = true;
}

// The callers are the fill functions, which run inside Get or GetKeyed with m_Lock held, so the
// shared m_Buffer is never filled by two threads at once. The returned optional holds a copy, so
// the next Read that reuses the buffer leaves earlier text unchanged.
std::optional<std::string> SCA_PerfSnapshot::Read(const std::string& path) {
    if (!SCA_PerfFileReader::ReadFile(path, &m_Buffer)) {
        return std::nullopt;
    }
    return m_Buffer;
}

// Done is set before fill runs, so a failed read, or a parse without the aggregate cpu line, is
// cached as null too. Later calls in this snapshot return null without reading /proc/stat again.
const tagSCA_PROC_STAT* SCA_PerfSnapshot::GetStat() {
    return Get(m_Stat, [this]() -> std::optional<tagSCA_PROC_STAT> {
        auto text = Read(Proc("stat"));
        return text ? SCA_ProcParser::ParseStat(*text) : std::nullopt;
    });
}

// ParseKeyValues cannot fail, so once the file is read the slot holds a list, possibly empty.
// Values marked kB arrive already in bytes.
const tagSCA_KEY_VALUES* SCA_PerfSnapshot::GetMemInfo() {
    return Get(m_MemInfo, [this]() -> std::optional<tagSCA_KEY_VALUES> {
        auto text = Read(Proc("meminfo"));
        return text ? std::optional(SCA_ProcParser::ParseKeyValues(*text)) : std::nullopt;
    });
}

const tagSCA_KEY_VALUES* SCA_PerfSnapshot::GetVmStat() {
    return Get(m_VmStat, [this]() -> std::optional<tagSCA_KEY_VALUES> {
        auto text = Read(Proc("vmstat"));
        return text ? std::optional(SCA_ProcParser::ParseKeyValues(*text)) : std::nullopt;
    });
}

// /proc/net/snmp pairs a header line with a value line for each protocol, hence ParseSnmp and keys
// such as "Tcp.ActiveOpens". snmp6 below has one name and value per line and uses the plain
// key/value parser.
const tagSCA_KEY_VALUES* SCA_PerfSnapshot::GetSnmp() {
    return Get(m_Snmp, [this]() -> std::optional<tagSCA_KEY_VALUES> {
        auto text = Read(Proc("net/snmp"));
        return text ? std::optional(SCA_ProcParser::ParseSnmp(*text)) : std::nullopt;
    });
}

const tagSCA_KEY_VALUES* SCA_PerfSnapshot::GetSnmp6() {
    return Get(m_Snmp6, [this]() -> std::optional<tagSCA_KEY_VALUES> {
        auto text = Read(Proc("net/snmp6"));
        return text ? std::optional(SCA_ProcParser::ParseKeyValues(*text)) : std::nullopt;
    });
}

const std::vector<tagSCA_DISK_STAT>* SCA_PerfSnapshot::GetDiskStats() {
    return Get(m_DiskStats, [this]() -> std::optional<std::vector<tagSCA_DISK_STAT>> {
        auto text = Read(Proc("diskstats"));
        return text ? std::optional(SCA_ProcParser::ParseDiskStats(*text)) : std::nullopt;
    });
}

const std::vector<tagSCA_NET_DEV>* SCA_PerfSnapshot::GetNetDev() {
    return Get(m_NetDev, [this]() -> std::optional<std::vector<tagSCA_NET_DEV>> {
        auto text = Read(Proc("net/dev"));
        return text ? std::optional(SCA_ProcParser::ParseNetDev(*text)) : std::nullopt;
    });
}

// Mount points are compared after unescaping, and only against entries already kept, so for each
// point the first non-pseudo entry in mountinfo order wins. Example: tmpfs then ext4 on /tmp gives
// the ext4 entry, because the tmpfs one is skipped as pseudo and never recorded.
const std::vector<tagSCA_MOUNT_SPACE>* SCA_PerfSnapshot::GetMounts() {
    return Get(m_Mounts, [this]() -> std::optional<std::vector<tagSCA_MOUNT_SPACE>> {
        auto text = Read(Proc("self/mountinfo"));
        if (!text) {
            return std::nullopt;
        }
        std::vector<tagSCA_MOUNT_SPACE> mounts;
        for (tagSCA_MOUNT& mount : SCA_ProcParser::ParseMountInfo(*text)) {
            bool seen = false;
            for (const tagSCA_MOUNT_SPACE& other : mounts) {
                seen = seen || other.Mount.MountPoint == mount.MountPoint;
            }
            if (seen || IsPseudoFileSystem(mount.FsType)) {
                continue; // a later mount over the same point hides the earlier one
            }
            tagSCA_MOUNT_SPACE entry;
            struct statvfs space {};
            // f_frsize is the unit that f_blocks, f_bfree and f_bavail are counted in, so bytes
            // are Blocks * BlockSize. When statvfs fails, the mount is still listed, with HasSpace
            // false and zero counts.
            if (statvfs(mount.MountPoint.c_str(), &space) == 0) {
                entry.HasSpace = true;
                entry.BlockSize = space.f_frsize;
                entry.Blocks = space.f_blocks;
                entry.FreeBlocks = space.f_bfree;
                entry.AvailableBlocks = space.f_bavail;
            }
            entry.Mount = std::move(mount);
            mounts.push_back(std::move(entry));
        }
        return mounts;
    });
}

// The fill always returns a vector, so this pointer is null only when the snapshot was sealed
// before the first call. Disks keep the order ListFolder gives.
const std::vector<std::string>* SCA_PerfSnapshot::GetPhysicalDisks() {
    return Get(m_PhysicalDisks, [this]() -> std::optional<std::vector<std::string>> {
        std::vector<std::string> disks;
        for (std::string& name : SCA_PerfFileReader::ListFolder(m_Roots.Sys + "/block")) {
            if (IsPhysicalDisk(name)) {
                disks.push_back(std::move(name));
            }
        }
        return disks;
    });
}

// If the process folder cannot be listed, the whole list is null; a process whose stat cannot be
// read is only left out. Sorting by Pid makes the order independent of the folder listing.
const std::vector<tagSCA_PID_STAT>* SCA_PerfSnapshot::GetProcesses() {
    return Get(m_Processes, [this]() -> std::optional<std::vector<tagSCA_PID_STAT>> {
        std::vector<uint32_t> pids;
        if (!m_ProcReader.ListPids(&pids)) {
            return std::nullopt;
        }
        std::vector<tagSCA_PID_STAT> processes;
        for (const uint32_t pid : pids) {
            // A process that ended since the folder was listed is simply not there.
            if (auto stat = m_ProcReader.ReadStat(pid)) {
                processes.push_back(std::move(*stat));
            }
        }
        std::sort(processes.begin(), processes.end(),
                  [](const tagSCA_PID_STAT& a, const tagSCA_PID_STAT& b) { return a.Pid < b.Pid; });
        return processes;
    });
}

// Lists the pids on its own instead of using GetProcesses, so it reads no stat files, and its
// count can differ from the size of that list. An empty listing is treated like a failed one: the
// count is nothing, never 0.
std::optional<uint64_t> SCA_PerfSnapshot::GetProcessCount() {
    const uint64_t* count = Get(m_ProcessCount, [this]() -> std::optional<uint64_t> {
        std::vector<uint32_t> pids;
        return m_ProcReader.ListPids(&pids) && !pids.empty() ? std::optional<uint64_t>(pids.size())
                                                             : std::nullopt;
    });
    return count != nullptr ? std::optional(*count) : std::nullopt;
}

// The thread total is the part after the slash in loadavg's fourth field, which counts scheduling
// entities, threads included.
std::optional<uint64_t> SCA_PerfSnapshot::GetThreadCount() {
    const uint64_t* count = Get(m_ThreadCount, [this]() -> std::optional<uint64_t> {
        auto text = Read(Proc("loadavg"));
        return text ? SCA_ProcParser::ParseLoadAvgThreads(*text) : std::nullopt;
    });
    return count != nullptr ? std::optional(*count) : std::nullopt;
}

std::optional<uint64_t> SCA_PerfSnapshot::GetOpenFileHandles() {
    const uint64_t* count = Get(m_FileHandles, [this]() -> std::optional<uint64_t> {
        auto text = Read(Proc("sys/fs/file-nr"));
        if (!text) {
            return std::nullopt;
        }
        // allocated, allocated but unused (0 since 2.6), maximum
        auto allocated = SCA_ProcParser::ParseNthNumber(*text, 0);
        auto unused = SCA_ProcParser::ParseNthNumber(*text, 1);
        // Subtracts unused from allocated: "2048 0 100000" gives 2048. The unused > allocated
        // check keeps the unsigned subtraction from wrapping to a huge count.
        if (!allocated || !unused || *unused > *allocated) {
            return std::nullopt;
        }
        return *allocated - *unused;
    });
    return count != nullptr ? std::optional(*count) : std::nullopt;
}

// The first number of /proc/uptime is seconds since boot, with a fraction. The second number on
// the line is not read.
std::optional<double> SCA_PerfSnapshot::GetUptimeSeconds() {
    const double* seconds = Get(m_Uptime, [this]() -> std::optional<double> {
        auto text = Read(Proc("uptime"));
        return text ? SCA_ProcParser::ParseUptime(*text) : std::nullopt;
    });
    return seconds != nullptr ? std::optional(*seconds) : std::nullopt;
}

std::optional<tagSCA_SESSIONS> SCA_PerfSnapshot::GetSessions() {
    const tagSCA_SESSIONS* sessions = Get(m_Sessions, [this]() -> std::optional<tagSCA_SESSIONS> {
        // logind keeps one file per session here. It is tried first because it can also tell which
        // sessions are inactive, which utmp cannot.
        const std::string folder = m_Roots.Run + "/systemd/sessions";
        std::vector<std::string> names = SCA_PerfFileReader::ListFolder(folder);
        // Only an empty listing falls back to utmp. If names are listed but none can be read, the
        // result is Total 0 and utmp is not consulted.
        if (!names.empty()) {
            tagSCA_SESSIONS result;
            // Inactive must hold a value before the loop, because the loop dereferences it and
            // adds to it.
            result.Inactive = 0;
            for (const std::string& name : names) {
                // Names containing a dot are skipped without being read. A session counts as
                // inactive unless a later line of its file starts with "ACTIVE=1": three readable
                // files, two of them holding ACTIVE=1, give Total 3 and Inactive 1.
                auto text =
                    name.find('.') == std::string::npos ? Read(folder + "/" + name) : std::nullopt;
                if (!text) {
                    continue; // the ".ref" pipes, or a session that just ended
                }
                ++result.Total;
                *result.Inactive += text->find("\nACTIVE=1") == std::string::npos ? 1 : 0;
            }
            return result;
        }
        // Fallback: counts the USER_PROCESS records in utmp and leaves Inactive unknown.
        auto utmp = Read(m_Roots.Run + "/utmp");
        if (!utmp) {
            return std::nullopt;
        }
        return tagSCA_SESSIONS{SCA_ProcParser::CountUtmpUsers(*utmp), std::nullopt};
    });
    return sessions != nullptr ? std::optional(*sessions) : std::nullopt;
}

std::optional<uint64_t> SCA_PerfSnapshot::GetTcpEstablished(bool v6) {
    // IPv4 and IPv6 have separate slots, so asking for one neither fills nor uses the other. The
    // count is the number of rows whose state column is 01.
    const uint64_t* count = Get(v6 ? m_Tcp6 : m_Tcp4, [this, v6]() -> std::optional<uint64_t> {
        auto text = Read(Proc(v6 ? "net/tcp6" : "net/tcp"));
        return text ? std::optional(SCA_ProcParser::CountEstablished(*text)) : std::nullopt;
    });
    return count != nullptr ? std::optional(*count) : std::nullopt;
}

std::optional<tagSCA_PID_IO> SCA_PerfSnapshot::GetProcessIo(uint32_t pid) {
    // GetKeyed stores the result for each pid even when it is nothing, so a process that cannot be
    // read is not retried within this snapshot. After Seal, a pid not yet asked for gets nothing.
    return GetKeyed(m_ProcessIo, pid, [this, pid]() -> std::optional<tagSCA_PID_IO> {
        return m_ProcReader.ReadIo(pid);
    });
}

std::optional<uint64_t> SCA_PerfSnapshot::GetProcessHandles(uint32_t pid) {
    return GetKeyed(m_ProcessHandles, pid, [this, pid]() -> std::optional<uint64_t> {
        // The result of CountHandles is widened to uint64_t; an absent count stays nothing.
        const auto handles = m_ProcReader.CountHandles(pid);
        return handles ? std::optional<uint64_t>(*handles) : std::nullopt;
    });
}

std::optional<uint64_t> SCA_PerfSnapshot::GetProcessResident(uint32_t pid) {
    return GetKeyed(m_ProcessResident, pid, [this, pid]() -> std::optional<uint64_t> {
        return m_ProcReader.ReadResident(pid);
    });
}

std::optional<tagSCA_CPU_FREQ> SCA_PerfSnapshot::GetCpuFreq(uint32_t cpu) {
    // Both files hold kHz. The current frequency is required; a missing or unreadable maximum
    // gives MaxKHz 0 instead of failing the whole reading.
    return GetKeyed(m_CpuFreq, cpu, [this, cpu]() -> std::optional<tagSCA_CPU_FREQ> {
        const std::string folder =
            m_Roots.Sys + "/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpufreq/";
        auto current = Read(folder + "scaling_cur_freq");
        auto now = current ? SCA_ProcParser::ParseFirstNumber(*current) : std::nullopt;
        if (!now) {
            return std::nullopt;
        }
        auto max = Read(folder + "cpuinfo_max_freq");
        auto maxKHz = max ? SCA_ProcParser::ParseFirstNumber(*max) : std::nullopt;
        return tagSCA_CPU_FREQ{*now, maxKHz.value_or(0)};
    });
}

std::optional<uint64_t> SCA_PerfSnapshot::GetCpuIdleTime(uint32_t cpu, const std::string& state) {
    // The lambda captures by reference; GetKeyed calls it before returning, while cpu and state
    // are still alive. The cache key is the pair of cpu and state name, so each state of each CPU
    // is searched once.
    return GetKeyed(m_CpuIdle, std::make_pair(cpu, state), [&]() -> std::optional<uint64_t> {
        const std::string folder =
            m_Roots.Sys + "/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpuidle";
        for (const std::string& entry : SCA_PerfFileReader::ListFolder(folder)) {
            auto name = Read(folder + "/" + entry + "/name");
            // Each entry under cpuidle names its state in the first line of its name file. The
            // first entry whose name equals state exactly gives the first number of its time file;
            // no match gives nothing.
            if (name && name->substr(0, name->find('\n')) == state) {
                auto time = Read(folder + "/" + entry + "/time");
                return time ? SCA_ProcParser::ParseFirstNumber(*time) : std::nullopt;
            }
        }
        return std::nullopt;
    });
}

std::optional<uint64_t> SCA_PerfSnapshot::GetLinkSpeed(const std::string& nic) {
    return GetKeyed(m_LinkSpeed, nic, [this, &nic]() -> std::optional<uint64_t> {
        // Reading the speed of a link that is down fails with EINVAL; "-1" means unknown.
        auto text = Read(m_Roots.Sys + "/class/net/" + nic + "/speed");
        // ParseFirstNumber is unsigned, so "-1" fails to parse and becomes nothing. A speed of 0
        // is dropped as well, so only positive speeds are returned.
        auto speed = text ? SCA_ProcParser::ParseFirstNumber(*text) : std::nullopt;
        return speed && *speed > 0 ? speed : std::nullopt;
    });
}

std::optional<uint64_t> SCA_PerfSnapshot::GetPrintJobs(const std::string& printer) {
    // One map of counts per queue is fetched once and serves every printer name asked for later.
    const auto* jobs = Get(m_PrintJobs, []() -> std::optional<std::map<std::string, uint64_t>> {
        std::map<std::string, uint64_t> counts;
        return SCA_PerfPrinters::CountActiveJobs(&counts) ? std::optional(counts) : std::nullopt;
    });
    if (jobs == nullptr) {
        return std::nullopt;
    }
    // An empty name sums every queue: counts of 2 and 3 give 5.
    if (printer.empty()) {
        uint64_t total = 0;
        for (const auto& entry : *jobs) {
            total += entry.second;
        }
        return total;
    }
    // A queue missing from the map answers 0, not nothing, because the print server did answer.
    const auto found = jobs->find(printer);
    return found != jobs->end() ? found->second : 0;
}
