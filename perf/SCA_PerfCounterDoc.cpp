// SPDX-License-Identifier: MIT
#include "perf/SCA_PerfCounterDoc.h"

#include <string_view>

#include "perf/SCA_PerfSourceTable.h"

namespace {

using M = SCA_PerfMetric;

// Without a default, a metric added to the enumeration cannot compile without its text.
const char* MetricText(M metric) {
    // Each text states how SCA_PerfCounterEval computes the metric, so a change to a computation
    // there needs the matching text here; Definition puts file names in place of a {where}
    // placeholder.
    switch (metric) {
    // EvaluateCpu gets this as 100 less the share of IdleAll growth in Total growth: idle 300 of
    // 400 ticks gives 25.
    case M::CpuTotal:
        return "Share of processor time not idle: 100 less the idle and iowait ticks' share of "
               "all ticks of the cpu line (cpuN for one processor) of /proc/stat between two "
               "samples.";
    // Matches EvaluateCpu, which adds User and Nice before taking their share.
    case M::CpuUser:
        return "Share of processor time in user mode: user and nice ticks of /proc/stat over all "
               "ticks, between two samples.";
    // Irq and SoftIrq are inside this figure, so the interrupt share below is a part of it, not an
    // addition to it.
    case M::CpuSystem:
        return "Share of processor time in the kernel: system, irq and softirq ticks of "
               "/proc/stat over all ticks, between two samples.";
    case M::CpuInterrupt:
        return "Share of processor time serving interrupts: irq and softirq ticks of /proc/stat "
               "over all ticks, between two samples.";
    // EvaluateCpu turns the Interrupts counter into a rate over the monotonic time between
    // snapshots and ignores the instance, so this is always the whole computer.
    case M::CpuInterruptRate:
        return "Interrupts per second of the whole computer: growth of the intr total of "
               "/proc/stat between two samples.";
    // The three idle-state texts differ only in the state name, which EvaluateCpu passes as C1, C2
    // or C3; a rate in microseconds per second over one million gives the share.
    case M::CpuIdleC1:
        return "Share of time in the idle state named C1: growth of its time (microseconds) in "
               "/sys/devices/system/cpu/cpuN/cpuidle between two samples, averaged over the "
               "processors.";
    case M::CpuIdleC2:
        return "Share of time in the idle state named C2: growth of its time (microseconds) in "
               "/sys/devices/system/cpu/cpuN/cpuidle between two samples, averaged over the "
               "processors.";
    case M::CpuIdleC3:
        return "Share of time in the idle state named C3: growth of its time (microseconds) in "
               "/sys/devices/system/cpu/cpuN/cpuidle between two samples, averaged over the "
               "processors.";
    // A gauge read from the current snapshot alone, so it has a value on the first sample.
    case M::CpuQueue:
        return "Tasks runnable now: procs_running of /proc/stat.";
    case M::ContextSwitchRate:
        return "Context switches per second: growth of ctxt of /proc/stat between two samples.";
    // Processors without cpufreq are skipped, not averaged in as zero; with none at all there is
    // no value.
    case M::FreqMhz:
        return "Current clock: scaling_cur_freq of the processor's cpufreq folder in /sys, "
               "averaged over the processors that have one.";
    // A processor whose highest clock reads 0 is skipped as well, since Percent refuses a zero
    // whole.
    case M::FreqPercent:
        return "Current clock as a share of the highest: scaling_cur_freq over cpuinfo_max_freq "
               "of the cpufreq folder in /sys, averaged over the processors that have one.";
    // The fallback named here is the one EvaluateMemory uses, and MemAvailable and MemUsed share
    // it.
    case M::MemUsage:
        return "Share of memory in use: MemTotal less MemAvailable over MemTotal of "
               "/proc/meminfo (MemFree plus Cached stand for MemAvailable on kernels without "
               "it).";
    case M::MemAvailable:
        return "MemAvailable of /proc/meminfo (MemFree plus Cached on kernels without it).";
    case M::MemCache:
        return "Cached plus Buffers of /proc/meminfo.";
    case M::MemUsed:
        return "MemTotal less MemAvailable of /proc/meminfo.";
    case M::MemPageFaultRate:
        // pgfault is cumulative; its rate needs two snapshots, so the first sample has no value.
        return "Page faults per second: growth of pgfault of /proc/vmstat between two samples.";
    case M::MemPageReadRate:
        return "Pages swapped in per second: growth of pswpin of /proc/vmstat between two "
               "samples.";
    case M::MemPageWriteRate:
        return "Pages swapped out per second: growth of pswpout of /proc/vmstat between two "
               "samples.";
    // With SwapTotal 0 (no swap) Percent refuses the zero whole, so there is no value rather than
    // 0.
    case M::SwapUsage:
        return "Share of swap in use: SwapTotal less SwapFree over SwapTotal of /proc/meminfo.";
    case M::MemLimit:
        return "The memory the kernel lets processes commit: CommitLimit of /proc/meminfo.";
    case M::MemKernelPool:
        return "Kernel memory that cannot be reclaimed: SUnreclaim of /proc/meminfo.";
    case M::Processes:
        return "Processes now: the process folders of /proc.";
    case M::Threads:
        return "Threads of the whole computer now: the total of scheduling entities in "
               "/proc/loadavg (after the slash).";
    // Handles and OpenFiles fall through to one text because EvaluateSystem returns the same
    // open-file count for both.
    case M::Handles:
    case M::OpenFiles:
        return "Open files of the whole computer now: allocated less unused file handles of "
               "/proc/sys/fs/file-nr.";
    case M::Sessions:
        return "Login sessions now: the session files of /run/systemd/sessions, or the user "
               "logins of /run/utmp where there are none.";
    case M::InactiveSessions:
        return "Login sessions now that are not active: the files of /run/systemd/sessions "
               "without ACTIVE=1 (no value from /run/utmp).";
    // Averaged over devices: busy milliseconds over elapsed milliseconds times the device count,
    // so one disk fully busy and one idle give 50.
    case M::DiskActivity:
        return "Share of time busy: growth of the time doing I/O of /proc/diskstats between two "
               "samples over the time passed, averaged over the devices.";
    // Busy time is split by the read and write service times, so the read and write activities add
    // up to the activity; with no service time both are 0.
    case M::DiskReadActivity:
        return "The busy share (as the activity) times the reads' part of the time spent "
               "reading and writing of /proc/diskstats, between two samples.";
    case M::DiskWriteActivity:
        return "The busy share (as the activity) times the writes' part of the time spent "
               "reading and writing of /proc/diskstats, between two samples.";
    // The 512 holds for every device, whatever its physical sector size.
    case M::DiskBytes:
        return "Bytes read and written per second: growth of the sectors read and written of "
               "/proc/diskstats between two samples, 512 bytes each.";
    case M::DiskReadBytes:
        return "Bytes read per second: growth of the sectors read of /proc/diskstats between "
               "two samples, 512 bytes each.";
    case M::DiskWriteBytes:
        return "Bytes written per second: growth of the sectors written of /proc/diskstats "
               "between two samples, 512 bytes each.";
    case M::DiskIops:
        return "Reads and writes completed per second, from /proc/diskstats between two "
               "samples.";
    case M::DiskReadIops:
        return "Reads completed per second, from /proc/diskstats between two samples.";
    case M::DiskWriteIops:
        return "Writes completed per second, from /proc/diskstats between two samples.";
    // Free space counts available blocks, not free ones, so the blocks reserved for the
    // administrator are left out.
    case M::DiskFreeSpace:
        return "Bytes free for ordinary users: available blocks times the block size of the "
               "file system (statvfs); for all, each file system once however many times it "
               "is mounted (bind mounts), by its device.";
    // For instance 1000 blocks, 300 free and 250 available give 700 used over 950, about 73.7.
    case M::DiskSpaceUsage:
        return "Share of space used: used blocks over used and available blocks of the file "
               "system (statvfs); the blocks kept for the administrator count as neither; for "
               "all, each file system once however many times it is mounted, by its device.";
    // PerEvent refuses zero completed requests, so an idle disk has no bytes per request rather
    // than 0; the same holds for the averages below.
    case M::DiskAvgBytes:
        return "Bytes per request: sectors read and written over reads and writes completed, "
               "growth of /proc/diskstats between two samples, 512 bytes a sector.";
    case M::DiskAvgReadBytes:
        return "Bytes per read: sectors read over reads completed, growth of /proc/diskstats "
               "between two samples, 512 bytes a sector.";
    case M::DiskAvgWriteBytes:
        return "Bytes per write: sectors written over writes completed, growth of "
               "/proc/diskstats between two samples, 512 bytes a sector.";
    case M::DiskAvgTime:
        return "Milliseconds per request: time spent reading and writing over reads and writes "
               "completed, growth of /proc/diskstats between two samples.";
    case M::DiskAvgReadTime:
        return "Milliseconds per read: time spent reading over reads completed, growth of "
               "/proc/diskstats between two samples.";
    case M::DiskAvgWriteTime:
        return "Milliseconds per write: time spent writing over writes completed, growth of "
               "/proc/diskstats between two samples.";
    // Weighted milliseconds over elapsed milliseconds, not divided by the device count, so it is a
    // total over the devices: 3000 over 1000 gives 3.
    case M::DiskAvgQueue:
        return "Requests in flight on average: growth of the weighted time doing I/O of "
               "/proc/diskstats over the time passed between two samples.";
    case M::DiskAvgReadQueue:
        return "Reads in flight on average: growth of the time spent reading of /proc/diskstats "
               "over the time passed between two samples.";
    case M::DiskAvgWriteQueue:
        return "Writes in flight on average: growth of the time spent writing of "
               "/proc/diskstats over the time passed between two samples.";
    // A gauge from the current snapshot alone.
    case M::DiskQueue:
        return "Requests in flight now: the I/Os in progress of /proc/diskstats.";
    case M::NetBytes:
        return "Bytes received and sent per second: growth of the receive and transmit bytes "
               "of /proc/net/dev between two samples.";
    case M::NetSendBytes:
        return "Bytes sent per second: growth of the transmit bytes of /proc/net/dev between "
               "two samples.";
    case M::NetRecvBytes:
        return "Bytes received per second: growth of the receive bytes of /proc/net/dev between "
               "two samples.";
    case M::NetPackets:
        return "Packets received and sent per second: growth of the receive and transmit "
               "packets of /proc/net/dev between two samples.";
    case M::NetSendPackets:
        return "Packets sent per second: growth of the transmit packets of /proc/net/dev "
               "between two samples.";
    case M::NetRecvPackets:
        return "Packets received per second: growth of the receive packets of /proc/net/dev "
               "between two samples.";
    // The error and drop texts describe totals, not rates, summed over the interfaces the instance
    // names.
    case M::NetSendErrors:
        return "Transmit errors since the interface came up: errs of /proc/net/dev.";
    case M::NetRecvErrors:
        return "Receive errors since the interface came up: errs of /proc/net/dev.";
    case M::NetSendDrops:
        return "Packets dropped on sending since the interface came up: drop of /proc/net/dev.";
    case M::NetRecvDrops:
        return "Packets dropped on receiving since the interface came up: drop of "
               "/proc/net/dev.";
    // EvaluateNic multiplies each megabit speed by one million and adds only the interfaces for
    // which the snapshot returns a speed.
    case M::NetBandwidth:
        return "Link speed in bits per second: speed (megabits) of /sys/class/net/NAME, added "
               "over the interfaces; a link that is down or whose speed the kernel does not "
               "know (-1, as for a port without a cable or many virtual adapters) adds "
               "nothing; no value when none of the interfaces asked for has a speed.";
    // TCP reads only the snmp file: EvaluateProtocol asks for version 4 keys whatever IP version
    // the source has, as one TCP count covers both.
    case M::TcpSegments:
        return "TCP segments received and sent per second: growth of Tcp InSegs and OutSegs of "
               "/proc/net/snmp between two samples (one count for IPv4 and IPv6).";
    // {where} is replaced by the tcp file names that FilesOf gives for the source's IP version.
    case M::TcpEstablished:
        return "TCP connections in state ESTABLISHED now (CLOSE_WAIT and the closing states "
               "aside), counted in {where}.";
    case M::TcpActiveOpens:
        return "TCP connections this computer opened since it started: Tcp ActiveOpens of "
               "/proc/net/snmp (IPv4 and IPv6).";
    case M::TcpPassiveOpens:
        return "TCP connections this computer accepted since it started: Tcp PassiveOpens of "
               "/proc/net/snmp (IPv4 and IPv6).";
    case M::TcpFailures:
        return "Failed TCP connection attempts since the computer started: Tcp AttemptFails of "
               "/proc/net/snmp (IPv4 and IPv6).";
    case M::TcpResets:
        return "Established TCP connections reset since the computer started: Tcp EstabResets "
               "of /proc/net/snmp (IPv4 and IPv6).";
    case M::TcpInSegments:
        return "TCP segments received per second: growth of Tcp InSegs of /proc/net/snmp "
               "between two samples (IPv4 and IPv6).";
    case M::TcpOutSegments:
        return "TCP segments sent per second: growth of Tcp OutSegs of /proc/net/snmp between "
               "two samples (IPv4 and IPv6).";
    case M::TcpRetransmits:
        return "TCP segments retransmitted per second: growth of Tcp RetransSegs of "
               "/proc/net/snmp between two samples (IPv4 and IPv6).";
    // The UDP texts name their files through {where}, since they read snmp, snmp6 or both by IP
    // version.
    case M::UdpDatagrams:
        return "UDP datagrams received and sent per second: growth of InDatagrams and "
               "OutDatagrams of {where} between two samples.";
    case M::UdpNoPorts:
        return "UDP datagrams per second that came for a port nobody listens on: growth of "
               "NoPorts of {where} between two samples.";
    case M::UdpSent:
        return "UDP datagrams sent per second: growth of OutDatagrams of {where} between two "
               "samples.";
    case M::UdpReceived:
        return "UDP datagrams received per second: growth of InDatagrams of {where} between "
               "two samples.";
    case M::UdpErrors:
        return "UDP datagrams received with errors since the computer started: InErrors of "
               "{where}.";
    // Shares are summed over the processes that ran in both samples, and the sum is capped at 100.
    case M::ProcCpu:
        return "Share of the whole computer's processor time: growth of utime and stime of "
               "/proc/PID/stat over that of all processors' ticks of /proc/stat, between two "
               "samples; added over the matching processes.";
    case M::ProcUser:
        return "Share of the whole computer's processor time in user mode: growth of utime of "
               "/proc/PID/stat over that of all processors' ticks, between two samples; added "
               "over the matching processes.";
    case M::ProcSystem:
        return "Share of the whole computer's processor time in the kernel: growth of stime of "
               "/proc/PID/stat over that of all processors' ticks, between two samples; added "
               "over the matching processes.";
    // The page size is read once through sysconf; a process whose statm has gone is left out of
    // the sum.
    case M::ProcMemory:
        return "Resident memory: the second field of /proc/PID/statm times the page size; "
               "added over the matching processes.";
    // A process whose descriptor count cannot be read voids the whole sum, as the text says.
    case M::ProcHandles:
        return "Open file descriptors: the entries of /proc/PID/fd; added over the matching "
               "processes (no value when one is another user's that the service may not "
               "read); the service's own process without the descriptors it holds open to "
               "count them.";
    case M::ProcThreads:
        // A gauge: summed over every matching process, even one started since the last sample.
        return "Threads: num_threads of /proc/PID/stat; added over the matching processes.";
    case M::ProcDataRate:
        return "Bytes read and written per second through read and write calls: growth of "
               "rchar and wchar of /proc/PID/io between two samples; added over the matching "
               "processes.";
    case M::ProcDataIops:
        return "Read and write calls per second: growth of syscr and syscw of /proc/PID/io "
               "between two samples; added over the matching processes.";
    case M::ProcReadRate:
        return "Bytes read per second through read calls: growth of rchar of /proc/PID/io "
               "between two samples; added over the matching processes.";
    case M::ProcReadIops:
        return "Read calls per second: growth of syscr of /proc/PID/io between two samples; "
               "added over the matching processes.";
    case M::ProcWriteRate:
        return "Bytes written per second through write calls: growth of wchar of /proc/PID/io "
               "between two samples; added over the matching processes.";
    case M::ProcWriteIops:
        return "Write calls per second: growth of syscw of /proc/PID/io between two samples; "
               "added over the matching processes.";
    case M::ProcFaultRate:
        return "Page faults per second: growth of minflt and majflt of /proc/PID/stat between "
               "two samples; added over the matching processes.";
    // Same order as Oldest in the evaluator: earlier start tick first, then the lower id.
    case M::ProcId:
        return "Process id of the oldest matching process: the earliest starttime of "
               "/proc/PID/stat, the lower id among those started in the same tick.";
    // Start ticks are divided by the clock ticks per second; a start later than the uptime reads
    // as 0 seconds.
    case M::ProcTime:
        return "Seconds since the oldest matching process started: /proc/uptime (to the "
               "hundredth) less its starttime of /proc/PID/stat.";
    case M::ProcParentId:
        return "Parent process id (ppid of /proc/PID/stat) of the oldest matching process.";
    case M::PrintJobs:
        return "Jobs pending, held or printing in the print server's queue.";
    }
    // Reached only for a value that is none of the enumerators, such as an integer cast to the
    // type; its text is then empty.
    return "";
}

// The placeholder a metric text uses where its files depend on the IP version.
constexpr std::string_view kWhere = "{where}";

// The files a protocol counter of one IP version, or of both, reads.
const char* FilesOf(const tagSCA_PERF_SOURCE& source) {
    // Only TCP is told apart; any other source, UDP among them, is given the snmp names.
    const bool tcp = source.Source == SCA_PerfSource::Tcp;
    switch (source.IpVersion) {
    case SCA_PERF_IP_V4:
        return tcp ? "/proc/net/tcp (IPv4)" : "/proc/net/snmp (IPv4)";
    case SCA_PERF_IP_V6:
        return tcp ? "/proc/net/tcp6 (IPv6)" : "/proc/net/snmp6 (IPv6)";
    // Covers SCA_PERF_IP_ANY and any other value: both files.
    default:
        return tcp ? "/proc/net/tcp and tcp6 (IPv4 and IPv6)"
                   : "/proc/net/snmp and snmp6 added (IPv4 and IPv6)";
    }
}

// What the instance of a counter names.
const char* InstanceText(SCA_PerfInstanceKind kind) {
    // Each non-empty text opens with a space because Definition appends it straight after the
    // metric text's closing full stop.
    switch (kind) {
    case SCA_PerfInstanceKind::Single:
        return "";
    case SCA_PerfInstanceKind::Cpu:
        return " Instance: a processor's number, or none for all.";
    case SCA_PerfInstanceKind::LogicalDisk:
        return " Instance: a mount point, or none for all real file systems (pseudo ones such "
               "as proc and tmpfs aside).";
    case SCA_PerfInstanceKind::PhysicalDisk:
        return " Instance: a disk of /sys/block (loop and RAM disks such as zram aside), or "
               "none for all.";
    case SCA_PerfInstanceKind::Nic:
        return " Instance: an interface, or none for all but loopback.";
    case SCA_PerfInstanceKind::Process:
        return " Instance: a process name or id, or none for every process.";
    case SCA_PerfInstanceKind::Printer:
        return " Instance: a print queue, or none for all.";
    }
    // Reached only for a value outside the enumerators; nothing is appended then.
    return "";
}

} // namespace

std::string SCA_PerfCounterDoc::Definition(uint32_t type) {
    const tagSCA_PERF_SOURCE& source = SCA_PerfSourceTable::Find(type);
    // A source of None gets a fixed sentence, whatever its metric.
    if (source.Source == SCA_PerfSource::None) {
        return "No source on Linux: a counter of this type can be added but never has a value.";
    }
    std::string text = MetricText(source.Metric);
    // Only the first {where} is replaced; each text that has the placeholder has it once.
    const size_t where = text.find(kWhere);
    if (where != std::string::npos) {
        text.replace(where, kWhere.size(), FilesOf(source));
    }
    // For example UdpSent with IpVersion SCA_PERF_IP_V6 reads: growth of OutDatagrams of
    // /proc/net/snmp6 (IPv6) between two samples, followed by the instance sentence of its kind.
    return text + InstanceText(source.Instance);
}
