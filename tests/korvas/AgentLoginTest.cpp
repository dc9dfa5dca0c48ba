// SPDX-License-Identifier: MIT
// Who may log in to the service and how often: the login modes that expose the password only
// for clients on this computer, failed logins slowed down by address, and strangers that cannot
// keep a client that logs in out. Peers elsewhere are stood for by the command server's peer
// address hook, or by the many loopback addresses of this computer.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <security/pam_appl.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "korvas/SCA_KorvantaCtrl.h"
#include "libmor/auth/SCA_LogonUser.h"
#include "libtez/SCA_KorvantaInterface.h"
#include "libtez/SCA_KorvantaServer.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_TezConfigUser.h"
#include "net/SCA_KorvantaLogin.h"
#include "net/SCA_NetLoginThrottle.h"
#include "net/SCA_NetPeer.h"
#include "net/SCA_NetStrangerPolicy.h"
#include "net/SCA_NetTransport.h"
#include "tests/korvas/AgentClientTest.h"
#include "tests/support/KorvantaTestSupport.h"
#include "tests/support/LoopbackFlood.h"

namespace {

// The operating system's accounts, as far as these tests go: "ops" with "s3cret"; every check
// is counted.
std::atomic<int> g_LogonChecks{0};
// The remote host the last check was given (PAM_RHOST).
std::mutex g_RemoteLock;
std::string g_Remote;

int FakeLogon(const char* /*service*/, const char* user, const char* password,
              const char* remoteHost) {
    ++g_LogonChecks;
    {
        std::lock_guard<std::mutex> hold(g_RemoteLock);
        g_Remote = remoteHost != nullptr ? remoteHost : "(none)";
    }
    return std::string(user) == "ops" && std::string(password) == "s3cret" ? PAM_SUCCESS
                                                                           : PAM_AUTH_ERR;
}

class AgentLoginTest : public korvas_test::AgentClientTest {
protected:
    void SetUp() override {
        AgentClientTest::SetUp();
        m_PreviousLogon = SCA_SetLogonBackend(&FakeLogon);
        g_LogonChecks = 0;
        // Every connection accepted from now on stands at m_Peer (owned by m_Owner, or by whoever
        // really owns it); empty: where it really is. One from the relay's source stands at
        // m_RelayPeer instead.
        m_Ctrl.GetServer()->SetPeerHook([this](const SCA_NetPeer& peer) {
            std::lock_guard<std::mutex> hold(m_PeerLock);
            const SCA_NetPeer& stand =
                peer.Address == kRelaySource && !m_RelayPeer.Address.empty() ? m_RelayPeer : m_Peer;
            if (stand.Address.empty()) {
                return peer;
            }
            return SCA_NetPeer{stand.Address,
                               stand.Owner == SCA_NetPeer::kNoOwner ? peer.Owner : stand.Owner};
        });
    }
    void TearDown() override {
        SCA_SetLogonBackend(m_PreviousLogon);
        AgentClientTest::TearDown();
    }

    void StandAt(const std::string& address, uint32_t owner = SCA_NetPeer::kNoOwner) {
        std::lock_guard<std::mutex> hold(m_PeerLock);
        m_Peer = {address, owner};
    }
    void RelayStandsAt(const SCA_NetPeer& peer) {
        std::lock_guard<std::mutex> hold(m_PeerLock);
        m_RelayPeer = peer;
    }
    void UseMode(uint32_t mode) {
        m_Ctrl.ChangeUserConfig([&] {
            m_Ctrl.GetUserConfig()->SetEnableOsLogon(mode == SCA_KORVANTA_LOGIN_SIGNATURE ? 0 : 1);
            m_Ctrl.GetUserConfig()->SetServerLogonMode(mode);
            return 1;
        });
    }
    // The login status of a login, on a new connection when the client has none (0 also when
    // it could not be made).
    uint32_t LoginStatus(SCA_KorvantaInterface* client, const char* user, const char* password) {
        uint32_t status = 0;
        if (!client->GetNetTransport()->Connected() && !Connect(client)) {
            return 0;
        }
        EXPECT_EQ(1, client->Login(user, password, &status));
        return status;
    }
    uint32_t AdminLogin(SCA_KorvantaInterface* client) {
        return LoginStatus(client, m_Ctrl.GetUserConfig()->GetServerUserName(),
                           m_Ctrl.GetUserConfig()->GetServerPassword());
    }

