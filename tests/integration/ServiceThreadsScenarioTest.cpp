// SPDX-License-Identifier: MIT
// Everything at once, as a real `korvas -console` on 127.0.0.1: counter and process monitors run
// while eight clients replace rules, process rules and whole configurations, poll without
// logging in, read collectors, edit counters and drive and delete monitors. Every reply must
// be a success, and the service must end cleanly: built with a sanitizer, it exits nonzero
// when it saw a race, a bad access or a leak.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "libtez/SCA_KorvantaInterface.h"
#include "libtez/SCA_TezProcCounters.h"
#include "libtez/SCA_TezProcessRuleCheck.h"
#include "model/SCA_SrvMonitor.h"
#include "model/SCA_TezActionType.h"
#include "model/SCA_TezCondType.h"
#include "model/SCA_TezConfig.h"
#include "model/SCA_TezConfigUser.h"
#include "model/SCA_TezProcessRule.h"
#include "model/SCA_TezProcessRules.h"
#include "model/SCA_TezRepStatus.h"
#include "model/SCA_TezRule.h"
#include "model/SCA_TezVocabulary.h"
#include "tests/integration/KorvasProcess.h"
#include "tests/support/KorvantaTestSupport.h"
#include "tests/support/Pace.h"

namespace {

using korvas_integration::KorvasProcess;
using Clock = std::chrono::steady_clock;

// Each worker keeps calling until this much time has passed since Run started its threads. Clients
// connect before that clock starts.
constexpr auto kRunTime = std::chrono::seconds(20);
// Checked against the worker list before the run, so a worker added or removed without changing
// this count stops the test.
constexpr uint32_t kClients = 8;
// Used as a counter type, passed to AddCounter and IsCounterExists for the "Busy" and "Edited"
// monitors.
constexpr uint32_t kThreads = 8;
// Passed to GetMonitorStatusEx by the worker that reads collectors. Whatever data object that call
// hands back is destroyed at once.
constexpr uint32_t kNoCounterData = 0;

// Deleter that hands replies back through SCA_Object::Destroy instead of delete. unique_ptr skips
// it when the call left the pointer null.
struct ObjectRelease {
    void operator()(SCA_ConfigObj* object) const { SCA_Object::Destroy(object); }
};
using Reply = std::unique_ptr<SCA_ConfigObj, ObjectRelease>;

// One call into a reply that is released with its scope.
template <typename Call>
int WithReply(Call&& call) {
    // Starts null, so a call that answers without filling it leaves nothing to release.
    SCA_ConfigObj* object = nullptr;
    const int answered = call(&object);
    // Taken into the owner after the call, whatever it answered. The reply is released on success
    // and on failure, and only the answer leaves the function.
    Reply owned(object);
    return answered;
}

// User rules on memory usage that hold at every sample and play a sound.
int RulesForm(uint32_t count, SCA_ConfigObj* form) {
    // The product and user configurations live only on this stack frame. The rules are built into
    // them, serialized into the caller's form and dropped on return.
    SCA_TezConfig product(SCA_PRODUCT_TYPE_KORVANTA);
    SCA_TezConfigUser config(&product);
    for (uint32_t i = 0; i < count; ++i) {
        // Deleted here only when AddRule refuses it. Once added, this function no longer deletes
        // it.
        auto* rule = new SCA_TezRule();
        rule->SetCounterType(SCA_COUNTER_MEMORY_USAGE);
        // The condition packs subject and comparison as subject times SCA_COND_COMPARISONS plus
        // comparison. With ABOVE against -1.0, any usage of zero or more meets it.
        rule->SetCondType(SCA_COND_SUBJECT_VALUE * SCA_COND_COMPARISONS + SCA_COND_ABOVE);
        rule->SetCondMode(SCA_COND_MODE_EVERY_TIME);
        rule->SetCondValue(-1.0);
        rule->SetRepStatus(SCA_REP_STATUS_WARNING);
        rule->SetEnabled(1);
        rule->SetExecuteAction(1);
        rule->SetActionType(SCA_ACTION_PLAY_SOUND);
        rule->SetActionValue("Alarm");
        if (!config.GetRules()->AddRule(rule, nullptr)) {
            delete rule;
            return 0;
        }
    }
    // A count of zero still serializes, giving a form with no rules. Callers pass round % 4, so
    // forms carry 0 to 3 rules in turn.
    return config.Serialize(form);
}

// Global process rules on every process's thread count.
int ProcessRulesForm(uint32_t count, SCA_ConfigObj* form) {
    SCA_TezProcessRules rules;
    for (uint32_t i = 0; i < count; ++i) {
        auto* rule = new SCA_TezProcessRule();
        rule->SetRuleType(SCA_PROC_THREADS);
        rule->SetCondType(SCA_PROCESS_RULE_ABOVE);
        // Thresholds rise with the index: with three rules the limits are 0, 1 and 2.
        rule->SetCondValue(static_cast<double>(i));
        rule->SetRepStatus(SCA_REP_STATUS_WARNING);
        rule->SetEnabled(1);
        if (!rules.AddRule(rule, nullptr)) {
            delete rule;
            return 0;
        }
    }
    return rules.Serialize(form);
}

// One client's part: whether it logs in, how long it rests between calls (so that a slow call
// does not crowd out the others), and its call for a round.
struct Worker {
    // True routes Client through the service's LogIn; false opens a bare Connect.
    bool Login;
    // Handed to PaceFor after each call, whether the call succeeded or not.
    std::chrono::milliseconds Rest;
    // Gets the client and this worker's round number, and returns nonzero on success.
    std::function<int(SCA_KorvantaInterface*, uint32_t)> Call;
};

constexpr std::chrono::milliseconds kNoRest{0};

class Scenario {
public:
    explicit Scenario(KorvasProcess* service, uint16_t port) : m_Service(service), m_Port(port) {}

