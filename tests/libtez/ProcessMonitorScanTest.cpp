// SPDX-License-Identifier: MIT
// The process monitor end to end over the two fixture trees (two seconds apart, 100 ticks a
// second, two CPUs): the grouped records, the log of starts and ends, the ten-token status
// list read back, the counters of a process, the copied exclude list, and the process rules.
#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "libmor/SCA_Time.h"
#include "libtez/SCA_TezActionCtrl.h"
#include "libtez/SCA_TezProcessMonitor.h"
#include "libtez/SCA_TezProcessRuleCheck.h"
#include "libtez/SCA_TezProcessStatusText.h"
#include "model/SCA_Field.h"
#include "model/SCA_TezCounterList.h"
#include "model/SCA_TezProcessRules.h"
#include "model/SCA_TezProcessStatus.h"
#include "model/SCA_TezVocabulary.h"
#include "tests/support/TestPaths.h"

namespace {

// The process monitor's two fixture trees; the second is read two seconds after the first.
const std::string kFirst = korvanta_test::PerfFixtures() + "/processes/proc-a";
const std::string kSecond = korvanta_test::PerfFixtures() + "/processes/proc-b";
constexpr uint64_t kSecondNs = 1000000000ull;
// Wall time of the first pass; the second pass adds two seconds.
constexpr uint64_t kStart = 1700000100ull * SCA_ABS_TIME_SECOND;

// An action controller whose thread does nothing, so the rule test can count its queued actions.
class ActionCtrl : public SCA_TezActionCtrl {
public:
    ActionCtrl() : SCA_TezActionCtrl(nullptr, nullptr, nullptr, nullptr, 1) {}
    int ThreadFunc() override { return 0; }
};

// Maps each process name in the status list to its parsed ten tokens; a line that does not parse
// is reported with its name.
std::map<std::string, tagSCA_TEZ_PROCESS_STATUS> ReadStatusList(SCA_ConfigObj* list) {
    std::map<std::string, tagSCA_TEZ_PROCESS_STATUS> out;
    for (uint32_t i = 0; i < list->GetFieldCount(); ++i) {
        SCA_Field* field = nullptr;
        EXPECT_EQ(1, list->GetFieldByIndex(i, &field));
        tagSCA_TEZ_PROCESS_STATUS status;
        EXPECT_EQ(1, SCA_TezParseProcessStatus(field->GetValue(), &status)) << field->GetName();
        out[field->GetName()] = status;
    }
    return out;
}

class ProcessMonitorScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ticks per second are set before any scan, so CPU shares are worked out at 100 ticks a
        // second.
        ASSERT_EQ(1u, monitor.IsConstructed());
        monitor.GetScanner()->SetTicksPerSecond(100);
        // The caller's exclude list goes away once the monitor has started.
        auto* exclude = new SCA_ConfigObj("Exclude", nullptr);
        exclude->AddField("old-prog", "");
        monitor.SetProcRoot(kFirst.c_str());
        uint32_t error = 0;
        // Starting copies the exclude list into the monitor; the test's own list is destroyed
        // right after, and the check on "ExcludeList" later depends on that copy.
        ASSERT_EQ(1, monitor.StartProcess("", 60000, exclude, &error)) << error;
        exclude->Destroy();
        // Stopped at once; the fixture drives passes itself with ScanOnce, at known times.
        monitor.StopProcess(1);
        monitor.ResetAll(); // forget the thread's own first pass
        // First pass over the first tree at 1 s monotonic and the start time.
        ASSERT_EQ(1, monitor.ScanOnce(1 * kSecondNs, kStart));
        monitor.SetProcRoot(kSecond.c_str());
        // Second pass over the second tree, two seconds later on both clocks.
        ASSERT_EQ(1, monitor.ScanOnce(3 * kSecondNs, kStart + 2 * SCA_ABS_TIME_SECOND));
    }
    SCA_TezProcessMonitor monitor{nullptr, nullptr, nullptr, nullptr};
};

