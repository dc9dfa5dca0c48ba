// SPDX-License-Identifier: MIT
// The counter monitor's core end to end over captured /proc trees: sampling, conditions and
// rules, statuses and errors, the status texts the clients read, pauses, the live thread with
// counters added while it runs, and the report written at stop and read back from the index.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "libmor/SCA_ManualClock.h"
#include "libtez/SCA_TezActionCtrl.h"
#include "libtez/SCA_TezActionRepeat.h"
#include "libtez/SCA_TezCondEval.h"
#include "libtez/SCA_TezLoader.h"
#include "libtez/SCA_TezManager.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_TezActionType.h"
#include "model/SCA_TezCondType.h"
#include "model/SCA_TezConfig.h"
#include "model/SCA_TezConfigUser.h"
#include "model/SCA_TezCounterStatus.h"
#include "model/SCA_TezReportIndex.h"
#include "model/SCA_TezVocabulary.h"
#include "tests/perf/PerfTestSupport.h"
#include "tests/support/KorvantaTestSupport.h"
#include "tests/support/ManualClockSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

using perf_test::kSecond;

// Number of absolute-time units in one second as these tests use them: SampleTick's third argument
// and the report's times are in these units, so dividing a time by it gives seconds, and 14 *
// kAbsSecond is the wall time of the sample taken at second 14.
constexpr uint64_t kAbsSecond = 10000000;
// How long, in milliseconds, the live test waits for the loader's event before it counts as a
// failure.
constexpr uint32_t kTimeoutMs = 10000;

// Action controller whose ThreadFunc returns 0 at once, so nothing in this class takes actions off
// the queue; the tests count and destroy them themselves by draining it in QueuedActions.
class ActionCtrl : public SCA_TezActionCtrl {
public:
    ActionCtrl() : SCA_TezActionCtrl(nullptr, nullptr, nullptr, nullptr, 1) {}
    int ThreadFunc() override { return 0; }
};

// Builds an enabled rule on the heap from one counter type, one condition and the status it
// reports; the tests hand it straight to AddRule and never delete it themselves.
SCA_TezRule* NewRule(uint32_t counterType, uint32_t condType, uint32_t mode, double value,
                     uint32_t status) {
    auto* rule = new SCA_TezRule();
    rule->SetCounterType(counterType);
    rule->SetCondType(condType);
    rule->SetCondMode(mode);
    rule->SetCondValue(value);
    rule->SetRepStatus(status);
    rule->SetEnabled(1);
    return rule;
}

// A manager over the "two-cpu" capture, sampling a profile of its test's making.
class MonitoringCoreTest : public testing::Test {
protected:
    // Members are built in declaration order, so m_UserConfig gets an already-built m_Config and
    // m_Manager gets built config, user config and action controller. Giving the manager the
    // snapshot store means every later sample reads whatever roots Sample last put into that
    // store.
    MonitoringCoreTest()
        : m_Config(SCA_PRODUCT_TYPE_KORVANTA), m_UserConfig(&m_Config),
          m_Store(perf_test::Store("two-cpu", "s1")),
          m_Manager(&m_Config, &m_UserConfig, nullptr, &m_Actions, nullptr, nullptr) {
        m_Manager.SetSnapshotStore(m_Store);
    }

    // Adds the counter to the profile's list only and returns its new id (0 with a failed
    // expectation if the add fails); it is not sampled until Start or m_Manager.AddCounter makes
    // it live.
    uint32_t AddCounter(uint32_t type) {
        uint32_t id = 0;
        EXPECT_EQ(1, m_Profile.GetCounterList()->AddCounter(type, "", "", "", &id));
        return id;
    }

    // Prepares the run from the profile, then makes every counter already in the profile's list
    // live. An ASSERT in this void helper returns from the helper only, so the calling test goes
    // on after a failure here.
    void Start() {
        uint32_t error = 0;
        ASSERT_EQ(1, m_Manager.PrepareProcess(&m_Profile, "Memory watch", nullptr, &error))
            << error;
        for (auto* node = m_Profile.GetCounterList()->GetHead(); node; node = node->GetNext()) {
            ASSERT_EQ(1, m_Manager.AddCounter(node->GetId()));
        }
    }