    static constexpr const char* kRelaySource = "127.0.0.3";
    std::mutex m_PeerLock;
    SCA_NetPeer m_Peer;
    SCA_NetPeer m_RelayPeer;
    SCA_LogonBackend m_PreviousLogon = nullptr;
};

// Modes 0 and 1 expose the password or let in any name: another computer is greeted with
// mode 2, so it is never asked for what it must not send, and the administrator logs in from
// there by signature whatever the mode.
TEST_F(AgentLoginTest, ModesThatExposeThePasswordAreServedToThisComputerOnly) {
    constexpr const char* kRemote = "203.0.113.9";
    StandAt(kRemote);
    for (const uint32_t mode : {SCA_KORVANTA_LOGIN_NAMES, SCA_KORVANTA_LOGIN_PASSWORD}) {
        UseMode(mode);
        SCA_KorvantaInterface admin;
        EXPECT_EQ(SCA_KORVANTA_LOGGED_IN, AdminLogin(&admin)) << mode;
        EXPECT_EQ(SCA_KORVANTA_LOGIN_SIGNATURE, admin.GetNetTransport()->GetServerLoginMode())
            << "the greeting announces the mode this peer may use";
    }
    SCA_KorvantaInterface remote;
    EXPECT_EQ(0u, LoginStatus(&remote, "ops", "s3cret"))
        << "an account of the system is no login user of the service";
    EXPECT_EQ(0, g_LogonChecks.load()) << "no password was sent to be looked at";
    EXPECT_EQ(1, m_Reports.Count(SCA_LEVEL_ERROR, std::string("(") + kRemote + ") failed"));
    SCA_ConfigObj* config = nullptr;
    EXPECT_EQ(0, remote.GetUserConfig(&config)) << "a refused login logs nobody in";

    // The administrator may open the modes to other computers, knowing what that exposes.
    ASSERT_EQ(1, m_Ctrl.GetUserConfig()->SetAdvancedOption(SCA_OPTION_REMOTE_OPEN_LOGINS, 1));
    SCA_KorvantaInterface opened;
    EXPECT_EQ(SCA_KORVANTA_LOGGED_IN, LoginStatus(&opened, "ops", "s3cret"));
    EXPECT_EQ(SCA_KORVANTA_LOGIN_PASSWORD, opened.GetNetTransport()->GetServerLoginMode());
    {
        std::lock_guard<std::mutex> hold(g_RemoteLock);
        EXPECT_EQ(g_Remote, kRemote) << "the system learns where the login comes from";
    }
    ASSERT_EQ(1, m_Ctrl.GetUserConfig()->SetAdvancedOption(SCA_OPTION_REMOTE_OPEN_LOGINS, 0));

    StandAt("");
    SCA_KorvantaInterface local;
    EXPECT_EQ(SCA_KORVANTA_LOGGED_IN, LoginStatus(&local, "ops", "s3cret"));
    EXPECT_EQ(2, g_LogonChecks.load());

    // A login is checked by the mode its greeting announced or not at all: the client built
    // its login data for that one.
    SCA_KorvantaInterface late;
    ASSERT_EQ(1, Connect(&late));
    UseMode(SCA_KORVANTA_LOGIN_SIGNATURE);
    EXPECT_EQ(0u, LoginStatus(&late, "ops", "s3cret"));
    EXPECT_EQ(1, m_Reports.Count(SCA_LEVEL_ERROR, "the server refused the login: the login mode "
                                                  "is 2 now, not 1 as this connection was told; "
                                                  "connect again"));
    EXPECT_EQ(2, g_LogonChecks.load());
}

TEST_F(AgentLoginTest, OnlyAConnectionThatLoggedInLeavesADisconnectedLine) {
    UseMode(SCA_KORVANTA_LOGIN_SIGNATURE);
    const std::string admin = m_Ctrl.GetUserConfig()->GetServerUserName();
    {
        SCA_KorvantaInterface failed;
        EXPECT_EQ(0u, LoginStatus(&failed, "intruder", "guess"));
    }
    ASSERT_TRUE(korvanta_test::WaitUntil(
        "the awaited state", [&] { return m_Ctrl.GetServer()->GetStrangerCount() == 0; }));
    {
        SCA_KorvantaInterface succeeded;
        EXPECT_EQ(SCA_KORVANTA_LOGGED_IN, AdminLogin(&succeeded));
    }
    ASSERT_TRUE(korvanta_test::WaitUntil("the awaited state", [&] {
        return m_Reports.Count(SCA_LEVEL_INFO, "Disconnected: " + admin + "@") == 1;
    }));
    // The refused connection had ended before the administrator's began.
    EXPECT_EQ(0, m_Reports.Count(SCA_LEVEL_INFO, "Disconnected: intruder@"));
    EXPECT_EQ(1, m_Reports.Count(SCA_LEVEL_ERROR, "login of intruder@"));
}

TEST_F(AgentLoginTest, FailedLoginsSlowAnAddressDownAndItsLoginsWaitTheirTurnUnrefused) {
    SCA_ManualClock clock;
    UseMode(SCA_KORVANTA_LOGIN_SIGNATURE);
    constexpr const char* kAddress = "198.51.100.20";
    const std::string user = m_Ctrl.GetUserConfig()->GetServerUserName();
    StandAt(kAddress);
    SCA_KorvantaInterface guesser;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0u, LoginStatus(&guesser, user.c_str(), "guess"));
    }
    EXPECT_EQ(3, m_Reports.Count(SCA_LEVEL_ERROR, "the server refused the login: user "
                                                  "authentication failed"));
    // The service's own log names the user and the address of each failure.
    EXPECT_EQ(3, m_Reports.Count(SCA_LEVEL_ERROR, "login of " + user + "@"));
    EXPECT_EQ(3, m_Reports.Count(SCA_LEVEL_ERROR, "(198.51.100.20) failed"));
    SCA_NetLoginThrottle* throttle = m_Ctrl.GetServer()->GetLoginThrottle();
    const auto held = [&](uint32_t count) {
        return korvanta_test::WaitUntil("held logins",
                                        [&] { return throttle->GetHeldCount() == count; });
    };

    // The right password now waits for the address's turn, held instead of refused; so does a
    // guess whose connection is then reset: it is dropped unchecked, at once.
    SCA_KorvantaInterface admin;
    ASSERT_EQ(1, Connect(&admin));
    std::atomic<uint32_t> adminStatus{0};
    std::thread adminLogin([&] { adminStatus = AdminLogin(&admin); });
    RelayStandsAt({kAddress, SCA_NetPeer::kNoOwner});
    korvanta_test::SlowRelay relay(kRelaySource, m_Ctrl.GetServerPort(),
                                   std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    SCA_KorvantaInterface leaving;
    uint32_t error = 0;
    ASSERT_EQ(1, leaving.Connect("127.0.0.1", relay.Port(), korvas_test::kGreetingWaitMs, &error));
    std::thread leavingLogin([&] {
        uint32_t status = 0;
        leaving.Login(user.c_str(), "guess", &status);
    });
    // The login thread lets go of its hold before it says so: wait for its words.
    const auto dropped = [&](int count) {
        return korvanta_test::WaitUntil("the dropped login's line", [&] {
            return m_Reports.Count(SCA_LEVEL_ERROR, "(198.51.100.20) dropped unchecked") == count;
        });
    };
    ASSERT_TRUE(held(2));
    relay.CutServerSide(korvanta_test::SlowRelay::Cut::Reset);
    ASSERT_TRUE(held(1));
    leaving.GetNetTransport()->Shutdown();
    leavingLogin.join();
    EXPECT_TRUE(dropped(1));
    EXPECT_EQ(3, m_Reports.Count(SCA_LEVEL_ERROR, "(198.51.100.20) failed"));

    // The held login keeps its place among the address's strangers, however many come: it is
    // never closed to make room (the oldest that is not answering gives way, the guesser's).
    std::vector<std::unique_ptr<SCA_KorvantaInterface>> crowd;
    for (uint32_t i = 0; i < SCA_KORVAS_STRANGERS_PER_PEER; ++i) {
        crowd.push_back(std::make_unique<SCA_KorvantaInterface>());
        Connect(crowd.back().get());
    }
    EXPECT_LE(m_Ctrl.GetServer()->GetStrangerCount(kAddress), SCA_KORVAS_STRANGERS_PER_PEER);

    StandAt("198.51.100.21");
    SCA_KorvantaInterface neighbour;
    EXPECT_EQ(SCA_KORVANTA_LOGGED_IN, AdminLogin(&neighbour)) << "other addresses do not wait";
    EXPECT_EQ(1u, throttle->GetHeldCount()) << "the clock has not moved";

    clock.Advance(std::chrono::milliseconds(SCA_NetLoginThrottle::kFirstWaitMs));
    adminLogin.join();
    EXPECT_EQ(SCA_KORVANTA_LOGGED_IN, adminStatus.load()) << "checked in its turn";
    // The administrator's login gave the guesser no fresh tries: its next failure doubles the
    // wait as if none had come between.
    StandAt(kAddress);
    SCA_KorvantaInterface again;
    EXPECT_EQ(0u, LoginStatus(&again, user.c_str(), "guess"));
    EXPECT_EQ(2 * SCA_NetLoginThrottle::kFirstWaitMs,
              throttle->GetWaitMs(kAddress, SCA_NetLoginThrottle::NowMs()));

    // A server that stops ends a held login at once, unchecked, without waiting for its turn.
    SCA_KorvantaInterface late;
    ASSERT_EQ(1, Connect(&late));
    std::atomic<int> lateDone{0};
    std::thread lateLogin([&] {
        uint32_t status = 0;
        const int answered =
            late.Login(user.c_str(), m_Ctrl.GetUserConfig()->GetServerPassword(), &status);
        lateDone = answered != 0 ? 1 : late.LostConnection() ? 2 : 3;
    });
    ASSERT_TRUE(held(1));
    m_Ctrl.GetServer()->StopAll();
    lateLogin.join();
    EXPECT_EQ(2, lateDone.load()) << "no answer: its client finds the connection lost";
    EXPECT_TRUE(dropped(2));
    EXPECT_EQ(0u, throttle->GetHeldCount());
}