TEST_F(ProcessMonitorScanTest, StatusListGroupsByNameInTenTokens) {
    EXPECT_STREQ("ExcludeList", monitor.GetExcludeList()->GetName());
    SCA_ConfigObj list("ProcessListStatus", nullptr);
    ASSERT_EQ(1, monitor.GetProcessListStatus(&list));
    const auto status = ReadStatusList(&list);
    // Four names are left once excluded, kernel and ended processes are skipped.
    ASSERT_EQ(4u, status.size());
    EXPECT_EQ(0u, status.count("old-prog")) << "excluded, and ended anyway";
    EXPECT_EQ(0u, status.count("kworker/0:1"));
    // CPU share 50 and 1100 resident pages of 4096 bytes for the worker's remaining pid.
    const tagSCA_TEZ_PROCESS_STATUS& worker = status.at("korva-worker");
    EXPECT_EQ(1u, worker.InstanceCount) << "pid 500 ended, 100 is left";
    EXPECT_DOUBLE_EQ(50.0, worker.Measure[0]);
    EXPECT_DOUBLE_EQ(4096.0 * 1100.0, worker.Measure[1]) << "statm's resident pages, not stat's";
    EXPECT_DOUBLE_EQ(4.0, worker.Measure[2]);
    EXPECT_DOUBLE_EQ(5.0, worker.Measure[3]);
    EXPECT_EQ(SCA_REP_STATUS_MESSAGE, worker.RepStatus);
    const tagSCA_TEZ_PROCESS_STATUS& web = status.at("Web Co) x");
    // Bit 3 of MeasureValid is clear: handles are not available, which differs from a value of 0.
    EXPECT_EQ(0u, web.MeasureValid & (1u << 3)) << "handles not available, not 0";
    EXPECT_EQ(1u, status.count("bad??name")) << "control and non-UTF-8 bytes cleaned";
    EXPECT_EQ(5u, monitor.GetTotalProcesses() + 1) << "4 pids; kernel and gone ones skipped";
    // Only processes present in both passes have a share: 50 plus 10.
    EXPECT_DOUBLE_EQ(60.0, monitor.GetTotalCpuUsage()) << "50 + 10; new ones have no share";
    // What the protocol reference says of the first two tokens: the record's own id (the one the
    // process queries take), not a system process id, and the record's run state.
    for (const auto& [name, sent] : status) {
        SCOPED_TRACE(name);
        SCA_TezProcess* record = nullptr;
        ASSERT_EQ(1, monitor.GetProcessList()->GetProcess(name.c_str(), &record));
        EXPECT_EQ(record->GetProcessId(), sent.ProcessId);
        EXPECT_EQ(0, record->GetPids()->IsPidExists(sent.ProcessId)) << "not one of its pids";
        EXPECT_EQ(SCA_PROCESS_RUNNING, sent.Status);
    }
}

TEST_F(ProcessMonitorScanTest, LogHoldsEndsThenStartsOfTheSecondPassOnly) {
    SCA_ConfigObj log("ProcessLog", nullptr);
    // The log is serialized for all its items; the items are then read back in order from the log
    // itself.
    ASSERT_EQ(1, monitor.GetProcessLog()->Serialize(SCA_ALL_ONES, &log));
    std::vector<std::pair<uint32_t, uint32_t>> events; // (op code, pid)
    for (auto* node = monitor.GetProcessLog()->GetHead(); node != nullptr; node = node->GetNext()) {
        events.emplace_back(node->GetItem()->GetOpCode(), node->GetItem()->GetProcessId());
    }
    // old-prog is excluded; the worker 500 ended; 400 came back as new-prog; 600 started.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {SCA_PROCESS_LOG_END, 500}, {SCA_PROCESS_LOG_START, 400}, {SCA_PROCESS_LOG_START, 600}};
    EXPECT_EQ(expected, events);
    const SCA_TezProcessLogItem* end = monitor.GetProcessLog()->GetHead()->GetItem();
    // The ended worker ran the two seconds between the passes.
    EXPECT_EQ(2u, end->GetRunTime());
    const uint32_t first = monitor.GetProcessLog()->GetHead()->GetId();
    SCA_ConfigObj list("ProcessListStatus", nullptr);
    SCA_ConfigObj after("ProcessLog", nullptr);
    // Asking from the first item's id returns only the items after it.
    ASSERT_EQ(1, monitor.GetProcessListStatusEx(&list, first, &after));
    SCA_TezProcessLog read;
    ASSERT_EQ(1, read.Deserialize(&after));
    EXPECT_EQ(2u, read.Count()) << "only the items after the one given";
}