    // Swaps the store to the named capture, then ticks with one second used three ways:
    // Sample("s2", 12) passes tick 12, monotonic 12 * kSecond and wall 12 * kAbsSecond. Reusing a
    // capture name feeds the same figures again.
    void Sample(const char* sample, uint64_t second) {
        m_Store->SetRoots(perf_test::Roots("two-cpu", sample));
        ASSERT_EQ(1, m_Manager.SampleTick(second, second * kSecond, second * kAbsSecond));
    }

    // Builds the whole counters status list, takes the field named by the counter's id, and parses
    // its text. If no field has that id the text stays empty and the parse expectation reports it.
    tagSCA_TEZ_COUNTER_STATUS StatusOf(uint32_t counterId) {
        SCA_ConfigObj list("CSL", nullptr);
        EXPECT_EQ(1, m_Manager.BuildCountersStatusList(&list));
        char text[SCA_TEZ_COUNTER_STATUS_SIZE] = "";
        list.GetField(std::to_string(counterId).c_str(), text, sizeof(text));
        tagSCA_TEZ_COUNTER_STATUS status{};
        EXPECT_EQ(1, SCA_TezGetCounterStatus(text, &status)) << text;
        return status;
    }

    // Drains the queue and destroys each action, so each call counts only the actions queued since
    // the previous call. The action types are gathered, but only their number is returned.
    uint32_t QueuedActions() {
        std::vector<uint32_t> types;
        m_Actions.GetActionQueue()->Drain([&types](SCA_TezAction* action) {
            types.push_back(action->GetActionType());
            SCA_Object::Destroy(action);
        });
        return static_cast<uint32_t>(types.size());
    }

    // First, so that it outlives every thread the manager starts.
    SCA_ManualClock m_Clock;
    // Shared by the config user object and the manager through pointers.
    SCA_TezConfig m_Config;
    SCA_TezConfigUser m_UserConfig;
    ActionCtrl m_Actions;
    // Shared with the manager: Sample changes its roots, and the manager reads from it on each
    // tick.
    std::shared_ptr<SCA_PerfSnapshotStore> m_Store;
    // Declared before the manager, so it is destroyed after it.
    SCA_TezProfile m_Profile;
    SCA_TezManager m_Manager;
};

// Mode 3 on this rule means it must hold on three samples in a row before it acts, as the test's
// name and its steps show.
TEST_F(MonitoringCoreTest, ARuleThatHoldsThreeSamplesInARowActsOnTheThird) {
    // Removes the rules already present, so this is the only rule that can hold.
    m_UserConfig.GetRules()->ClearAll();
    SCA_TezRule* rule = NewRule(SCA_COUNTER_MEMORY_USAGE, SCA_COND_ABOVE, 3, 20.0, 5);
    rule->SetExecuteAction(1);
    rule->SetActionType(SCA_ACTION_PLAY_SOUND);
    rule->SetActionValue("Alarm");
    ASSERT_EQ(1, m_UserConfig.GetRules()->AddRule(rule, nullptr));
    // Publishes the rule list before Start; the expectations below depend on the run using this
    // rule.
    ASSERT_EQ(1, m_UserConfig.PublishSnapshot());
    const uint32_t memory = AddCounter(SCA_COUNTER_MEMORY_USAGE);
    const uint32_t cpu = AddCounter(SCA_COUNTER_CPU_USAGE);
    Start();

    // Memory reads 25 in these captures, above 20, so the streak is one and then two long and has
    // not acted yet.
    Sample("s1", 10);
    Sample("s2", 12);
    EXPECT_EQ(0u, m_Manager.GetErrorCounters());
    EXPECT_EQ(0u, m_Manager.GetReport()->GetErrorList()->Count());
    EXPECT_EQ(0u, QueuedActions());
    // The third sample in a row above 20 completes the streak: status 5, one error and one queued
    // action.
    Sample("s3", 14);

    const tagSCA_TEZ_COUNTER_STATUS memoryStatus = StatusOf(memory);
    EXPECT_EQ(SCA_COUNTER_MEMORY_USAGE, memoryStatus.CounterType);
    EXPECT_EQ(5u, memoryStatus.Status);
    EXPECT_EQ(3u, memoryStatus.ValueCount);
    EXPECT_DOUBLE_EQ(25.0, memoryStatus.Current);
    EXPECT_DOUBLE_EQ(25.0, memoryStatus.Average);
    // The rule's status 5 is counted as an error, not a warning, and only once.
    EXPECT_EQ(1u, m_Manager.GetErrorCounters());
    EXPECT_EQ(0u, m_Manager.GetWarningCounters());
    ASSERT_EQ(1u, m_Manager.GetReport()->GetErrorList()->Count());
    SCA_TezError* error = m_Manager.GetReport()->GetErrorList()->GetHead()->GetItem();
    EXPECT_EQ(memory, error->GetCounterId());
    // The error records the wall time of the third sample, the one that completed the streak.
    EXPECT_EQ(14 * kAbsSecond, error->GetAbsTime());
    EXPECT_DOUBLE_EQ(25.0, error->GetCounterValue());
    // The play-sound action given to the rule, queued once.
    EXPECT_EQ(1u, QueuedActions());

    // CPU has no rule: normal. A rate needs two samples, and the capture's third sample is a
    // counter reset: one value (from the second), and no current value rather than a huge one.
    const tagSCA_TEZ_COUNTER_STATUS cpuStatus = StatusOf(cpu);
    // Status 3 is what a counter with no rule reports.
    EXPECT_EQ(3u, cpuStatus.Status);
    EXPECT_EQ(1u, cpuStatus.ValueCount);
    EXPECT_FALSE(cpuStatus.HasCurrent);
    // The one rate value still has to be a share between 0 and 100.
    EXPECT_GE(cpuStatus.Maximum, 0.0);
    EXPECT_LE(cpuStatus.Maximum, 100.0);

    // The streak acted once; it acts again only after it is broken and held three times more.
    Sample("s3", 16);
    EXPECT_EQ(1u, m_Manager.GetReport()->GetErrorList()->Count());
    EXPECT_EQ(5u, StatusOf(memory).Status);
    // ResetAll drops the collected values and the error list.
    EXPECT_EQ(1, m_Manager.ResetAll());
    EXPECT_EQ(0u, StatusOf(memory).ValueCount);
    EXPECT_EQ(0u, m_Manager.GetReport()->GetErrorList()->Count());
}

