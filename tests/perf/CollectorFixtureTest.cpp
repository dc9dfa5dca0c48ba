// SPDX-License-Identifier: MIT
// Whole counter families on captured trees, checked against hand arithmetic. The two-cpu
// machine's second sample is 2 s after the first and has connections closing (CLOSE_WAIT); its
// third sample is a counter reset; its fourth holds a program of three instances.
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/SCA_ConfigObj.h"
#include "model/SCA_TezCounterMeta.h"
#include "perf/SCA_PerfErrors.h"
#include "perf/SCA_PerfMonitor.h"
#include "perf/SCA_PerfSourceTable.h"
#include "tests/perf/PerfTestSupport.h"

namespace {

using perf_test::kSecond;

// Memory figures in the fixture are in kB and the monitor reports bytes, so expected values are
// written as the kB count times 1024. For example, 100000 kB of unreclaimable memory is expected
// as 102400000 bytes.
constexpr double kKiB = 1024.0;

// A collector over the two-cpu fixture with one counter per (type, instance) asked.
class TwoSamples {
public:
    // Every collector starts on sample s1 of the two-cpu tree. Init runs before any OpenCounter,
    // and each id is kept under its (type, instance) key for Value and Open to find. Failures here
    // are EXPECTs, so a counter that fails to open still gets a map entry and the test goes on.
    explicit TwoSamples(std::vector<std::pair<uint32_t, std::string>> counters)
        : m_Store(perf_test::Store("two-cpu", "s1")) {
        uint32_t error = 0;
        EXPECT_EQ(1, m_Monitor.Init(m_Store, &error));
        for (const auto& [type, instance] : counters) {
            uint32_t id = 0;
            EXPECT_EQ(1, m_Monitor.OpenCounter(type, instance.c_str(), &id, &error));
            m_Ids[{type, instance}] = id;
        }
    }

    // Points the shared store at another sample's tree before sampling, so the monitor reads that
    // tree. The tests pass 10, 12 and 14 s, so each compared pair is 2 s apart and every rate
    // below is a delta divided by 2. A failed ASSERT returns only from this helper, and later
    // checks then report the missing values.
    void Sample(const char* sample, uint64_t tick, uint64_t seconds) {
        m_Store->SetRoots(perf_test::Roots("two-cpu", sample));
        ASSERT_EQ(1, m_Monitor.Sample(tick, seconds * kSecond));
    }

    // at() throws for a pair that was never opened, which fails the test instead of reading
    // another counter. A false from GetCounterValue becomes nullopt, which the tests check with
    // EXPECT_FALSE as "no value".
    std::optional<double> Value(uint32_t type, const std::string& instance = "") {
        double value = 0.0;
        if (!m_Monitor.GetCounterValue(m_Ids.at({type, instance}), &value)) {
            return std::nullopt;
        }
        return value;
    }

    SCA_PerfMonitor& Monitor() { return m_Monitor; }