TEST_F(ProcessMonitorScanTest, ProcessCountersAndReuseOfAPid) {
    SCA_TezProcess* reused = nullptr;
    ASSERT_EQ(1, monitor.GetProcessList()->GetProcess("new-prog", &reused));
    // Pid 400 is now in the record of the name it came back under.
    EXPECT_EQ(1, reused->GetPids()->IsPidExists(400));
    SCA_TezProcess* worker = nullptr;
    ASSERT_EQ(1, monitor.GetProcessList()->GetProcess("korva-worker", &worker));
    SCA_ConfigObj status("CountersStatus", nullptr);
    SCA_ConfigObj current("CurrentCounterData", nullptr);
    // The status of the worker's counters and its current samples, from the arguments given.
    ASSERT_EQ(1, worker->GetCountersStatusEx(&status, 1, 0, 600, &current));
    char text[256] = "";
    ASSERT_EQ(1, status.GetField("1", text, sizeof(text)));
    // The CPU counter has one value, the second pass's, since the first pass had nothing to
    // compare with.
    EXPECT_STREQ("43 0 1 50 50 50 50", text) << "one CPU value: the first pass has none";
    ASSERT_EQ(1, status.GetField("9", text, sizeof(text)));
    EXPECT_STREQ("87 0 0 - - - -", text) << "non-paged pool: never a value";
    // The CPU series: a gap at the first pass, then 50, as the counter monitors send theirs.
    ASSERT_EQ(2u, current.GetFieldCount());
    ASSERT_EQ(1, current.GetField("17000001020000000", text, sizeof(text)));
    EXPECT_STREQ("50", text);
    SCA_ConfigObj counters("CounterList", nullptr);
    ASSERT_EQ(1, worker->SerializeCounterList(&counters));
    SCA_TezCounterList read;
    ASSERT_EQ(1, read.Deserialize(&counters));
    SCA_TezCounterInfo* info = nullptr;
    // Nine counters are serialized and read back for one process.
    ASSERT_EQ(9u, read.Count());
    ASSERT_EQ(1, read.GetCounterByType(SCA_COUNTER_PROCESS_PAGE_FAULT_RATE, &info));
    // The id read back is the one the status lines use for this counter.
    EXPECT_EQ(8u, info->GetCounterId()) << "the id its status line carries";
}

TEST(ProcessMonitorTest, AnotherComputerIsRefused) {
    SCA_TezProcessMonitor monitor(nullptr, nullptr, nullptr, nullptr);
    uint32_t error = 0;
    // A computer name other than the local one fails with a remote error.
    EXPECT_EQ(0, monitor.StartProcess("far.example", 1000, nullptr, &error));
    EXPECT_EQ(SCA_PROCESS_MONITOR_REMOTE_ERROR, error);
}