// One rule that acts on every sample, over twelve samples a second apart: with its kind's repeat
// switch on it acts at 1, 6 and 11 s; the other kinds' switches do not hold it back.
TEST_F(MonitoringCoreTest, RepeatSettingsLimitHowOftenOneConditionRepeatsEachKind) {
    using Settings = SCA_TezUserSettings;
    // Pointers to members let one loop set any kind's switch and period. Save-report and
    // report-first point at the same report switch, so switching one of them switches both.
    struct Kind {
        uint32_t ActionType;
        int Settings::*Repeat;
        uint32_t Settings::*Time;
    };
    const Kind kinds[] = {
        {SCA_ACTION_PLAY_SOUND, &Settings::RepeatSoundActions, &Settings::RepeatSoundActionsTime},
        {SCA_ACTION_SEND_MAIL, &Settings::RepeatEmailActions, &Settings::RepeatEmailActionsTime},
        {SCA_ACTION_SAVE_REPORT, &Settings::RepeatReportActions,
         &Settings::RepeatReportActionsTime},
        {SCA_ACTION_REPORT_FIRST, &Settings::RepeatReportActions,
         &Settings::RepeatReportActionsTime},
    };
    // With a 5 s period and samples at 1 to 12 s, an action is allowed at 1, then at 6 (1 + 5),
    // then at 11: three actions.
    constexpr uint32_t kRepeatSeconds = 5;
    constexpr uint64_t kSamples = 12;
    AddCounter(SCA_COUNTER_MEMORY_USAGE);
    Start();
    // Sets the switches (on: kinds whose action type is onFor) and counts the actions of kind.
    const auto actionsWith = [&](const Kind& kind, bool on, bool othersOn) {
        // Starts from the published settings, so fields not set here keep their values; each field
        // is then written back through its own setter.
        SCA_TezUserSettings settings = m_UserConfig.GetSnapshot()->Settings;
        for (const Kind& each : kinds) {
            // Compares switch pointers, not action types, so kinds that share a switch count as
            // the same kind.
            const bool same = each.Repeat == kind.Repeat;
            settings.*each.Repeat = same ? on : othersOn;
            settings.*each.Time = kRepeatSeconds;
        }
        // The log and user switches are not in the table and always follow othersOn.
        settings.RepeatLogActions = othersOn;
        settings.RepeatLogActionsTime = kRepeatSeconds;
        settings.RepeatUserActions = othersOn;
        settings.RepeatUserActionsTime = kRepeatSeconds;
        m_UserConfig.SetRepeatSoundActions(settings.RepeatSoundActions);
        m_UserConfig.SetRepeatSoundActionsTime(settings.RepeatSoundActionsTime);
        m_UserConfig.SetRepeatEmailActions(settings.RepeatEmailActions);
        m_UserConfig.SetRepeatEmailActionsTime(settings.RepeatEmailActionsTime);
        m_UserConfig.SetRepeatReportActions(settings.RepeatReportActions);
        m_UserConfig.SetRepeatReportActionsTime(settings.RepeatReportActionsTime);
        m_UserConfig.SetRepeatLogActions(settings.RepeatLogActions);
        m_UserConfig.SetRepeatLogActionsTime(settings.RepeatLogActionsTime);
        m_UserConfig.SetRepeatUserActions(settings.RepeatUserActions);
        m_UserConfig.SetRepeatUserActionsTime(settings.RepeatUserActionsTime);
        // A fresh every-time rule for each round, acting with the kind under test.
        m_UserConfig.GetRules()->ClearAll();
        SCA_TezRule* rule =
            NewRule(SCA_COUNTER_MEMORY_USAGE, SCA_COND_ABOVE, SCA_COND_MODE_EVERY_TIME, 20.0, 5);
        rule->SetExecuteAction(1);
        rule->SetActionType(kind.ActionType);
        EXPECT_EQ(1, m_UserConfig.GetRules()->AddRule(rule, nullptr));
        EXPECT_EQ(1, m_UserConfig.PublishSnapshot());
        // Clears the previous round's values before this round's samples, whose seconds start
        // again at 1.
        EXPECT_EQ(1, m_Manager.ResetAll());
        for (uint64_t second = 1; second <= kSamples; ++second) {
            // Every sample is the "s1" capture with memory at 25, so the rule holds and wants to
            // act twelve times.
            Sample("s1", second);
        }
        return QueuedActions();
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(SCA_TezGetActionTypeDescr(kind.ActionType));
        // Only this kind's switch is on: limited to three actions.
        EXPECT_EQ(3u, actionsWith(kind, true, false));
        // Only the other kinds' switches are on: nothing limits this kind, so all twelve act.
        EXPECT_EQ(kSamples, actionsWith(kind, false, true));
        // No switch is on: nothing is limited.
        EXPECT_EQ(kSamples, actionsWith(kind, false, false));
    }
}