using korvanta_test::AddressOf;

// A connection from source, left to idle: a stranger that takes a place and never logs in.
int OpenStranger(const std::string& source, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in from = AddressOf(source.c_str(), 0);
    const sockaddr_in to = AddressOf("127.0.0.1", port);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0 ||
        connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

TEST_F(AgentLoginTest, StrangersCannotKeepTheAdministratorOut) {
    constexpr int kStrangers = 300;
    constexpr int kMore = 60;
    constexpr int kSources = 30; // 127.0.1.1 to 127.0.1.30
    UseMode(SCA_KORVANTA_LOGIN_SIGNATURE);
    // The strangers stand for a flood from other computers: 127.0.1.n is 198.51.100.n.
    m_Ctrl.GetServer()->SetPeerAddressHook([](const std::string& peer) {
        return peer.rfind("127.0.1.", 0) == 0 ? "198.51.100." + peer.substr(8) : peer;
    });
    const uint16_t port = m_Ctrl.GetServerPort();
    std::vector<int> strangers;
    const auto open = [&](int count, std::vector<int>* into) {
        for (int i = 0; i < count; ++i) {
            const int fd = OpenStranger("127.0.1." + std::to_string(1 + i % kSources), port);
            if (fd >= 0) {
                into->push_back(fd);
            }
        }
    };
    // The service accepts connections in the order they came: the administrator's comes after
    // every one of the strangers, and more keep coming while it logs in.
    open(kStrangers, &strangers);
    std::vector<int> more;
    std::thread flood([&] { open(kMore, &more); });
    SCA_KorvantaInterface admin;
    const uint32_t status = AdminLogin(&admin);
    flood.join();
    EXPECT_EQ(SCA_KORVANTA_LOGGED_IN, status);
    EXPECT_EQ(kStrangers + kMore, static_cast<int>(strangers.size() + more.size()));
    SCA_ConfigObj* config = nullptr;
    EXPECT_EQ(1, admin.GetUserConfig(&config)) << "the administrator is served";
    SCA_Object::Destroy(config);
    EXPECT_EQ(1, m_Client.GetUserConfig(&config)) << "so is the client logged in before";
    SCA_Object::Destroy(config);

    SCA_KorvantaServer* server = m_Ctrl.GetServer();
    EXPECT_LE(server->GetStrangerCount(), SCA_KORVAS_MAX_CONNECTIONS / SCA_KORVAS_STRANGER_SHARE);
    for (int source = 1; source <= kSources; ++source) {
        const std::string address = "198.51.100." + std::to_string(source);
        EXPECT_LE(server->GetStrangerCount(address.c_str()), SCA_KORVAS_STRANGERS_PER_PEER)
            << address;
    }
    EXPECT_GE(m_Reports.Count(SCA_LEVEL_WARNING, "closed to make room for new ones"), 1);
    strangers.insert(strangers.end(), more.begin(), more.end());
    for (const int fd : strangers) {
        close(fd);
    }
}

// The flood of connections a test holds open beside the administrator's logins, and the one
// the service's log tells of.
struct FloodRow {
    const char* Case;
    const char* FloodSource;  // where the flood connects from
    const char* FloodAddress; // where the service sees it
    uint32_t FloodOwner;      // the local user it stands for; kNoOwner: this test's
    const char* AdminSource;  // where the administrator's connections come from
    const char* AdminAddress; // where the service sees them
    korvanta_test::LoopbackFlood::Shape Shape;
    // How long the administrator's client, on a busy computer, takes to answer the greeting
    // and then to send its login.
    std::chrono::milliseconds AnswerDelay;
    std::chrono::milliseconds LoginDelay;
    // Whether the design keeps every login: the flood is another peer than the
    // administrator's. Otherwise the figure is told, not asserted.
    bool EveryLogin;
};

TEST_F(AgentLoginTest, AFloodOfAnotherPeerCutsNoAdministratorLogin) {
    constexpr int kLogins = 100;
    constexpr uint32_t kOther = 4242; // a local user that is not the one running this test
    constexpr uint32_t kSame = SCA_NetPeer::kNoOwner;
    // New connections between two logins, so that every login meets the flood under way.
    constexpr uint64_t kFloodPerLogin = 20;
    using std::chrono::milliseconds;
    // As fast as two threads open connections, each holding its latest hundred.
    constexpr korvanta_test::LoopbackFlood::Shape kFast{2, 100, milliseconds(0)};
    // A crowd of threads each holding a connection 100 ms without a word.
    constexpr korvanta_test::LoopbackFlood::Shape kSilent{8, 30, milliseconds(100)};
    const FloodRow rows[] = {
        {"a flood from another computer", "127.0.1.1", "198.51.100.1", kSame, "127.0.0.1",
         "127.0.0.1", kFast, milliseconds(0), milliseconds(0), true},
        {"a silent flood of another local user from 127.0.0.2, a slow administrator on "
         "127.0.0.3",
         "127.0.0.2", "127.0.0.2", kOther, "127.0.0.3", "127.0.0.3", kSilent, milliseconds(30),
         milliseconds(30), true},
        {"the same flood of another local user from the slow administrator's own address",
         "127.0.0.2", "127.0.0.2", kOther, "127.0.0.4", "127.0.0.2", kSilent, milliseconds(30),
         milliseconds(30), true},
        {"the same flood of the administrator's own user, from another address", "127.0.0.2",
         "127.0.0.2", kSame, "127.0.0.3", "127.0.0.3", kSilent, milliseconds(30), milliseconds(30),
         false},
        {"the same flood of the administrator's own user, of an administrator slow to log in "
         "only",
         "127.0.0.2", "127.0.0.2", kSame, "127.0.0.3", "127.0.0.3", kSilent, milliseconds(0),
         milliseconds(30), false},
    };
    UseMode(SCA_KORVANTA_LOGIN_SIGNATURE);
    // 127.0.1.1 stands for a computer elsewhere; the flood's source for its row's user; the
    // others are where they are.
    std::atomic<const FloodRow*> current{nullptr};
    m_Ctrl.GetServer()->SetPeerHook([&current](const SCA_NetPeer& peer) {
        const FloodRow* row = current.load();
        if (peer.Address == "127.0.1.1") {
            return SCA_NetPeer{"198.51.100.1", SCA_NetPeer::kNoOwner};
        }
        if (row != nullptr && peer.Address == row->FloodSource && row->FloodOwner != kSame) {
            return SCA_NetPeer{peer.Address, row->FloodOwner};
        }
        if (row != nullptr && peer.Address == row->AdminSource) {
            return SCA_NetPeer{row->AdminAddress, peer.Owner};
        }
        return peer;
    });
    for (const FloodRow& row : rows) {
        SCOPED_TRACE(row.Case);
        current = &row;
        const auto start = std::chrono::steady_clock::now();
        int loggedIn = 0;
        uint64_t opened = 0;
        {
            korvanta_test::LoopbackFlood flood(row.FloodSource, m_Ctrl.GetServerPort(), row.Shape);
            korvanta_test::SlowRelay relay(row.AdminSource, m_Ctrl.GetServerPort(), row.AnswerDelay,
                                           row.LoginDelay);
            ASSERT_NE(relay.Port(), 0);
            for (int i = 0; i < kLogins; ++i) {
                ASSERT_TRUE(korvanta_test::WaitUntil("the flood to go on", [&] {
                    return flood.Opened() >= opened + kFloodPerLogin;
                }));
                opened = flood.Opened();
                SCA_KorvantaInterface admin;
                uint32_t error = 0;
                uint32_t status = 0;
                loggedIn +=
                    admin.Connect("127.0.0.1", relay.Port(), korvas_test::kGreetingWaitMs,
                                  &error) &&
                            admin.Login(m_Ctrl.GetUserConfig()->GetServerUserName(),
                                        m_Ctrl.GetUserConfig()->GetServerPassword(), &status) &&
                            status == SCA_KORVANTA_LOGGED_IN
                        ? 1
                        : 0;
            }
            opened = flood.Opened();
        }
        if (row.EveryLogin) {
            EXPECT_EQ(kLogins, loggedIn);
        }
        // The rate and the figure of a shared address are told, not asserted: what this
        // computer reaches depends on its load.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %d of %d logins with %llu connections of the flood in %.1f s (%.0f a "
                    "second)\n",
                    row.Case, loggedIn, kLogins, static_cast<unsigned long long>(opened), seconds,
                    opened / seconds);
        EXPECT_LE(m_Ctrl.GetServer()->GetStrangerCount(row.FloodAddress),
                  SCA_KORVAS_STRANGERS_PER_PEER)
            << "a loopback peer is held to its share as any other";
        // The next row starts from a quiet service.
        ASSERT_TRUE(korvanta_test::WaitUntil("the flood's strangers to go", [&] {
            return m_Ctrl.GetServer()->GetStrangerCount() == 0;
        }));
    }
    EXPECT_GE(m_Reports.Count(SCA_LEVEL_WARNING, "closed to make room for new ones"), 1);
}