    // EXPECT rather than ASSERT: a failed connect is recorded, but the client is still returned so
    // Run can start every thread.
    std::unique_ptr<SCA_KorvantaInterface> Client(bool login) {
        auto client = std::make_unique<SCA_KorvantaInterface>();
        uint32_t error = 0;
        const int ready = login ? m_Service->LogIn(client.get(), m_Port)
                                : client->Connect("127.0.0.1", m_Port,
                                                  korvas_integration::kConnectWaitMs, &error);
        EXPECT_EQ(1, ready);
        return client;
    }

    // A monitor with counters of the given types, started; 0 on failure.
    static uint32_t StartedMonitor(SCA_KorvantaInterface* client, uint32_t type, const char* name,
                                   std::initializer_list<uint32_t> counters) {
        // Any failed step returns 0 at once, and 0 is what callers check for.
        uint32_t id = 0;
        if (!client->AddMonitor(type, 0, name, &id)) {
            return 0;
        }
        for (uint32_t counterType : counters) {
            uint32_t counterId = 0;
            if (!client->AddCounter(id, counterType, "", "", "", &counterId)) {
                return 0;
            }
        }
        return client->StartMonitor(id) ? id : 0;
    }

    // Runs each worker on its own client until the run time is over; the calls that failed, by
    // worker.
    std::vector<uint32_t> Run(const std::vector<Worker>& workers) {
        // All clients connect before the deadline is set, so slow connects do not shorten anyone's
        // run.
        std::vector<std::unique_ptr<SCA_KorvantaInterface>> clients;
        for (const auto& worker : workers) {
            clients.push_back(Client(worker.Login));
        }
        // Slot i is written only by thread i and read only after every join, so the counts need no
        // lock.
        std::vector<uint32_t> failed(workers.size(), 0);
        std::vector<std::thread> threads;
        const Clock::time_point end = Clock::now() + kRunTime;
        for (size_t i = 0; i < workers.size(); ++i) {
            // Reference captures hold because every thread is joined before Run returns.
            threads.emplace_back([&, i] {
                for (uint32_t round = 0; Clock::now() < end; ++round) {
                    // A zero answer counts one failure. The round keeps rising so workers can
                    // alternate on its parity.
                    failed[i] += workers[i].Call(clients[i].get(), round) ? 0 : 1;
                    korvanta_test::PaceFor(workers[i].Rest);
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        return failed;
    }

private:
    KorvasProcess* m_Service;
    uint16_t m_Port;
};

TEST(ServiceThreadsScenario, EightClientsChangeEverythingWhileMonitorsRun) {
    korvanta_test::TempDir home;
    // WaitForPort yields the port the started service reports; 0 means none was reported.
    KorvasProcess service(home.Path(), "0");
    const uint16_t port = service.WaitForPort();
    ASSERT_NE(0, port);
    Scenario scenario(&service, port);
    auto admin = scenario.Client(true);
    const uint32_t memory =
        Scenario::StartedMonitor(admin.get(), SCA_SRV_MONITOR_COUNTERS, "Memory",
                                 {SCA_COUNTER_MEMORY_USAGE, SCA_COUNTER_CPU_USAGE});
    const uint32_t busy =
        Scenario::StartedMonitor(admin.get(), SCA_SRV_MONITOR_COUNTERS, "Busy",
                                 {SCA_COUNTER_CPU_USAGE, kThreads, SCA_COUNTER_MEMORY_USAGE});
    const uint32_t edited = Scenario::StartedMonitor(admin.get(), SCA_SRV_MONITOR_COUNTERS,
                                                     "Edited", {SCA_COUNTER_MEMORY_USAGE});
    const uint32_t driven = Scenario::StartedMonitor(admin.get(), SCA_SRV_MONITOR_COUNTERS,
                                                     "Driven", {SCA_COUNTER_CPU_USAGE});
    const uint32_t processes =
        Scenario::StartedMonitor(admin.get(), SCA_SRV_MONITOR_PROCESS, "Processes", {});
    const uint32_t drivenProcesses =
        Scenario::StartedMonitor(admin.get(), SCA_SRV_MONITOR_PROCESS, "Driven processes", {});
    // A monitor that failed to start stops the test before any worker uses its id of 0.
    for (uint32_t id : {memory, busy, edited, driven, processes, drivenProcesses}) {
        ASSERT_NE(0u, id);
    }
    // Exported once, after the monitors exist. The import worker sends this same object every
    // round through a reference capture.
    SCA_ConfigObj* exported = nullptr;
    ASSERT_EQ(1, admin->GetUserConfig(&exported));
    Reply configuration(exported);

    // Touched only by the last worker's thread: even rounds store a new monitor here, and odd
    // rounds stop and delete it. Rounds 0, 4, 8 make a counters monitor; rounds 2, 6 make a
    // process monitor.
    uint32_t shortLived = 0;
    const std::vector<Worker> workers = {
        {true, kNoRest,
         [](SCA_KorvantaInterface* client, uint32_t round) {
             SCA_ConfigObj form(SCA_TEZ_USER_CONFIG_ROOT, nullptr);
             // Round 6 sends 6 % 4 = 2 rules, limited to the rules section of the user
             // configuration.
             return RulesForm(round % 4, &form) && client->SetUserConfig(&form, SCA_TEZ_USER_RULES);
         }},
        {true, kNoRest,
         [](SCA_KorvantaInterface* client, uint32_t round) {
             SCA_ConfigObj form("Rules", nullptr);
             // Rule counts cycle 0, 1, 2; round 4 sends one rule.
             return ProcessRulesForm(round % 3, &form) && client->SetProcessMonitorRules(&form);
         }},
        // A configuration imported whole, as the client's import does.
        {true, std::chrono::milliseconds(100),
         [&](SCA_KorvantaInterface* client, uint32_t) {
             return client->SetUserConfig(configuration.get(), SCA_TEZ_USER_ALL);
         }},
        {true, kNoRest,
         [](SCA_KorvantaInterface* client, uint32_t) {
             return WithReply([&](SCA_ConfigObj** status) {
                 SCA_ConfigObj* monitors = nullptr;
                 // The status reply goes to WithReply and the monitors list is destroyed here, so
                 // neither is kept.
                 const int answered = client->GetStatusEx(status, &monitors);
                 SCA_Object::Destroy(monitors);
                 return answered;
             });
         }},
        {true, kNoRest,
         [&](SCA_KorvantaInterface* client, uint32_t round) {
             // Even rounds read the counters of "Busy", odd rounds those of the process monitor.
             const uint32_t id = round % 2 == 0 ? busy : processes;
             uint32_t type = 0, status = 0, state = 0, errors = 0, warnings = 0;
             uint32_t statusId = 0;
             uint64_t time = 0, sound = 0;
             // The && skips the status read when the counter list fails, so at most one failure is
             // counted per round.
             return WithReply([&](SCA_ConfigObj** list) {
                        return client->PerfMonitorGetCounters(id, list);
                    }) &&
                    WithReply([&](SCA_ConfigObj** list) {
                        SCA_ConfigObj* data = nullptr;
                        const int answered = client->GetMonitorStatusEx(
                            memory, &type, &status, &state, &errors, &warnings, &time, &statusId,
                            list, kNoCounterData, 0, 0, &data, &sound);
                        SCA_Object::Destroy(data);
                        return answered;
                    });
         }},
        {true, kNoRest,
         [&](SCA_KorvantaInterface* client, uint32_t) {
             // Adds a kThreads counter and a CPU counter, then deletes the CPU one by the id just
             // returned. It then looks up the kThreads one's id and deletes it. When all succeed,
             // "Edited" ends each round with only its memory counter.
             uint32_t id = 0;
             return client->AddCounter(edited, kThreads, "", "", "", &id) &&
                    client->AddCounter(edited, SCA_COUNTER_CPU_USAGE, "", "", "", &id) &&
                    client->DeleteCounter(edited, id) &&
                    client->IsCounterExists(edited, kThreads, "", "", "", &id) &&
                    client->DeleteCounter(edited, id);
         }},
        {true, std::chrono::milliseconds(50),
         [&](SCA_KorvantaInterface* client, uint32_t round) {
             // Even rounds drive the counters monitor, odd rounds the process monitor. The
             // sequence ends with a start, so the monitor is running between rounds.
             const uint32_t id = round % 2 == 0 ? driven : drivenProcesses;
             return client->PauseMonitor(id) && client->StartMonitor(id) &&
                    client->ResetMonitor(id) && client->StopMonitor(id) && client->StartMonitor(id);
         }},
        // A monitor that runs for one rest, started and ended in turns, of either kind.
        {true, std::chrono::milliseconds(200),
         [&](SCA_KorvantaInterface* client, uint32_t round) -> int {
             if (round % 2 == 1) {
                 return client->StopMonitor(shortLived) && client->DeleteMonitor(shortLived);
             }
             shortLived = round % 4 == 0
                              ? Scenario::StartedMonitor(client, SCA_SRV_MONITOR_COUNTERS,
                                                         "Short-lived", {SCA_COUNTER_MEMORY_USAGE})
                              : Scenario::StartedMonitor(client, SCA_SRV_MONITOR_PROCESS,
                                                         "Short-lived processes", {});
             // A failed creation counts as a failure of this round.
             return shortLived != 0 ? 1 : 0;
         }},
    };
    ASSERT_EQ(kClients, workers.size());
    const std::vector<uint32_t> failed = scenario.Run(workers);
    for (size_t i = 0; i < failed.size(); ++i) {
        EXPECT_EQ(0u, failed[i]) << "worker " << i;
    }
    // Closing the admin connection first leaves no client of this test open when the service ends.
    admin.reset();
    ASSERT_EQ(1, service.Terminate());
    EXPECT_EQ(0, service.ExitCode()) << "see " << service.LogPath();
    std::ifstream log(service.LogPath());
    std::string line;
    // Stops at the first line mentioning Sanitizer. At end of file getline erases line before
    // failing, so line is empty exactly when no such line exists.
    while (std::getline(log, line) && line.find("Sanitizer") == std::string::npos) {
    }
    EXPECT_EQ("", line) << "the first finding of the service's log";
}

} // namespace