TEST(ActionRepeatTest, ThePeriodCountsFromTheLastActionTaken) {
    SCA_TezUserSettings settings;
    settings.RepeatSoundActions = 1;
    settings.RepeatSoundActionsTime = 60;
    tagSCA_TEZ_ACTION_REPEAT repeat;
    // The first action is allowed and marks 100 s as the time of the last action.
    EXPECT_TRUE(SCA_TezMayRepeatAction(&settings, SCA_ACTION_PLAY_SOUND, 100 * kSecond, &repeat));
    // 59 s after the last action, inside the 60 s period: refused, and the last action stays at
    // 100 s.
    EXPECT_FALSE(SCA_TezMayRepeatAction(&settings, SCA_ACTION_PLAY_SOUND, 159 * kSecond, &repeat));
    // Exactly 60 s after it: allowed, so the period's end counts as inside the limit's reach no
    // more; 160 s becomes the last action.
    EXPECT_TRUE(SCA_TezMayRepeatAction(&settings, SCA_ACTION_PLAY_SOUND, 160 * kSecond, &repeat));
    // 219 s is 59 s after 160 s, so it is refused, although it is 119 s after the first action.
    EXPECT_FALSE(SCA_TezMayRepeatAction(&settings, SCA_ACTION_PLAY_SOUND, 219 * kSecond, &repeat));
    // Without settings nothing limits a repeat.
    EXPECT_TRUE(SCA_TezMayRepeatAction(nullptr, SCA_ACTION_PLAY_SOUND, 219 * kSecond, &repeat));
    // An action type of none has no repeat period.
    EXPECT_EQ(0u, SCA_TezActionRepeatSeconds(settings, SCA_ACTION_NONE));
}