// What the strangers of a row do.
enum class Conduct {
    // Send a wrong password again after every answer; their peers must wait before their
    // logins are checked, so every login they send is held.
    Guess,
    // Answer the greeting, then send requests one after the other without reading a reply.
    SlowRead,
    // Read nothing and answer nothing.
    Silent,
    // Answer the greeting, then send nothing.
    Idle,
    // Answer the greeting, close before the pace, and connect again at once.
    LeaveUnasked,
};

// Where a row's connections stand, as the service is to see them; an owner of kNoOwner is
// whoever really owns the socket.
struct HeldRow {
    const char* Case;
    // One connection each, doing what the row says.
    std::vector<SCA_NetPeer> Guessers;
    Conduct Does;
    SCA_NetPeer Admin;
    // Right-password logins sent at once from one other peer, each retried until it is in.
    uint32_t Crowd;
    // The administrator's own peer must wait, and its client half-closes while held.
    bool AdminHalfCloses;
    // The administrator mistyped its password once before the others came.
    bool AdminMistyped = false;
};

// A client that guesses the administrator's password again after every answer, until its
// connection ends or the test stops it.
struct Guesser {
    ~Guesser() {
        Client.GetNetTransport()->Shutdown();
        if (Thread.joinable()) {
            Thread.join();
        }
    }
    SCA_KorvantaInterface Client;
    std::thread Thread;
    std::atomic<bool> Live{false};
};