    // A counter opened between samples, as one added to a running monitor.
    void Open(uint32_t type, const std::string& instance) {
        uint32_t error = 0;
        ASSERT_EQ(1,
                  m_Monitor.OpenCounter(type, instance.c_str(), &m_Ids[{type, instance}], &error));
    }

private:
    // Built in the initializer list and handed to Init. Sample later swaps only its roots, so the
    // monitor sees each new tree through this same store.
    std::shared_ptr<SCA_PerfSnapshotStore> m_Store;
    SCA_PerfMonitor m_Monitor;
    // Keys are (counter type, instance name). An empty instance asks for the counter's total over
    // its instances.
    std::map<std::pair<uint32_t, std::string>, uint32_t> m_Ids;
};

// Uses an absolute tolerance of 1e-9. The ASSERT leaves only this helper when the value is
// missing, so the dereference never runs on an empty optional.
void ExpectValue(double expected, std::optional<double> value, const char* what) {
    ASSERT_TRUE(value) << what << " has no value";
    EXPECT_NEAR(expected, *value, 1e-9) << what;
}

TEST(CollectorFixtureTest, ProcessorSharesRatesAndFrequencies) {
    TwoSamples cpu({{1, ""},
                    {1, "0"},
                    {1, "1"},
                    {1, "7"},
                    {2, ""},
                    {3, ""},
                    {60, ""},
                    {61, ""},
                    {41, ""},
                    {40, ""},
                    {75, ""},
                    {75, "1"},
                    {80, ""},
                    {81, ""},
                    {81, "0"}});
    cpu.Sample("s1", 1, 10);
    // One sample: only gauges have a value.
    EXPECT_FALSE(cpu.Value(1));
    // Queue length and mean MHz are gauges, read from one sample. The queue is 3 here and 4 after
    // s2, so a gauge always gives the latest sample's figure.
    ExpectValue(3.0, cpu.Value(40), "processor queue");
    ExpectValue(2250.0, cpu.Value(80), "mean MHz");
    // s2 at 12 s: every share and rate below compares s2 with s1 over 2 s.
    cpu.Sample("s2", 2, 12);
    // All: user 200, system 100, idle 600, iowait 50, irq 25, softirq 25 of 1000 jiffies.
    ExpectValue(35.0, cpu.Value(1), "total");
    // Busy time is everything but idle and iowait: the total is (1000 - 600 - 50) / 1000 = 35 %,
    // and cpu0 is (500 - 300) / 500 = 40 %.
    ExpectValue(40.0, cpu.Value(1, "0"), "cpu0: 300 idle of 500");
    ExpectValue(30.0, cpu.Value(1, "1"), "cpu1: 350 idle and iowait of 500");
    // Opening instance "7" succeeded, but the fixture has no such processor, so it gives no value
    // rather than zero.
    EXPECT_FALSE(cpu.Value(1, "7")) << "a processor this computer does not have";
    ExpectValue(20.0, cpu.Value(2), "user");
    // System time includes irq and softirq: (100 + 25 + 25) / 1000 = 15 %. Interrupt time alone is
    // (25 + 25) / 1000 = 5 %.
    ExpectValue(15.0, cpu.Value(3), "system with interrupts");
    ExpectValue(5.0, cpu.Value(60), "interrupt time");
    ExpectValue(1000.0, cpu.Value(61), "2000 interrupts in 2 s");
    ExpectValue(3000.0, cpu.Value(41), "6000 switches in 2 s");
    ExpectValue(4.0, cpu.Value(40), "processor queue");
    // Residency is taken per processor: 0.5 s of 2 s is 25 % and 1 s of 2 s is 50 %. The total is
    // their mean, 37.5 %.
    ExpectValue(37.5, cpu.Value(75), "C1: 0.5 s and 1 s of 2 s, averaged");
    ExpectValue(50.0, cpu.Value(75, "1"), "C1 of cpu1");
    // Frequency as a share of the maximum is averaged the same way: (50 + 100) / 2 = 75.
    ExpectValue(75.0, cpu.Value(81), "50 % and 100 % of the maximum");
    ExpectValue(50.0, cpu.Value(81, "0"), "1.5 of 3 GHz");
}

TEST(CollectorFixtureTest, MemoryFiguresAndPagingRates) {
    TwoSamples mem({{4, ""},
                    {5, ""},
                    {6, ""},
                    {19, ""},
                    {72, ""},
                    {73, ""},
                    {74, ""},
                    {78, ""},
                    {84, ""},
                    {85, ""}});
    // Gauges below come from s2 alone; rates divide s2 minus s1 by 2 s.
    mem.Sample("s1", 1, 10);
    mem.Sample("s2", 2, 12);
    // Used over total: 2000000 of 8000000 kB is 25 %.
    ExpectValue(25.0, mem.Value(4), "2 of 8 GB used");
    ExpectValue(6000000 * kKiB, mem.Value(5), "available");
    ExpectValue(2000000 * kKiB, mem.Value(19), "used");
    ExpectValue(2200000 * kKiB, mem.Value(6), "cache and buffers");
    // 4000 faults over 2 s is 2000 a second; 20 and 40 pages in and out become 10 and 20.
    ExpectValue(2000.0, mem.Value(72), "4000 faults in 2 s");
    ExpectValue(10.0, mem.Value(73), "20 pages in");
    ExpectValue(20.0, mem.Value(74), "40 pages out");
    // 0.5 GB of 2 GB swap in use is 25 %.
    ExpectValue(25.0, mem.Value(78), "0.5 of 2 GB swap");
    ExpectValue(6000000 * kKiB, mem.Value(84), "commit limit");
    ExpectValue(100000 * kKiB, mem.Value(85), "unreclaimable kernel memory");
}

TEST(CollectorFixtureTest, DisksLogicalAndPhysical) {
    TwoSamples disk({{57, ""},     {59, ""},     {248, ""},    {248, "sda"},         {249, "sda"},
                     {250, "sda"}, {251, "sda"}, {252, "sda"}, {253, "sda"},         {254, "sda"},
                     {255, "sda"}, {256, "sda"}, {257, "sda"}, {258, "sda"},         {260, "sda"},
                     {261, "sda"}, {263, "sda"}, {264, "sda"}, {266, "sda"},         {248, "loop0"},
                     {7, "/"},     {7, ""},      {13, "/"},    {57, "/mnt/my data"}, {57, "/"},
                     {59, "/"},    {57, "/proc"}});
    disk.Sample("s1", 1, 10);
    disk.Sample("s2", 2, 12);
    // sda: +200 reads of 4000 sectors in 300 ms, +100 writes of 2000 sectors in 100 ms,
    // busy 1000 of 2000 ms, weighted 1600 ms, 2 in flight.
    ExpectValue(50.0, disk.Value(248, "sda"), "activity");
    // sda is the only whole disk, so the total equals it. loop0 is opened but never counted.
    ExpectValue(50.0, disk.Value(248), "the only whole disk");
    // Busy time is split by the time spent on each kind of request. Reads took 300 of 400 ms, so
    // 50 × 0.75 = 37.5 %; writes take the other 0.25, giving 12.5 %.
    ExpectValue(37.5, disk.Value(249, "sda"), "read share of the busy time");
    ExpectValue(12.5, disk.Value(250, "sda"), "write share");
    // 6000 sectors × 512 bytes over 2 s is 1536000 bytes a second.
    ExpectValue(6000 * 512 / 2.0, disk.Value(251, "sda"), "bytes per second");
    ExpectValue(4000 * 512 / 2.0, disk.Value(252, "sda"), "read bytes per second");
    ExpectValue(2000 * 512 / 2.0, disk.Value(253, "sda"), "write bytes per second");
    // 300 requests over 2 s is 150 a second: 200 reads give 100 and 100 writes give 50.
    ExpectValue(150.0, disk.Value(254, "sda"), "IOPS");
    ExpectValue(100.0, disk.Value(255, "sda"), "read IOPS");
    ExpectValue(50.0, disk.Value(256, "sda"), "write IOPS");
    // Bytes per request: 6000 × 512 / 300 = 10240, and for reads 4000 × 512 / 200 = 10240 too.
    ExpectValue(10240.0, disk.Value(257, "sda"), "request size");
    ExpectValue(10240.0, disk.Value(258, "sda"), "read request size");
    // Time per request is (300 + 100) ms over 300 requests; per read it is 300 / 200 = 1.5 ms.
    ExpectValue(400.0 / 300.0, disk.Value(260, "sda"), "ms per request");
    ExpectValue(1.5, disk.Value(261, "sda"), "ms per read");
    // Average queue is queued time over elapsed time: 1600 weighted ms / 2000 ms = 0.8. Reads
    // alone give 300 / 2000 = 0.15.
    ExpectValue(0.8, disk.Value(263, "sda"), "average queue");
    ExpectValue(0.15, disk.Value(264, "sda"), "average read queue");
    // In-flight requests are a gauge taken from s2 alone.
    ExpectValue(2.0, disk.Value(266, "sda"), "in flight");
    EXPECT_FALSE(disk.Value(248, "loop0")) << "loop devices are not physical disks";
    // "/" is sda1: busy 500 of 2000 ms, 150 requests in 2 s; the bind mount is the same device.
    ExpectValue(25.0, disk.Value(7, "/"), "logical activity");
    // The bind mount is on sda1 as well; counting it a second time would give 50 %.
    ExpectValue(25.0, disk.Value(7), "all logical disks count each device once");
    // 150 requests over 2 s gives 75 a second.
    ExpectValue(75.0, disk.Value(13, "/"), "logical IOPS");
    EXPECT_FALSE(disk.Value(57, "/mnt/my data")) << "a mount point that is not on this machine";
    EXPECT_FALSE(disk.Value(57, "/proc")) << "pseudo file systems are left out";
    // Space figures come from statvfs on the running machine, not from the fixture. Only their
    // presence and the 0 to 100 range are checked.
    ASSERT_TRUE(disk.Value(57, "/")) << "statvfs of the real /";
    ASSERT_TRUE(disk.Value(59, "/"));
    EXPECT_GE(*disk.Value(59, "/"), 0.0);
    EXPECT_LE(*disk.Value(59, "/"), 100.0);
    // /etc is bound onto itself from sda1 in the second sample: its space is that of "/".
    EXPECT_EQ(*disk.Value(57, "/"), disk.Value(57)) << "each file system once, as df counts";
    // An optional compares equal to a double only when it holds that value, so these checks also
    // require the totals to be present.
    EXPECT_EQ(*disk.Value(59, "/"), disk.Value(59));
}

TEST(CollectorFixtureTest, NetworkAndProtocols) {
    TwoSamples net({{16, ""},     {16, "eth0"},  {17, "eth0"}, {18, "eth0"}, {62, "eth0"},
                    {63, "eth0"}, {64, "eth0"},  {65, "eth0"}, {66, "eth0"}, {67, "eth0"},
                    {68, "eth0"}, {300, "eth0"}, {300, "lo"},  {16, "lo"},   {16, "wlan9"},
                    {161, ""},    {162, ""},     {169, ""},    {171, ""},    {180, ""},
                    {165, ""},    {281, ""},     {286, ""},    {291, ""},    {282, ""},
                    {285, ""},    {170, ""}});
    net.Sample("s1", 1, 10);
    net.Sample("s2", 2, 12);
    // 300000 bytes over 2 s is 150000 a second; send and receive split it into 50000 and 100000.
    ExpectValue(150000.0, net.Value(16, "eth0"), "200 kB in, 100 kB out in 2 s");
    // The total leaves loopback out, so it matches eth0 alone, even though lo gives 10000 when
    // asked by name.
    ExpectValue(150000.0, net.Value(16), "all adapters but loopback");
    ExpectValue(10000.0, net.Value(16, "lo"), "loopback when asked by name");
    // wlan9 is not in the fixture, so it has no value.
    EXPECT_FALSE(net.Value(16, "wlan9"));
    ExpectValue(50000.0, net.Value(17, "eth0"), "send");
    ExpectValue(100000.0, net.Value(18, "eth0"), "receive");
    ExpectValue(300.0, net.Value(62, "eth0"), "packets");
    ExpectValue(100.0, net.Value(63, "eth0"), "packets sent");
    ExpectValue(200.0, net.Value(64, "eth0"), "packets received");
    ExpectValue(3.0, net.Value(65, "eth0"), "send errors");
    ExpectValue(1.0, net.Value(66, "eth0"), "receive errors");
    ExpectValue(4.0, net.Value(67, "eth0"), "send drops");
    ExpectValue(2.0, net.Value(68, "eth0"), "receive drops");
    // Link speed is in bits a second, so a gigabit link reads 1e9. A link without a speed gives no
    // value, not zero.
    ExpectValue(1e9, net.Value(300, "eth0"), "a gigabit link");
    EXPECT_FALSE(net.Value(300, "lo")) << "a link without a speed";
    // 1800 segments over 2 s is 900 a second.
    ExpectValue(900.0, net.Value(161), "1800 segments in 2 s");
    // The kernel's CurrEstab (7) also counts the four sockets in CLOSE_WAIT; the total is the
    // sum of its parts.
    ExpectValue(3.0, net.Value(162), "established");
    ExpectValue(2.0, net.Value(169), "retransmits");
    // The 3 established are the sum of the 2 over v4 and the 1 over v6, so CLOSE_WAIT sockets are
    // not counted.
    ExpectValue(2.0, net.Value(171), "established over v4, not closing, listening or waiting");
    ExpectValue(1.0, net.Value(180), "established over v6, not closing");
    ExpectValue(5.0, net.Value(165), "failures");
    EXPECT_FALSE(net.Value(170)) << "the kernel does not count segments per version";
    // 300 v4 and 150 v6 datagrams a second sum to 450.
    ExpectValue(450.0, net.Value(281), "v4 and v6 datagrams");
    ExpectValue(300.0, net.Value(286), "v4 datagrams");
    ExpectValue(150.0, net.Value(291), "v6 datagrams");
    ExpectValue(3.0, net.Value(282), "no-port datagrams");
    ExpectValue(1.0, net.Value(285), "receive errors");
}

TEST(CollectorFixtureTest, ProcessesAndTheSystem) {
    // Instances are asked for by program name, by process id, and by names holding blanks and
    // parentheses.
    TwoSamples proc({{43, "worker"},
                     {43, "100"},
                     {44, "100"},
                     {45, "100"},
                     {46, "worker"},
                     {47, "100"},
                     {48, "worker"},
                     {51, "100"},
                     {53, "100"},
                     {54, "100"},
                     {56, "100"},
                     {114, "100"},
                     {245, "worker"},
                     {247, "100"},
                     {246, "100"},
                     {245, "pool"},
                     {246, "pool"},
                     {247, "pool"},
                     {245, "7100"},
                     {247, "30"},
                     {43, "my (odd) app"},
                     {46, "my (odd) app"},
                     {48, "my (odd) app"},
                     {43, "newbie"},
                     {46, "newbie"},
                     {38, ""},
                     {39, ""},
                     {115, ""},
                     {83, ""},
                     {82, ""}});
    // s1 at 10 s gives gauges only, so the thread count of "my (odd) app" is read before the
    // process ends.
    proc.Sample("s1", 1, 10);
    ExpectValue(1.0, proc.Value(48, "my (odd) app"), "the process is there at first");
    proc.Sample("s2", 2, 12);
    // A name covers every process that has it: the two workers' 200 ticks of the computer's 1000
    // make 20 %. Pid 100 alone has 150, split into 100 user and 50 system.
    ExpectValue(20.0, proc.Value(43, "worker"), "two processes, 200 of 1000 jiffies");
    ExpectValue(15.0, proc.Value(43, "100"), "by process id");
    ExpectValue(10.0, proc.Value(44, "100"), "user");
    ExpectValue(5.0, proc.Value(45, "100"), "system");
    // Memory is 3100 resident pages × 4096 bytes.
    ExpectValue(3100.0 * 4096, proc.Value(46, "worker"), "statm's resident pages, not stat's");
    ExpectValue(3.0, proc.Value(47, "100"), "open descriptors");
    ExpectValue(6.0, proc.Value(48, "worker"), "threads");
    // 24000 bytes of I/O over 2 s is 12000 a second; reads alone give 10000.
    ExpectValue(12000.0, proc.Value(51, "100"), "24000 bytes in 2 s");
    ExpectValue(10000.0, proc.Value(53, "100"), "read bytes");
    ExpectValue(100.0, proc.Value(54, "100"), "read calls");
    ExpectValue(20.0, proc.Value(56, "100"), "write calls");
    ExpectValue(100.0, proc.Value(114, "100"), "200 faults in 2 s");
    // When two processes share a name, the id returned is that of the one that started first.
    ExpectValue(100.0, proc.Value(245, "worker"), "the older of two");
    ExpectValue(1.0, proc.Value(247, "100"), "parent");
    // Run time is 10000.5 s less 500 ticks at 100 ticks a second, which is 9995.5 s.
    ExpectValue(10000.5 - 500.0 / 100.0, proc.Value(246, "100"), "run time to the hundredth");
    // A process that ended and one that just started: no value, no error.
    EXPECT_FALSE(proc.Value(43, "my (odd) app"));
    EXPECT_FALSE(proc.Value(46, "my (odd) app"));
    EXPECT_FALSE(proc.Value(43, "newbie")) << "no earlier sample to compare with";
    // A counter added between samples: the earlier snapshot did not read the process's io in its
    // time, and does not read it later as if it had.
    TwoSamples added({{43, "100"}});
    // A second collector is used, so the first one's counters stay as they were.
    added.Sample("s1", 1, 10);
    added.Open(55, "100");
    added.Sample("s2", 2, 12);
    // Counter 55 was opened after s1, so it has no earlier reading of its own to compare with.
    EXPECT_FALSE(added.Value(55, "100")) << "no rate before a second sample of its own";
    // newbie's memory, 50 pages of 4096 bytes, needs only s2.
    ExpectValue(50.0 * 4096, proc.Value(46, "newbie"), "gauges need one sample only");
    ExpectValue(3.0, proc.Value(38), "process folders");
    ExpectValue(345.0, proc.Value(39), "threads of loadavg");
    ExpectValue(2048.0, proc.Value(115), "file handles");
    ExpectValue(2.0, proc.Value(83), "logind sessions");
    ExpectValue(1.0, proc.Value(82), "inactive sessions");
    // A pool started as 7000, then 7100 (its child), then 30 once the ids had wrapped: the
    // program's id, parent and run time are all the first one's.
    proc.Sample("s4", 3, 14);
    // s4 at 14 s holds the pool's three instances. The one that started first, 7000, is chosen
    // even though 30 has the lowest id.
    ExpectValue(7000.0, proc.Value(245, "pool"), "the oldest instance, not the lowest id");
    ExpectValue(1.0, proc.Value(247, "pool"), "the oldest instance's parent");
    // Run time is 10004 s less 300 ticks at 100 ticks a second, which is 10001 s.
    ExpectValue(10004.0 - 300.0 / 100.0, proc.Value(246, "pool"), "the oldest instance's time");
    ExpectValue(7100.0, proc.Value(245, "7100"), "one instance by its id");
    ExpectValue(7000.0, proc.Value(247, "30"), "the youngest instance's parent");
}

TEST(CollectorFixtureTest, ResetsAndStandingTimeGiveNoValue) {
    TwoSamples all(
        {{1, ""}, {16, "eth0"}, {251, "sda"}, {72, ""}, {161, ""}, {43, "worker"}, {4, ""}});
    // Starts from s2 at 10 s, then moves to s3 at 12 s, where every counter is lower.
    all.Sample("s2", 1, 10);
    all.Sample("s3", 2, 12); // every counter smaller than before
    EXPECT_FALSE(all.Value(1));
    EXPECT_FALSE(all.Value(16, "eth0"));
    EXPECT_FALSE(all.Value(251, "sda"));
    EXPECT_FALSE(all.Value(72));
    EXPECT_FALSE(all.Value(161));
    EXPECT_FALSE(all.Value(43, "worker"));
    // Used memory is a gauge, so it is read from s3 alone.
    ExpectValue(25.0, all.Value(4), "gauges are not affected");
    // The next sample compares with the reset one and has values again.
    all.Sample("s2", 3, 14);
    // Back to s2 at 14 s. Faults grew from 50 in s3 to 104000 in s2 over 2 s, which is 51975 a
    // second.
    ExpectValue((104000 - 50) / 2.0, all.Value(72), "faults since the reset");
    // A second tick at the same moment: no time passed, so no rate.
    all.Sample("s2", 4, 14);
    // s2 again at the same 14 s gives an elapsed time of 0, so no rate is produced.
    EXPECT_FALSE(all.Value(72));
    EXPECT_FALSE(all.Value(1));
    ExpectValue(25.0, all.Value(4), "gauges still are");
}

} // namespace