TEST_F(MonitoringCoreTest, APauseHoldsTheProcessTime) {
    AddCounter(SCA_COUNTER_MEMORY_USAGE);
    Start();
    Sample("s1", 10);
    Sample("s2", 12);
    // Samples at 10 and 12 s make 2 s of process time.
    EXPECT_EQ(2u, m_Manager.GetProcessTime());
    ASSERT_EQ(1, m_Manager.Pause());
    // Sampled while paused: neither the time nor the values move.
    Sample("s3", 40);
    EXPECT_EQ(2u, m_Manager.GetProcessTime());
    // Counter id 1 is the memory counter, the first and only one this test adds.
    EXPECT_EQ(2u, StatusOf(1).ValueCount) << "no sample while paused";
    ASSERT_EQ(1, m_Manager.Resume());
    // After Resume, counting starts again from this sample at 50 s; the 3 s to the sample at 53 s
    // bring the total to 2 + 3 = 5.
    Sample("s3", 50);
    Sample("s3", 53);
    EXPECT_EQ(5u, m_Manager.GetProcessTime()) << "the paused 38 seconds do not count";
    char text[32];
    // Status value 1 is the process time written as hours, minutes and seconds.
    ASSERT_EQ(1, m_Manager.GetStatusValue(1, text, sizeof(text)));
    EXPECT_STREQ("00:00:05", text);
}

TEST_F(MonitoringCoreTest, SamplesTravelSinceAPositionAndStatusTextsRoundTrip) {
    const uint32_t memory = AddCounter(SCA_COUNTER_MEMORY_USAGE);
    Start();
    // Five samples of the same capture at 1 to 5 s.
    for (uint64_t second = 1; second <= 5; ++second) {
        Sample("s1", second);
    }
    SCA_ConfigObj list("CSL", nullptr);
    SCA_ConfigObj data("CCD", nullptr);
    // Asks for the memory counter's samples after wall time 2 s, at most two of them; the list
    // gets one field for the one counter asked for.
    ASSERT_EQ(1, m_Manager.GetStatusEx(&list, memory, 2 * kAbsSecond, 2, &data));
    EXPECT_EQ(1u, list.GetFieldCount());
    // After second 2, the newest two: seconds 4 and 5.
    SCA_TezCounter history;
    uint64_t lastTime = 0;
    // AddData reads the sent samples into a client-side counter and returns the newest time in
    // lastTime.
    ASSERT_EQ(1, history.AddData(&data, &lastTime));
    EXPECT_EQ(2u, history.GetValueCount());
    EXPECT_EQ(5 * kAbsSecond, lastTime);
    EXPECT_EQ(4 * kAbsSecond, history.GetFirstTime());

    SCA_ConfigObj counterData("CD", nullptr);
    char text[SCA_TEZ_COUNTER_STATUS_SIZE];
    ASSERT_EQ(
        1, m_Manager.GetCounterStatusEx(memory, lastTime, 600, &counterData, text, sizeof(text)));
    EXPECT_EQ(0u, counterData.GetFieldCount()) << "nothing newer than what the client holds";
    // The status line: the counter's type, status 3, five values, then four figures, all 25
    // because each sample read 25.
    EXPECT_STREQ("4 3 5 25 25 25 25", text);
    // A counter id the manager does not have gives 0.
    EXPECT_EQ(0,
              m_Manager.GetCounterStatusEx(memory + 100, 0, 10, &counterData, text, sizeof(text)));
}

TEST_F(MonitoringCoreTest, AClientKeepsGettingSamplesAfterTheWallClockStepsBack) {
    const uint32_t memory = AddCounter(SCA_COUNTER_MEMORY_USAGE);
    Start();
    // The tick and the monotonic time go on; the wall clock jumps from 3405 back to 1006.
    uint64_t tick = 1;
    // Each call moves the tick and the monotonic time forward by one, whatever wall second it is
    // given.
    const auto sampleAt = [&](uint64_t wallSecond) {
        ASSERT_EQ(1, m_Manager.SampleTick(tick, tick * kSecond, wallSecond * kAbsSecond));
        ++tick;
    };
    // Samples newer than since, as the client object keeps them: their times and the last.
    const auto newer = [&](uint64_t since) {
        SCA_ConfigObj data("CCD", nullptr);
        // No status text is asked for here (null buffer, size 0), only up to three samples.
        EXPECT_EQ(1, m_Manager.GetCounterStatusEx(memory, since, 3, &data, nullptr, 0));
        std::vector<uint64_t> seconds;
        for (SCA_Field* field = data.GetHead(); field != nullptr; field = field->GetNext()) {
            tagSCA_TEZ_SAMPLE sample{};
            EXPECT_EQ(1, SCA_TezReadSampleField(field, &sample));
            seconds.push_back(sample.AbsTime / kAbsSecond);
        }
        return seconds;
    };
    // Five samples at wall seconds 3401 to 3405; the client last saw the one at 3405.
    for (uint64_t second = 3401; second <= 3405; ++second) {
        sampleAt(second);
    }
    const uint64_t clientLast = 3405 * kAbsSecond;
    // Nothing comes after the newest sample.
    EXPECT_EQ(newer(clientLast), std::vector<uint64_t>{});
    sampleAt(1006);
    sampleAt(1007);
    // Samples are chosen by their place after the sample holding the client's time, not by being
    // later in time: 1006 and 1007 are earlier than 3405 yet follow it.
    EXPECT_EQ(newer(clientLast), (std::vector<uint64_t>{1006, 1007}))
        << "the samples after the client's last, not nothing for the hour the clock went back";
    // When no sample has the given time, the newest three come back, at most the count asked for,
    // in the order taken.
    EXPECT_EQ(newer(5000 * kAbsSecond), (std::vector<uint64_t>{3405, 1006, 1007}))
        << "a time no sample has: the newest samples";
    EXPECT_EQ(newer(1007 * kAbsSecond), std::vector<uint64_t>{});
    sampleAt(1008);
    // The sample at 1007 is found again and only the one after it is sent.
    EXPECT_EQ(newer(1007 * kAbsSecond), std::vector<uint64_t>{1008});
}