// What the log counts a peer's failed checks by.
std::string FailedLine(const SCA_NetPeer& peer) {
    return peer.Owner != SCA_NetPeer::kNoOwner ? " uid " + std::to_string(peer.Owner) + ") failed"
                                               : "(" + peer.Address + ") failed";
}

TEST_F(AgentLoginTest, NoStrangerHeldOrNotKeepsTheAdministratorOut) {
    constexpr uint32_t kOther = 4242; // a local user that is not the one running this test
    constexpr uint32_t kShare = SCA_KORVAS_STRANGERS_PER_PEER;
    constexpr auto kSecond = std::chrono::seconds(1);
    constexpr int kGuessSeconds = 150;
    constexpr int kMinute = 60;
    constexpr int kCrowdTries = 20;
    constexpr uint32_t kPlaces = SCA_KORVAS_MAX_CONNECTIONS / SCA_KORVAS_STRANGER_SHARE;
    // A slow reader's requests, more than a stranger may make.
    constexpr uint32_t kPipelined = 4 * SCA_KORVAS_STRANGER_REQUESTS;
    const auto peers = [](const std::string& prefix, uint32_t first, uint32_t count, uint32_t owner,
                          uint32_t each) {
        std::vector<SCA_NetPeer> list;
        for (uint32_t i = 0; i < count; ++i) {
            for (uint32_t n = 0; n < each; ++n) {
                list.push_back({prefix + std::to_string(first + i), owner});
            }
        }
        return list;
    };
    const SCA_NetPeer local{"127.0.0.1", SCA_NetPeer::kNoOwner};
    const HeldRow rows[] = {
        {"8 remote addresses hold 8 logins each, the administrator from a ninth",
         peers("198.51.100.", 1, 8, SCA_NetPeer::kNoOwner, kShare),
         Conduct::Guess,
         {"203.0.113.9"},
         0,
         false},
        {"a local user holds 8 logins on each of 8 loopback addresses",
         peers("127.0.0.", 11, 8, kOther, kShare), Conduct::Guess, local, 0, false},
        {"another local user holds 8 logins at the administrator's address",
         peers("127.0.0.", 1, 1, kOther, kShare), Conduct::Guess, local, 0, false},
        {"a crowd of 20 logs in at once from one address beside the administrator",
         {},
         Conduct::Guess,
         {"203.0.113.10"},
         20,
         false},
        {"the administrator's client half-closes while its login is held",
         {},
         Conduct::Guess,
         {"203.0.113.11"},
         0,
         true},
        {"8 remote addresses x 8 slow readers",
         peers("198.51.101.", 1, 8, SCA_NetPeer::kNoOwner, kShare),
         Conduct::SlowRead,
         {"203.0.113.12"},
         0,
         false},
        {"64 remote addresses guess on one connection each",
         peers("198.51.102.", 1, kPlaces, SCA_NetPeer::kNoOwner, 1),
         Conduct::Guess,
         {"203.0.113.13"},
         0,
         false},
        {"64 remote addresses hold one silent connection each",
         peers("198.51.103.", 1, kPlaces, SCA_NetPeer::kNoOwner, 1),
         Conduct::Silent,
         {"203.0.113.14"},
         0,
         false},
        {"the administrator mistyped once, then 64 remote addresses hold one idle connection each",
         peers("198.51.104.", 1, kPlaces, SCA_NetPeer::kNoOwner, 1),
         Conduct::Idle,
         {"203.0.113.15"},
         0,
         false,
         true},
        {"the administrator mistyped once, then 64 remote addresses leave before the pace and "
         "come again",
         peers("198.51.105.", 1, kPlaces, SCA_NetPeer::kNoOwner, 1),
         Conduct::LeaveUnasked,
         {"203.0.113.16"},
         0,
         false,
         true},
    };
    UseMode(SCA_KORVANTA_LOGIN_SIGNATURE);
    SCA_ManualClock clock;
    SCA_NetLoginThrottle* throttle = m_Ctrl.GetServer()->GetLoginThrottle();
    SCA_KorvantaServer* server = m_Ctrl.GetServer();
    const std::string user = m_Ctrl.GetUserConfig()->GetServerUserName();
    const std::string password = m_Ctrl.GetUserConfig()->GetServerPassword();
    const auto mustWait = [&](const SCA_NetPeer& peer) {
        for (uint32_t i = 0; i < SCA_NetLoginThrottle::kFreeFailures; ++i) {
            throttle->LoginFailed(peer.Key(), SCA_NetLoginThrottle::NowMs());
        }
    };
    for (const HeldRow& row : rows) {
        SCOPED_TRACE(row.Case);
        if (row.AdminMistyped) {
            StandAt(row.Admin.Address, row.Admin.Owner);
            SCA_KorvantaInterface typist;
            ASSERT_NE(SCA_KORVANTA_LOGGED_IN, LoginStatus(&typist, user.c_str(), "typo"));
        }
        std::vector<std::unique_ptr<Guesser>> guessers;
        std::atomic<bool> stop{false};
        const bool guessing = row.Does == Conduct::Guess;
        for (const SCA_NetPeer& peer : row.Guessers) {
            if (guessing) {
                mustWait(peer);
            }
        }
        std::vector<int> silent;
        std::vector<std::unique_ptr<SCA_NetTransport>> readers;
        for (const SCA_NetPeer& peer : row.Guessers) {
            StandAt(peer.Address, peer.Owner);
            if (row.Does == Conduct::Silent) {
                silent.push_back(OpenStranger("127.0.0.1", m_Ctrl.GetServerPort()));
                ASSERT_TRUE(korvanta_test::WaitUntil("the silent one to be served", [&] {
                    return server->GetStrangerCount() == silent.size();
                }));
                continue;
            }
            if (row.Does != Conduct::Guess) {
                readers.push_back(std::make_unique<SCA_NetTransport>());
                uint32_t error = 0;
                ASSERT_EQ(1, readers.back()->Connect("127.0.0.1", m_Ctrl.GetServerPort(),
                                                     korvas_test::kGreetingWaitMs, &error));
                if (row.Does == Conduct::LeaveUnasked) {
                    // The clock stands still: its next connection is as young as the pace.
                    readers.back()->Shutdown();
                    ASSERT_TRUE(korvanta_test::WaitUntil("its peer to lose its standing", [&] {
                        return !server->GetStrangerPolicy()->IsInGoodStanding(
                                   peer.Key(), SCA_NetLoginThrottle::NowMs()) &&
                               server->GetStrangerCount(peer.Key().c_str()) == 0;
                    }));
                    ASSERT_EQ(1, readers.back()->Connect("127.0.0.1", m_Ctrl.GetServerPort(),
                                                         korvas_test::kGreetingWaitMs, &error));
                }
                if (row.Does != Conduct::SlowRead) {
                    continue;
                }
                SCA_NetMessage request;
                request.Init("GetServerInfo");
                for (uint32_t i = 0; i < kPipelined; ++i) {
                    readers.back()->SendMessageA(0, &request, &error);
                }
                continue;
            }
            auto guesser = std::make_unique<Guesser>();
            // A connection past its peer's share of places, all held, is refused.
            if (Connect(&guesser->Client) == 1) {
                guesser->Live = true;
                guesser->Thread = std::thread([&, g = guesser.get()] {
                    uint32_t status = 0;
                    while (!stop.load() && g->Client.Login(user.c_str(), "guess", &status) &&
                           g->Client.GetNetTransport()->Connected()) {
                    }
                    g->Live = false;
                });
            }
            guessers.push_back(std::move(guesser));
        }
        const auto live = [&] {
            return static_cast<uint32_t>(std::count_if(
                guessers.begin(), guessers.end(), [](const auto& g) { return g->Live.load(); }));
        };
        ASSERT_TRUE(korvanta_test::WaitUntil("the guesses to be held",
                                             [&] { return throttle->GetHeldCount() == live(); }));
        for (const SCA_NetPeer& peer : row.Guessers) {
            EXPECT_LE(server->GetStrangerCount(peer.Key().c_str()), kShare) << peer.Name();
        }
        if (row.Does == Conduct::SlowRead) {
            // Each is closed once past the requests a stranger may make, and its peer loses
            // its standing: what it does next takes no place of a client's.
            ASSERT_TRUE(korvanta_test::WaitUntil("the slow readers to be closed",
                                                 [&] { return server->GetStrangerCount() == 0; }));
            for (const SCA_NetPeer& peer : row.Guessers) {
                EXPECT_FALSE(server->GetStrangerPolicy()->IsInGoodStanding(
                    peer.Key(), SCA_NetLoginThrottle::NowMs()))
                    << peer.Name();
            }
        }
        if (row.Does == Conduct::Silent || row.Does == Conduct::Idle) {
            // Silent or idle past the pace of a client: each may give way to one that is not,
            // whatever that one's standing.
            clock.Advance(std::chrono::milliseconds(SCA_NetStrangerPolicy::kPaceMs));
        }
        StandAt("192.0.2.50");
        std::vector<std::thread> crowd;
        std::atomic<uint32_t> crowdIn{0};
        for (uint32_t i = 0; i < row.Crowd; ++i) {
            crowd.emplace_back([&] {
                for (int tries = 0; tries < kCrowdTries; ++tries) {
                    SCA_KorvantaInterface client;
                    uint32_t status = 0;
                    if (Connect(&client) && client.Login(user.c_str(), password.c_str(), &status) &&
                        status == SCA_KORVANTA_LOGGED_IN) {
                        ++crowdIn;
                        return;
                    }
                }
            });
        }

        // The administrator logs in through a relay that stands at its peer.
        RelayStandsAt(row.Admin);
        if (row.AdminHalfCloses) {
            mustWait(row.Admin);
        }
        korvanta_test::SlowRelay relay(kRelaySource, m_Ctrl.GetServerPort(),
                                       std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        SCA_KorvantaInterface admin;
        uint32_t error = 0;
        ASSERT_EQ(1,
                  admin.Connect("127.0.0.1", relay.Port(), korvas_test::kGreetingWaitMs, &error));
        std::atomic<uint32_t> adminStatus{0};
        std::atomic<bool> answered{false};
        const uint32_t heldBefore = throttle->GetHeldCount();
        const uint64_t asked = SCA_NetLoginThrottle::NowMs();
        std::thread adminLogin([&] {
            uint32_t status = 0;
            admin.Login(user.c_str(), password.c_str(), &status);
            adminStatus = status;
            answered = true;
        });
        if (row.AdminHalfCloses) {
            ASSERT_TRUE(korvanta_test::WaitUntil(
                "the login to be held", [&] { return throttle->GetHeldCount() > heldBefore; }));
            relay.CutServerSide(korvanta_test::SlowRelay::Cut::HalfClose);
            ASSERT_TRUE(korvanta_test::WaitUntil("the half-close to reach the service", [&] {
                return m_Ctrl.GetServer()->GetAnsweringCount() != 0;
            }));
            EXPECT_FALSE(answered.load()) << "held for the peer's turn, not dropped";
        }
        // Answered within one longest wait of the clock, however the others hold on.
        ASSERT_TRUE(korvanta_test::AdvanceUntil(clock, kSecond, [&] { return answered.load(); }));
        adminLogin.join();
        EXPECT_EQ(SCA_KORVANTA_LOGGED_IN, adminStatus.load());
        EXPECT_LE(SCA_NetLoginThrottle::NowMs() - asked, SCA_NetLoginThrottle::kLongestWaitMs);
        for (std::thread& member : crowd) {
            member.join();
        }
        EXPECT_EQ(row.Crowd, crowdIn.load()) << "every client of the crowd gets in, retrying";

        // The guessers go on for a while of the clock: each peer gets no more failed checks in
        // any minute than the protocol's document promises.
        std::map<std::string, std::vector<int>> failures; // by peer, after each second
        const auto quiet = [&] {
            const uint64_t now = SCA_NetLoginThrottle::NowMs();
            for (size_t i = 0; i < guessers.size(); ++i) {
                if (guessers[i]->Live.load() &&
                    throttle->GetWaitMs(row.Guessers[i].Key(), now) == 0) {
                    return false;
                }
            }
            return throttle->GetHeldCount() == live();
        };
        // What bounds a peer's checks a minute is how many of its connections hold a login:
        // measured where a peer holds several.
        std::set<std::string> guessingPeers;
        for (const SCA_NetPeer& peer : row.Guessers) {
            guessingPeers.insert(peer.Key());
        }
        const bool countChecks = guessing && guessingPeers.size() < row.Guessers.size();
        for (int second = 0; countChecks && second <= kGuessSeconds; ++second) {
            ASSERT_TRUE(korvanta_test::WaitUntil("the guessers to be held again", quiet));
            for (const SCA_NetPeer& peer : row.Guessers) {
                failures[FailedLine(peer)].push_back(
                    m_Reports.Count(SCA_LEVEL_ERROR, FailedLine(peer)));
            }
            clock.Advance(kSecond);
        }
        int most = 0;
        size_t checked = 0; // peers whose guesses were checked; one may have given way at once
        for (const auto& [line, counts] : failures) {
            int mostOfPeer = 0;
            for (size_t from = 0; from + kMinute < counts.size(); ++from) {
                mostOfPeer = std::max(mostOfPeer, counts[from + kMinute] - counts[from]);
            }
            EXPECT_LE(mostOfPeer,
                      static_cast<int>(SCA_NetLoginThrottle::MostChecksPerMinute(kShare)))
                << line;
            most = std::max(most, mostOfPeer);
            checked += counts.back() > counts.front() ? 1 : 0;
        }
        if (countChecks) {
            EXPECT_GE(checked + 1, failures.size()) << "the guesses are checked";
            std::printf("%s: a peer's failed checks, at most %d in a minute (bound %u)\n", row.Case,
                        most, SCA_NetLoginThrottle::MostChecksPerMinute(kShare));
        }

        // The next row starts from a quiet service: the guessers' connections end, their held
        // logins are checked in their turn and dropped with them.
        stop = true;
        guessers.clear();
        readers.clear();
        for (const int fd : silent) {
            close(fd);
        }
        ASSERT_TRUE(korvanta_test::AdvanceUntil(clock, kSecond, [&] {
            return server->GetStrangerCount() == 0 && throttle->GetHeldCount() == 0;
        }));
    }
    EXPECT_GE(m_Reports.Count(SCA_LEVEL_ERROR, "refused unchecked to make room"), 1)
        << "a ninth address took a place of the eight that held all";
}

} // namespace