TEST(ProcessRuleCheckTest, ARuleCountsWhenItBecomesTrueAndQueuesItsAction) {
    SCA_TezErrorList errors;
    ActionCtrl ctrl;
    // The check writes errors to the list and queues actions on the controller.
    SCA_TezProcessRuleCheck check(&errors, &ctrl);
    SCA_TezProcessRules rules;
    auto* rule = new SCA_TezProcessRule();
    rule->SetRuleType(SCA_PROC_CPU);
    rule->SetCondType(SCA_PROCESS_RULE_ABOVE);
    rule->SetCondValue(40.0);
    rule->SetRepStatus(SCA_REP_STATUS_ERROR);
    rule->SetExecuteAction(1);
    uint32_t id = 0;
    ASSERT_EQ(1, rules.AddRule(rule, &id));
    SCA_TezProcess process;
    process.SetProcessId(7);
    process.SetProcessName("korva-worker");
    tagSCA_TEZ_PROC_VALUES values;
    // No CPU value is set yet, so the rule cannot hold and the status is a message.
    EXPECT_EQ(SCA_REP_STATUS_MESSAGE, check.Check(&process, values, &rules, 1))
        << "a value that is not available holds no rule";
    values.Set(SCA_PROC_CPU, 50.0);
    // 50 is above 40: the rule holds on pass 2 and reports an error.
    EXPECT_EQ(SCA_REP_STATUS_ERROR, check.Check(&process, values, &rules, 2));
    // Still true on pass 3: the status stays an error, but no second error or action follows.
    EXPECT_EQ(SCA_REP_STATUS_ERROR, check.Check(&process, values, &rules, 3));
    EXPECT_EQ(1u, process.GetTotalErrors()) << "counted once while it stays true";
    EXPECT_EQ(1u, errors.Count());
    EXPECT_EQ(1u, ctrl.GetActionQueue()->Count());
    values.Set(SCA_PROC_CPU, 30.0);
    // 30 breaks the rule: back to a message.
    EXPECT_EQ(SCA_REP_STATUS_MESSAGE, check.Check(&process, values, &rules, 4));
    values.Set(SCA_PROC_CPU, 45.0);
    // 45 makes it true again, so it is counted and acts a second time.
    check.Check(&process, values, &rules, 5);
    EXPECT_EQ(2u, process.GetTotalErrors()) << "true again: counted again";
    EXPECT_EQ(2u, ctrl.GetActionQueue()->Count()) << "and acts again";
    EXPECT_EQ(0u, rule->GetActionCount()) << "the rules are only read: other threads share them";
}

TEST(ProcessStatusTextTest, TokensRoundTripAndBadTextIsRefused) {
    tagSCA_TEZ_PROCESS_STATUS status;
    status.ProcessId = 3;
    status.InstanceCount = 2;
    status.Measure[1] = 1.5;
    status.MeasureValid = 1u << 1;
    status.Warnings = 9;
    char text[256];
    ASSERT_EQ(1, SCA_TezFormatProcessStatus(status, text, sizeof(text)));
    // Ten tokens: id 3, two zeros, two instances, then the measures, with "-" for each not marked
    // valid (only measure 1, from bit 1, shows 1.5), then 0 and 9 warnings.
    EXPECT_STREQ("3 0 0 2 - 1.5 - - 0 9", text);
    tagSCA_TEZ_PROCESS_STATUS read;
    ASSERT_EQ(1, SCA_TezParseProcessStatus(text, &read));
    EXPECT_EQ(2u, read.InstanceCount);
    EXPECT_EQ(1u << 1, read.MeasureValid);
    EXPECT_EQ(9u, read.Warnings);
    // Refused: nine tokens, eleven tokens, a word where a count belongs, a measure of nan, and
    // empty text.
    for (const char* bad : {"3 0 0 2 - 1.5 - - 0", "3 0 0 2 - 1.5 - - 0 9 1", "3 0 0 x - 1 - - 0 9",
                            "3 0 0 2 nan 1 - - 0 9", ""}) {
        EXPECT_EQ(0, SCA_TezParseProcessStatus(bad, &read)) << bad;
    }
    char name[8];
    // An empty name becomes "?".
    SCA_TezCleanProcessName("", name, sizeof(name));
    EXPECT_STREQ("?", name);
    // The tab is a control byte and becomes "?"; the two-byte UTF-8 character is kept.
    SCA_TezCleanProcessName("a\tb\xC3\xA9", name, sizeof(name));
    EXPECT_STREQ("a?b\xC3\xA9", name);
    // With an 8-byte buffer, "abcdef" and the two-byte character would need 9 bytes with the
    // terminator, so the whole character is dropped instead of half of it.
    SCA_TezCleanProcessName("abcdef\xC3\xA9", name, sizeof(name));
    EXPECT_STREQ("abcdef", name) << "cut on a character boundary";
}

} // namespace