TEST_F(MonitoringCoreTest, TheThreadSamplesCountersAddedWhileItRunsAndStopWaitsForIt) {
    AddCounter(SCA_COUNTER_MEMORY_USAGE);
    std::atomic<int> samples{0};
    // Counts each sample the manager reports; the count is atomic because the sampling thread
    // changes it while this thread reads it.
    m_Manager.SetSampleCallback(
        [](SCA_TezProfile*, SCA_TezReport*, uint64_t, void* count) {
            ++*static_cast<std::atomic<int>*>(count);
            return 1;
        },
        &samples);
    // An interval of 10, which the clock moves by for each tick below, so each move starts exactly
    // one sample.
    m_Manager.SetSampleInterval(10);
    uint32_t error = 0;
    // Starts the live run on its own thread over the profile, which at this point holds only the
    // memory counter.
    ASSERT_EQ(1, m_Manager.StartProcess(&m_Profile, "Live", "", 1, &error)) << error;
    SCA_TezLoader loader(&m_Config, &m_UserConfig, nullptr);
    // The loader's event signals when loading is finished; afterwards the loader reports full
    // progress, an idle status and no errors.
    ASSERT_EQ(1, loader.LoadProfile(&m_Manager));
    ASSERT_EQ(SCA_WAIT_OK, loader.GetEvent()->Wait(kTimeoutMs));
    EXPECT_EQ(100u, loader.GetProgress());
    EXPECT_EQ(SCA_PROCESS_IDLE, loader.GetProcessStatus());
    EXPECT_EQ(0u, loader.GetErrorCount());

    // One tick per move of the clock, and none under way between them: the sampling thread
    // sleeps on the clock (it is the only thread that does) before the clock moves past the
    // next boundary, and the tick has ended when its sample arrived.
    auto tick = [&] {
        // The count before the move; the tick is over once it has grown by exactly one.
        const int before = samples;
        // Waits until the sampling thread sleeps on the manual clock, so the move below wakes it
        // rather than happening before it waits.
        ASSERT_TRUE(korvanta_test::SleepersOn(m_Clock));
        m_Clock.Advance(std::chrono::milliseconds(10));
        ASSERT_TRUE(
            korvanta_test::WaitUntil("the awaited state", [&] { return samples == before + 1; }));
    };
    tick();
    tick();
    // The owner adds to the shared profile, then makes the counter live.
    const uint32_t cpu = AddCounter(SCA_COUNTER_CPU_USAGE);
    ASSERT_EQ(1, m_Manager.AddCounter(cpu));
    tick();
    tick();
    // The capture does not move, so the processor's rate has no value: the samples are gaps,
    // but they are there.
    SCA_ConfigObj data("CD", nullptr);
    char text[SCA_TEZ_COUNTER_STATUS_SIZE];
    // From time 0, with room for 600 samples: the two ticks since the processor counter was added.
    ASSERT_EQ(1, m_Manager.GetCounterStatusEx(cpu, 0, 600, &data, text, sizeof(text)));
    EXPECT_EQ(data.GetFieldCount(), 2u) << "the new counter is sampled at each tick";
    // Type 1, status 3, no values and no figures, since each sample was a gap.
    EXPECT_EQ(std::string("1 3 0 - - - -"), text);
    // StopAll returns only after the thread has stopped, as the check below shows.
    ASSERT_EQ(1, m_Manager.StopAll(0));
    EXPECT_EQ(SCA_PROCESS_STOPPED, m_Manager.GetProcessStatus());
    const int after = samples;
    // Moving the clock after the stop must not start another sample.
    m_Clock.Advance(std::chrono::milliseconds(50));
    EXPECT_EQ(after, samples.load()) << "no sample after StopAll returned";
    // Deleting the processor counter leaves one active counter, the memory one.
    EXPECT_EQ(1, m_Manager.DeleteCounter(cpu));
    EXPECT_EQ(1u, m_Manager.GetActiveCounters());
}

TEST_F(MonitoringCoreTest, TheReportWrittenAtStopComesBackFromTheIndex) {
    // A directory of its own, so only this test's files are listed below.
    korvanta_test::TempDir dir;
    SCA_TezReportIndex index(&m_Config, &m_UserConfig);
    index.SetReportsDir(dir.Path().c_str());
    AddCounter(SCA_COUNTER_MEMORY_USAGE);
    Start();
    for (uint64_t second = 1; second <= 3; ++second) {
        Sample("s1", second);
    }
    ASSERT_EQ(1, m_Manager.StopAll(0));
    // Brings the report up to date with the stopped run before it is added to the index.
    ASSERT_EQ(1, m_Manager.UpdateReport());
    uint32_t error = 0;
    // Three runs into an index of two: the first run's entry and file go, no other.
    for (uint32_t run = 0; run < 3; ++run) {
        // Adds the same report three times to an index limited to two, saving each to a file; each
        // run gets the next report id, 1, 2 and 3.
        ASSERT_EQ(1, index.AddReport(m_Manager.GetReport(), 1, SCA_TEZ_REPORT_SAVE_FILE, 2, &error))
            << error;
    }
    ASSERT_EQ(1, index.Save());
    EXPECT_EQ(
        (std::vector<std::string>{"report_000002.hdx", "report_000003.hdx", "report_index.hdx"}),
        dir.Names());

    // A second index reads the saved index from disk, so what follows comes from the files, not
    // from memory.
    SCA_TezReportIndex reread(&m_Config, &m_UserConfig);
    reread.SetReportsDir(dir.Path().c_str());
    ASSERT_EQ(1, reread.Load());
    SCA_TezReport report(&m_Config, &m_UserConfig);
    // Report 3 is the last of the three runs.
    ASSERT_EQ(1, reread.LoadReport(3, &report));
    EXPECT_EQ(3u, report.GetReportId());
    EXPECT_STREQ("Memory watch", report.GetDescription());
    // Samples at 1, 2 and 3 s make 2 s of process time.
    EXPECT_EQ(2u, report.GetProcessTime() / kAbsSecond);
    SCA_TezCounter* counter = nullptr;
    ASSERT_EQ(1, report.GetCounterByType(SCA_COUNTER_MEMORY_USAGE, &counter));
    EXPECT_EQ(3u, counter->GetValueCount());
    EXPECT_DOUBLE_EQ(25.0, counter->GetAverageValue());
    // The samples are read back with the report, not only its totals.
    EXPECT_EQ(3u, counter->GetHistoryLength()) << "the samples travel with the report";
    SCA_ConfigObj* statistics = nullptr;
    ASSERT_EQ(1, report.GetSummary()->GetField("Statistics", &statistics));
    // One statistics entry for the one counter the run had.
    EXPECT_EQ(1u, statistics->GetFieldCount());
    EXPECT_EQ(0, reread.LoadReport(1, &report)) << "the oldest report is gone";

    // A run's report is titled as the main window titles a monitor's saved report, so that the
    // reports window finds it by its title.
    EXPECT_STREQ("Korvanta Memory watch Report", report.GetReportTitle());
    // Reports 2 and 3 carry the same title, so both match.
    SCA_List<SCA_TezReportInfo*> found;
    ASSERT_EQ(1, reread.FilterReports(1, SCA_TEZ_FILTER_TITLE, SCA_TEZ_FILTER_EQUALS,
                                      "Korvanta Memory watch Report", &found));
    EXPECT_EQ(2u, found.Count());
}

TEST(ReportIndexFileTest, AnUnreadableIndexIsMovedAsideBeforeItIsWritten) {
    korvanta_test::TempDir dir;
    korvanta_test::ReportCapture reports;
    const std::string path = dir / "report_index.hdx";
    // Writes text that cannot be read as an index where the index file belongs.
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs("not an index", file);
    std::fclose(file);
    // A file already has the first aside name, so the damaged index cannot go there.
    std::ofstream(path + ".unreadable") << "an earlier one";
    SCA_TezReportIndex index(nullptr, nullptr);
    index.SetReportsDir(dir.Path().c_str());
    // Loading rebuilds the index from the report files in the directory, of which there are none,
    // and marks the index file as damaged.
    EXPECT_EQ(1, index.Load()) << "rebuilt from the report files (none)";
    EXPECT_EQ(1, index.IsIndexFileDamaged());
    // Saving moves the damaged file to the next free aside name, .unreadable.1, before writing the
    // new index.
    ASSERT_EQ(1, index.Save());
    EXPECT_EQ((std::vector<std::string>{"report_index.hdx", "report_index.hdx.unreadable",
                                        "report_index.hdx.unreadable.1"}),
              dir.Names());
    // The file that already had the first aside name keeps its text.
    std::ifstream earlier(path + ".unreadable");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier one");
    // The index just written is read without damage.
    EXPECT_EQ(1, index.Load());
    EXPECT_EQ(0, index.IsIndexFileDamaged());
}

// One condition fed a run of values; Holds has one letter per value.
struct CondCase {
    uint32_t Type;
    uint32_t Mode;
    std::vector<double> Values;
    std::string Holds; // one letter per value: h holds, a holds and acts, - neither
};

TEST(CondEvalTest, TypesAndModesAsTheTableSays) {
    // Each case is compared with the threshold chosen below: 10 for plain types, 9 for average
    // types (4 plus a type), -5 for change types (8 plus a type).
    const CondCase cases[] = {
        {SCA_COND_ABOVE, SCA_COND_MODE_EVERY_TIME, {5, 15, 25, 8}, "-aa-"},
        {SCA_COND_BELOW, SCA_COND_MODE_ONCE, {5, 15, 2, 1}, "a-hh"},
        {SCA_COND_EQUAL, SCA_COND_MODE_EVERY_TIME, {10, 10.0000000001, 11}, "aa-"},
        {SCA_COND_NOT_EQUAL, SCA_COND_MODE_EVERY_TIME, {10, 11}, "-a"},
        {SCA_COND_ABOVE, 2, {11, 12, 13, 1, 12, 12}, "-ah--a"},
        // The average of the run: 5, 10, 15 -> 5, 7.5, 10; above 9 only on the third.
        {4 + SCA_COND_ABOVE, SCA_COND_MODE_EVERY_TIME, {5, 10, 15}, "--a"},
        // The change: none on the first value, then +10, -20.
        {8 + SCA_COND_BELOW, SCA_COND_MODE_EVERY_TIME, {0, 10, -10}, "--a"},
        {SCA_COND_TYPES, SCA_COND_MODE_EVERY_TIME, {100}, "-"},
    };
    for (const CondCase& c : cases) {
        // The condition and its state are made anew for each case, so no streak carries from one
        // case to the next.
        SCA_TezCond cond;
        cond.SetCondType(c.Type);
        cond.SetCondMode(c.Mode);
        cond.SetCondValue(c.Type >= 8 ? -5.0 : c.Type >= 4 ? 9.0 : 10.0);
        cond.SetEnabled(1);
        tagSCA_TEZ_COND_STATE state;
        double total = 0.0;
        std::string got;
        for (size_t i = 0; i < c.Values.size(); ++i) {
            total += c.Values[i];
            // The input gives the value, the running average of the values so far, the change from
            // the previous value (0 on the first), and whether there was a previous value.
            const tagSCA_TEZ_COND_INPUT input{c.Values[i], total / (i + 1),
                                              i > 0 ? c.Values[i] - c.Values[i - 1] : 0.0, i > 0};
            const auto result = SCA_TezEvalCond(cond, input, &state);
            got += result.Acts ? 'a' : result.Holds ? 'h' : '-';
        }
        EXPECT_EQ(c.Holds, got) << "type " << c.Type << " mode " << c.Mode;
    }
    SCA_TezCond disabled;
    disabled.SetEnabled(0);
    tagSCA_TEZ_COND_STATE state;
    // A disabled condition does not hold even for a value of 100.
    EXPECT_FALSE(SCA_TezEvalCond(disabled, {100, 100, 0, false}, &state).Holds);
}

} // namespace
