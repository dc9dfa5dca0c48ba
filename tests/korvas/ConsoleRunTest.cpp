// SPDX-License-Identifier: MIT
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <linux/capability.h>
#include <map>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "korvas/SCA_SrvTaskMonitor.h"
#include "libmor/SCA_Limits.h"
#include "libmor/SCA_Version.h"
#include "libmor/auth/SCA_LogonUser.h"
#include "libtez/SCA_KorvantaInterface.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_TezProcessStatus.h"
#include "model/SCA_TezVocabulary.h"
#include "net/SCA_KorvantaLogin.h"
#include "tests/support/KorvantaTestSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr uint32_t kConnectMs = 5000;
constexpr int kLineWaitMs = 20000;
// The exit status of a child that could not give up the rights to read every file.
constexpr int kRightsKept = 126;
// The child, become another user, cannot reach the program (a checkout in a folder of root's).
constexpr int kProgramUnreachable = 125;
// Another user of the computer: the owner of files the service must not take as its own.
constexpr uid_t kNobody = 65534;

// What the service may read. Root reads any file whatever its mode; a service that runs as
// root without the capabilities that override file modes reads only what its modes allow, as
// a service run by another user does. As nobody, it is another user than whoever made its files.
enum class Reading { AsTheUser, ByModesOnly, AsNobody };

// `korvas -console` as a child process with its own configuration folder; its standard input
// is a pipe (the keys), its standard output and error are read line by line.
class Korvas {
public:
    Korvas(const std::string& home, std::vector<std::string> words,
           Reading reading = Reading::AsTheUser) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            return;
        }
        m_Pid = fork();
        if (m_Pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            // Errors go to standard error; the lines are read in one stream here.
            dup2(out[1], STDERR_FILENO);
            close(in[1]);
            close(out[0]);
            if (reading == Reading::ByModesOnly && geteuid() == 0 &&
                (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                 prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0)) {
                _exit(kRightsKept);
            }
            if (reading == Reading::AsNobody &&
                (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
                _exit(kRightsKept);
            }
            if (access(korvanta_test::KorvasProgram(), X_OK) != 0) {
                _exit(kProgramUnreachable);
            }
            setenv("KORVANTA_HOME", home.c_str(), 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(korvanta_test::KorvasProgram()));
            argv.push_back(const_cast<char*>("-console"));
            for (auto& word : words) {
                argv.push_back(word.data());
            }
            argv.push_back(nullptr);
            execv(korvanta_test::KorvasProgram(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_Keys = in[1];
        m_Output = out[0];
    }
    ~Korvas() {
        if (m_Pid > 0 && !m_Reaped) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Keys >= 0) {
            close(m_Keys);
        }
        if (m_Output >= 0) {
            close(m_Output);
        }
    }

    // Reads lines until one starts with tag and holds text; that line, or "" after the
    // time-out.
    std::string WaitFor(const std::string& tag, const std::string& text) {
        for (;;) {
            const size_t end = m_Buffer.find('\n');
            if (end != std::string::npos) {
                m_LastLine = m_Buffer.substr(0, end);
                m_Buffer.erase(0, end + 1);
                m_Lines.push_back(m_LastLine);
                if (m_LastLine.rfind(tag, 0) == 0 && m_LastLine.find(text) != std::string::npos) {
                    return m_LastLine;
                }
                continue;
            }
            pollfd entry{m_Output, POLLIN, 0};
            if (poll(&entry, 1, kLineWaitMs) <= 0) {
                return "";
            }
            char chunk[4096];
            const ssize_t got = read(m_Output, chunk, sizeof(chunk));
            if (got <= 0) {
                return "";
            }
            m_Buffer.append(chunk, static_cast<size_t>(got));
        }
    }
    uint16_t WaitForPort() {
        const std::string line =
            WaitFor(" I ", std::string("Korvanta v") + SCA_PRODUCT_VERSION + " Started on - ");
        return line.empty() ? 0
                            : static_cast<uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
    }
    void Press(char key) { ASSERT_EQ(write(m_Keys, &key, 1), 1); }
    void Signal(int signal) { kill(m_Pid, signal); }
    // The exit status, or -1 when it did not end in time.
    int Wait() {
        int status = 0;
        struct rusage usage {};
        if (!korvanta_test::WaitUntil("the awaited state", [&] {
                return wait4(m_Pid, &status, WNOHANG, &usage) == m_Pid;
            })) {
            return -1;
        }
        m_PeakKb = usage.ru_maxrss;
        m_Reaped = true;
        // Whatever was printed last stays readable.
        char chunk[4096];
        ssize_t got = 0;
        while ((got = read(m_Output, chunk, sizeof(chunk))) > 0) {
            m_Buffer.append(chunk, static_cast<size_t>(got));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::vector<std::string>& Lines() const { return m_Lines; }
    const std::string& Rest() const { return m_Buffer; }
    // The largest resident memory of the ended run, in KiB.
    long PeakKb() const { return m_PeakKb; }

private:
    pid_t m_Pid = -1;
    bool m_Reaped = false;
    long m_PeakKb = 0;
    int m_Keys = -1;
    int m_Output = -1;
    std::string m_Buffer;
    std::string m_LastLine;
    std::vector<std::string> m_Lines;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// Connects client to the service of home on port and logs it in as the administrator.
void LogInTo(SCA_KorvantaInterface* client, uint16_t port, const korvanta_test::TempDir& home) {
    uint32_t error = 0;
    uint32_t loginStatus = 0;
    ASSERT_EQ(client->Connect("127.0.0.1", port, kConnectMs, &error), 1);
    ASSERT_EQ(client->Login("admin", ReadFile(home / "initial-password").c_str(), &loginStatus), 1);
    ASSERT_EQ(loginStatus, SCA_KORVANTA_LOGGED_IN);
}

class ConsoleRunTest : public ::testing::Test {
protected:
    std::string Password() { return ReadFile(m_Home / "initial-password"); }
    void LogIn(SCA_KorvantaInterface* client, uint16_t port) { LogInTo(client, port, m_Home); }
    korvanta_test::TempDir m_Home;
};

TEST_F(ConsoleRunTest, StartsLogsInWithTheInitialPasswordAndEndsOnEsc) {
    Korvas korvas(m_Home.Path(), {"-control_port", "0"});
    EXPECT_NE(
        korvas.WaitFor(" W ", "The password of the login user \"admin\" is in " + m_Home.Path()),
        "");
    const uint16_t port = korvas.WaitForPort();
    ASSERT_NE(port, 0);
    EXPECT_NE(korvas.WaitFor(" I ", " Korvanta 0 System Monitors Loaded"), "");
    EXPECT_NE(korvas.WaitFor(" I ", " Korvanta Initialization Completed"), "");
    struct stat info {};
    ASSERT_EQ(stat((m_Home / "initial-password").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    SCA_KorvantaInterface client;
    uint32_t error = 0;
    ASSERT_EQ(client.Connect("127.0.0.1", port, kConnectMs, &error), 1);
    // Read-only status is open; what reveals the configuration is not.
    uint32_t status = 0;
    EXPECT_EQ(client.GetStatus(&status), 1);
    EXPECT_EQ(status, 1u);
    SCA_ConfigObj* config = nullptr;
    EXPECT_EQ(client.GetUserConfig(&config), 0);
    EXPECT_EQ(config, nullptr);
    EXPECT_NE(korvas.WaitFor("ERR", " Korvanta Server authentication failed."), "");
    EXPECT_EQ(client.StopServer(), 0) << "stopping the service needs a login";

    uint32_t loginStatus = 0;
    ASSERT_EQ(client.Login("admin", "wrong", &loginStatus), 1);
    EXPECT_EQ(loginStatus, 0u);
    ASSERT_EQ(client.Login("admin", Password().c_str(), &loginStatus), 1);
    EXPECT_EQ(loginStatus, SCA_KORVANTA_LOGGED_IN);
    EXPECT_NE(korvas.WaitFor(" I ", " Connected: admin@"), "");

    SCA_ConfigObj* server = nullptr;
    SCA_ConfigObj* monitors = nullptr;
    ASSERT_EQ(client.GetStatusEx(&server, &monitors), 1);
    uint32_t count = SCA_ALL_ONES;
    EXPECT_TRUE(server->GetField("MonitorCount", &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(server->GetFieldCount(), 10u);
    EXPECT_EQ(monitors->GetFieldCount(), 0u);
    server->Destroy();
    monitors->Destroy();
    char version[256] = "";
    char host[256] = "";
    uint32_t product = 0;
    EXPECT_EQ(client.GetServerInfo(&product, version, host), 1);
    EXPECT_EQ(product, 503u);
    EXPECT_STREQ(version, SCA_PRODUCT_VERSION);

    std::remove((m_Home / "monitors.hdx").c_str());
    korvas.Press('x');
    korvas.Press('\x1b');
    EXPECT_EQ(korvas.Wait(), 0);
    struct stat saved {};
    EXPECT_EQ(stat((m_Home / "monitors.hdx").c_str(), &saved), 0) << "the monitors list is saved";
}

TEST_F(ConsoleRunTest, ClientTextCannotWriteALineOfItsOwn) {
    Korvas korvas(m_Home.Path(), {"-control_port", "0"});
    const uint16_t port = korvas.WaitForPort();
    ASSERT_NE(port, 0);
    SCA_KorvantaInterface client;
    ASSERT_NO_FATAL_FAILURE(LogIn(&client, port));
    uint32_t id = 0;
    ASSERT_EQ(client.AddMonitor(0, 0, "Disk\nERR 01/01/2024 00:00:00 forged\x1b[2J", &id), 1);
    const std::string line = korvas.WaitFor(" I ", "Add Monitor: Disk");
    EXPECT_NE(line.find("Add Monitor: Disk\\nERR 01/01/2024 00:00:00 forged\\x1B[2J (Type=0"),
              std::string::npos)
        << line;
    korvas.Signal(SIGTERM);
    EXPECT_EQ(korvas.Wait(), 0);
    std::vector<std::string> printed = korvas.Lines();
    std::istringstream rest(korvas.Rest());
    for (std::string more; std::getline(rest, more);) {
        printed.push_back(more);
    }
    for (const std::string& each : printed) {
        EXPECT_NE(each.rfind("ERR 01/01/2024", 0), 0u) << "a forged line";
    }
}

TEST_F(ConsoleRunTest, SigtermOrAClosedTerminalEndsTheRunWithEverythingSaved) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Korvas korvas(m_Home.Path(), {"-control_port", "0"});
        ASSERT_NE(korvas.WaitForPort(), 0);
        // The monitors file is read after the port is announced: removed only once read.
        ASSERT_NE(korvas.WaitFor(" I ", "Initialization Completed"), "");
        std::remove((m_Home / "monitors.hdx").c_str());
        std::remove((m_Home / "korva_user.hdx").c_str());
        korvas.Signal(signal);
        EXPECT_EQ(korvas.Wait(), 0);
        struct stat saved {};
        EXPECT_EQ(stat((m_Home / "monitors.hdx").c_str(), &saved), 0);
        EXPECT_EQ(stat((m_Home / "korva_user.hdx").c_str(), &saved), 0);
    }
}

TEST_F(ConsoleRunTest, ABusyPortEndsTheRunWithTheMessageAndExitOne) {
    Korvas first(m_Home.Path(), {"-control_port", "0"});
    const uint16_t port = first.WaitForPort();
    ASSERT_NE(port, 0);
    korvanta_test::TempDir otherHome;
    Korvas second(otherHome.Path(), {"-control_port", std::to_string(port)});
    const std::string line = second.WaitFor("ERR", " SCA_KorvantaCtrl::DoStartServer: ");
    const std::string expected =
        " SCA_KorvantaCtrl::DoStartServer: Cannot start server on port - " + std::to_string(port);
    ASSERT_GE(line.size(), expected.size());
    EXPECT_EQ(line.substr(line.size() - expected.size()), expected);
    EXPECT_EQ(second.Wait(), 1);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
}

// Larger files are told by their size and time of change, not read.
constexpr uintmax_t kLargestFileCompared = 1 << 20;

// Every file below the folder, by its path there, with its bytes; a folder as its path alone.
std::map<std::string, std::string> Contents(const korvanta_test::TempDir& home) {
    std::map<std::string, std::string> contents;
    const std::filesystem::path root = home.Path();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string& bytes = contents[entry.path().lexically_relative(root).string()];
        if (entry.is_regular_file() && entry.file_size() > kLargestFileCompared) {
            bytes = std::to_string(entry.file_size()) + " bytes changed at " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return contents;
}

// The printed codes that lack their words: every "(ERR:<code>)" must be followed by " - " and
// the error text's description, not by the number again.
std::vector<std::string> CodesWithoutWords(const std::string& output) {
    std::vector<std::string> bare;
    const std::string mark = "(ERR:";
    for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
        const size_t close = output.find(')', at);
        const std::string words = close == std::string::npos ? "" : output.substr(close + 1, 40);
        if (words.rfind(" - ", 0) != 0 || words.size() <= 3 || words[3] == '\n' ||
            words.find("protocol error") == 3) {
            bare.push_back(output.substr(at, 60));
        }
    }
    return bare;
}

bool SaysAll(const std::string& output, const char* tag, const std::vector<std::string>& texts);
std::string AllOutput(const Korvas& korvas);

// The command that output gives after marker, up to its first alternative (", or ") or remark.
std::string MendAfter(const std::string& output, const std::string& marker) {
    const size_t at = output.find(marker);
    const size_t from = at == std::string::npos ? output.size() : at + marker.size();
    return output.substr(from, std::min({output.find('\n', from), output.find(", or ", from),
                                         output.find("; ", from)}) -
                                   from);
}

TEST_F(ConsoleRunTest, AStartOnAFileItCannotUseSaysWhyInWordsChangesNoFileAndItsMendLetsTheNextIn) {
    // How the file (the folder itself for "") is spoilt: damaged in its last byte, unreadable
    // by its mode, writable by others, owned by nobody, or a link to a folder elsewhere; or the
    // folder given to nobody, who starts the service on the files root made in it (named
    // through a link to it, or with a file that others may write too, or the files but root's
    // reports folder given to nobody as well); or the folder, the reports folder and a file
    // writable by others at once; or the folder made one that every user shares, as /tmp is; or
    // root's folder that nobody starts the service on; or root's folder that others may write
    // holding a folder of nobody's; or the folder named through a link to nothing; or the
    // reports folder a link and a file writable by others.
    enum class Spoil {
        Damaged,
        Unreadable,
        OthersWrite,
        OtherOwner,
        LinkOut,
        Roots,
        Many,
        Shared,
        LinkHome,
        RootsWritable,
        ReportsOfRoot,
        RootsFolder,
        OthersInside,
        DanglingHome,
        LinkAndWritable
    };
    struct Row {
        const char* File;
        Spoil How;
        // The error line of the cause holds Before, the file's path and After, and so does one
        // for each of AlsoNamed; then the start fails with Failure ("{home}": the folder).
        const char* Before;
        std::string After;
        std::string Failure;
        // The words that the command mending it all follows; the start after it is in.
        const char* Mend = nullptr;
        std::vector<const char*> AlsoNamed = {};
    };
    const std::string denied = " (ERR:" + std::to_string(EACCES) + ") - " + std::strerror(EACCES) +
                               "; it is left as it is";
    const char* notOwn = "SCA_KorvantaCtrl::Init: ";
    const char* ownRule = "the service's folder and files must belong to its user";
    const std::string mend = "; mend it with: ";
    const passwd* user = getpwuid(kNobody);
    const group* users = getgrgid(kNobody);
    const std::string nobody =
        user && users ? user->pw_name + (":" + std::string(users->gr_name)) : "";
    const std::string others =
        " is not the service's own (ERR:100024) - its group or other users may write it" + mend;
    const std::string theirs =
        " is not the service's own (ERR:100023) - owned by another user" + mend + "chown ";
    const std::string link =
        " is not the service's own (ERR:100020) - a symbolic link, which is not followed" + mend;
    const std::string whole = "; mend the whole folder with: ";
    const char* one = "mend it with: ";
    const char* all = "mend the whole folder with: ";
    const std::vector<Row> rows = {
        {"monitors.hdx", Spoil::Damaged, "SCA_SrvMonitorList::Load: cannot load monitors file ",
         " (ERR:100012) - configuration file truncated or altered; restore it from a backup, or "
         "move it aside to start without the monitors it holds: mv ",
         "SCA_KorvantaCtrl::DoStartServer: cannot load server monitors", "the monitors it holds: "},
        {"", Spoil::OthersWrite, notOwn, others + "chmod go-w ", ownRule, one},
        {"Reports", Spoil::OthersWrite, notOwn, others + "chmod go-w ", ownRule, one},
        {"korva_user.hdx", Spoil::OtherOwner, notOwn, theirs, ownRule, one},
        {"", Spoil::OtherOwner, notOwn, theirs, ", or run as the user that owns it", one},
        {"Reports", Spoil::LinkOut, notOwn, link + "rm ", ownRule, one},
        {"korva_user.hdx", Spoil::Unreadable, "SCA_TezConfigUser::LoadConfig: cannot read ", denied,
         "Unable to load user configuration file."},
        {"korva.hdx", Spoil::Unreadable, "SCA_TezConfig::LoadConfig: cannot read ", denied,
         "Unable to load product configuration."},
        {"korva.hdx",
         Spoil::Roots,
         notOwn,
         theirs + nobody + " ",
         notOwn + std::string("{home}/Reports") + theirs + "-R " + nobody + " ",
         all,
         {"korva_user.hdx", "monitors.hdx"}},
        {"",
         Spoil::Many,
         notOwn,
         others + "chmod ",
         whole + "chmod -R go-w ",
         all,
         {"Reports", "korva_user.hdx"}},
        {"", Spoil::Shared, notOwn, others + "make a folder of its own below it", ownRule},
        {"korva.hdx", Spoil::LinkHome, notOwn, theirs + nobody + " ", whole + "chown -R ", all},
        {"korva.hdx", Spoil::RootsWritable, notOwn, theirs + nobody + " ",
         notOwn + std::string("{home}/korva.hdx") + others + "chmod 600 ", all},
        {"Reports/room_for_reports_1.reserve",
         Spoil::ReportsOfRoot,
         notOwn,
         theirs + nobody + " ",
         whole + "chown -R ",
         all,
         {"Reports/room_for_reports_4.reserve"}},
        {"", Spoil::RootsFolder, notOwn, theirs + "-R " + nobody + " ", ownRule, one},
        {"k", Spoil::OthersInside, notOwn, theirs + "root:root {home}/k, or move it out",
         "; move out of the folder what belongs to another user ({home}/k), then mend the whole "
         "folder with: chown -R root:root ",
         all},
        {"", Spoil::DanglingHome, notOwn,
         " is a symbolic link whose target does not exist (ERR:" + std::to_string(ENOENT) + ") - " +
             std::strerror(ENOENT) + mend + "install -d -m 700 -o ",
         "/gone", one},
        {"Reports", Spoil::LinkAndWritable, notOwn, link + "rm ",
         notOwn + std::string("{home}/korva_user.hdx") + others + "chmod 600 ", all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.File) + " spoilt " +
                     std::to_string(static_cast<int>(row.How)));
        const bool asNobody = row.How == Spoil::Roots || row.How == Spoil::LinkHome ||
                              row.How == Spoil::RootsWritable || row.How == Spoil::ReportsOfRoot ||
                              row.How == Spoil::RootsFolder;
        if ((asNobody || row.How == Spoil::OtherOwner || row.How == Spoil::OthersInside) &&
            geteuid() != 0) {
            continue; // only root gives a file to another user
        }
        korvanta_test::TempDir home;
        korvanta_test::TempDir outside;
        // The folder named to the service: the folder itself, or a link to it or to nothing.
        std::string named = home.Path();
        if (row.How == Spoil::LinkHome || row.How == Spoil::DanglingHome) {
            named = outside / "named";
            ASSERT_EQ(chmod(outside.Path().c_str(), 0755), 0); // for nobody to reach the link
            std::filesystem::create_symlink(
                row.How == Spoil::LinkHome ? home.Path() : outside / "gone", named);
        }
        const std::string path = row.File[0] == '\0' ? named : named + "/" + row.File;
        {
            Korvas first(home.Path(), {"-control_port", "0"});
            ASSERT_NE(first.WaitFor(" I ", "Initialization Completed"), "");
            first.Signal(SIGTERM);
            ASSERT_EQ(first.Wait(), 0);
        }
        if (row.How == Spoil::Damaged) {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(-1, std::ios::end);
            file.put('\x7f');
        } else if (row.How == Spoil::LinkOut || row.How == Spoil::LinkAndWritable) {
            std::filesystem::rename(path, outside / row.File);
            std::filesystem::create_symlink(outside / row.File, path);
        } else if (row.How == Spoil::OthersInside) {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        }
        if (row.How == Spoil::ReportsOfRoot) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path())) {
                ASSERT_TRUE(entry.path().string().rfind(home / "Reports", 0) == 0 ||
                            chown(entry.path().c_str(), kNobody, kNobody) == 0);
            }
            ASSERT_EQ(chmod((home / "Reports").c_str(), 0755), 0);
        }
        if (row.How == Spoil::OtherOwner || row.How == Spoil::OthersInside ||
            (asNobody && row.How != Spoil::RootsFolder)) {
            ASSERT_EQ(chown(asNobody ? home.Path().c_str() : path.c_str(), kNobody, kNobody), 0);
        }
        const std::map<std::string, std::string> before = Contents(home);
        ASSERT_EQ(before.count("initial-password"), 1u);
        const mode_t spoilt = row.How == Spoil::Unreadable      ? 0
                              : row.How == Spoil::Shared        ? 01777
                              : row.How == Spoil::RootsWritable ? 0622
                                                                : 0777;
        for (const char* file :
             row.How == Spoil::Many ? row.AlsoNamed : std::vector<const char*>()) {
            ASSERT_EQ(chmod((home / file).c_str(), spoilt), 0);
        }
        if (row.How == Spoil::Unreadable || row.How == Spoil::OthersWrite ||
            row.How == Spoil::Many || row.How == Spoil::Shared || row.How == Spoil::RootsWritable) {
            ASSERT_EQ(chmod(path.c_str(), spoilt), 0);
        }
        if (row.How == Spoil::OthersInside || row.How == Spoil::LinkAndWritable) {
            ASSERT_EQ(chmod(row.How == Spoil::OthersInside ? home.Path().c_str()
                                                           : (home / "korva_user.hdx").c_str(),
                            spoilt),
                      0);
        }
        const Reading reading = row.How == Spoil::Unreadable ? Reading::ByModesOnly
                                : asNobody                   ? Reading::AsNobody
                                                             : Reading::AsTheUser;
        Korvas second(named, {"-control_port", "0"}, reading);
        const int status = second.Wait();
        if (row.Mend == nullptr) {
            chmod(path.c_str(), 0700);
        }
        if (status == kRightsKept) {
            GTEST_SKIP() << "the service cannot be made to read by file modes only";
        }
        if (status == kProgramUnreachable) {
            std::printf("nobody cannot reach %s: a start as another user is not tried\n",
                        korvanta_test::KorvasProgram());
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(Contents(home), before) << "a file was moved, reset or written";
        const std::string& output = second.Rest();
        std::vector<std::string> texts = {row.Before + path + row.After, row.Failure};
        for (const char* file : row.AlsoNamed) {
            texts.push_back(row.Before + (named + "/" + file) + row.After);
        }
        for (std::string& text : texts) {
            const size_t at = text.find("{home}");
            text = at == std::string::npos ? text : text.replace(at, 6, home.Path());
            EXPECT_TRUE(SaysAll(output, "ERR ", {text}))
                << "no error line holds \"" << text << "\" in:\n"
                << output;
        }
        EXPECT_EQ(CodesWithoutWords(output), std::vector<std::string>()) << output;
        EXPECT_NE(output.find("korvas: stopped after an error"), std::string::npos) << output;
        // What the start says mends it all, at once.
        const std::string command = row.Mend == nullptr ? "" : MendAfter(output, row.Mend);
        if (command.empty()) {
            EXPECT_EQ(row.Mend, nullptr) << "no mend in:\n" << output;
            continue;
        }
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        Korvas third(named, {"-control_port", "0"}, reading);
        EXPECT_NE(third.WaitFor(" I ", "Initialization Completed"), "")
            << "after " << command << ":\n"
            << AllOutput(third);
        third.Signal(SIGTERM);
        EXPECT_EQ(third.Wait(), 0);
    }
}

// What stands where a file of the service should be.
// A second name is a hard link to the file outside, as a copy of the folder by `cp -al` leaves;
// a copy's name is one outside for the file that stands there, holding changes of a run that
// was killed.
enum class Stand { LinkOutside, Pipe, Folder, LinkToZero, TooLarge, SecondName, CopysName };

const char* StandName(Stand stand) {
    switch (stand) {
    case Stand::LinkOutside:
        return "a link to a file outside the folder";
    case Stand::Pipe:
        return "a named pipe";
    case Stand::Folder:
        return "a folder";
    case Stand::LinkToZero:
        return "a link to /dev/zero";
    case Stand::TooLarge:
        return "a sparse file of 1 GiB";
    case Stand::SecondName:
        return "a second name of a file outside the folder";
    case Stand::CopysName:
        return "itself, with changes and a second name outside the folder";
    }
    return "";
}

// Far more than any file of the service may hold; sparse, so it costs no disk.
constexpr off_t kHugeFileBytes = off_t{1} << 30;
// How much more than a start on sound files a start may take: nothing of a refused file is read.
constexpr long kMemoryMarginKb = 16 * 1024;

void PutInPlace(const std::string& path, Stand stand, const std::string& outside) {
    if (stand != Stand::CopysName) {
        std::filesystem::remove_all(path);
    }
    switch (stand) {
    case Stand::LinkOutside:
        std::filesystem::create_symlink(outside, path);
        break;
    case Stand::Pipe:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
    case Stand::Folder:
        std::filesystem::create_directory(path);
        break;
    case Stand::LinkToZero:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Stand::TooLarge:
        std::ofstream(path, std::ios::binary) << "KHDX";
        std::filesystem::resize_file(path, static_cast<uintmax_t>(kHugeFileBytes));
        break;
    case Stand::SecondName:
        std::filesystem::create_hard_link(outside, path);
        break;
    case Stand::CopysName:
        std::filesystem::create_hard_link(path, outside);
        break;
    }
}

// Whether an error or warning line of output holds every one of texts.
bool SaysAll(const std::string& output, const char* tag, const std::vector<std::string>& texts) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        bool all = line.rfind(tag, 0) == 0;
        for (const std::string& text : texts) {
            all = all && line.find(text) != std::string::npos;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

// Every line the run printed.
std::string AllOutput(const Korvas& korvas) {
    std::string all;
    for (const std::string& line : korvas.Lines()) {
        all += line + "\n";
    }
    return all + korvas.Rest();
}

// The words of the refusal of what stands at a file's place.
std::string RefusalWords(Stand stand) {
    switch (stand) {
    case Stand::LinkOutside:
    case Stand::LinkToZero:
        return "a symbolic link, which is not followed";
    case Stand::Pipe:
        return "not a regular file";
    case Stand::Folder:
        return std::strerror(EISDIR);
    case Stand::TooLarge:
        return std::strerror(EFBIG);
    case Stand::SecondName:
        return "not a configuration file"; // what the file outside holds
    case Stand::CopysName:
        break;
    }
    return "";
}

std::string AllBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds count monitors to the service of home on port and deletes the last, each change
// answered OK.
void ChangeMonitors(const korvanta_test::TempDir& home, uint16_t port, int count) {
    SCA_KorvantaInterface client;
    ASSERT_NO_FATAL_FAILURE(LogInTo(&client, port, home));
    uint32_t id = 0;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(client.AddMonitor(SCA_SRV_MONITOR_COUNTERS, 0, "Changed", &id), 1);
    }
    ASSERT_EQ(client.DeleteMonitor(id), 1);
}

// A damaged file was moved aside, said so, and a sound file or none stands in its place.
void ExpectSetAside(const Korvas& korvas, const std::string& path, const std::string& aside) {
    EXPECT_TRUE(SaysAll(AllOutput(korvas), " W ", {path})) << AllOutput(korvas);
    std::error_code ignored;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside, ignored)))
        << "what stood there is kept in " << aside;
    const auto now = std::filesystem::symlink_status(path, ignored).type();
    EXPECT_TRUE(now == std::filesystem::file_type::regular ||
                now == std::filesystem::file_type::not_found)
        << "neither a sound file nor nothing in its place";
}

TEST_F(ConsoleRunTest, WhatStandsInAFilesPlaceIsRefusedOrSetAsideUnreadAndNothingElsewhereChanges) {
    // What is set aside, and where: the product and user configurations and the journal too
    // large are damaged files, moved aside for the user; whatever stands in the report index's
    // place is damage, rebuilt from the reports and moved aside when the index is next written.
    // The monitors file too large and any other place holding no regular file stop the start.
    // A reserve is made afresh where it can be, and its place holding anything else is no
    // reason to stop. What a file's second name holds is never written, whatever the service
    // writes through its own.
    struct File {
        const char* Name;
        const char* Aside;      // where a damaged file goes; null: the start stops
        bool AnythingGoesAside; // the report index: whatever stands there is damage
        bool NeverStops;        // a reserve
    };
    const std::vector<File> files = {
        {"korva.hdx", "korva.hdx.bad", false, false},
        {"korva_user.hdx", "korva_user.hdx.bad", false, false},
        {"monitors.hdx", nullptr, false, false},
        {"monitors.journal", "monitors.journal.damaged", false, false},
        {"Reports/report_index.hdx", nullptr, true, false},
        {"Reports/room_for_reports_1.reserve", nullptr, false, true},
    };
    korvanta_test::TempDir outside;
    const std::string target = outside / "target";
    const std::string targetBytes = "the user's own file\n";
    std::ofstream(target, std::ios::binary) << targetBytes;
    const std::filesystem::perms targetMode = std::filesystem::status(target).permissions();
    long soundPeakKb = 0;
    {
        korvanta_test::TempDir home;
        Korvas sound(home.Path(), {"-control_port", "0"});
        ASSERT_NE(sound.WaitFor(" I ", "Initialization Completed"), "");
        sound.Signal(SIGTERM);
        ASSERT_EQ(sound.Wait(), 0);
        soundPeakKb = sound.PeakKb();
    }
    for (const File& file : files) {
        for (Stand stand : {Stand::LinkOutside, Stand::Pipe, Stand::Folder, Stand::LinkToZero,
                            Stand::TooLarge, Stand::SecondName, Stand::CopysName}) {
            SCOPED_TRACE(std::string(file.Name) + " is " + StandName(stand));
            korvanta_test::TempDir home;
            {
                Korvas first(home.Path(), {"-control_port", "0"});
                ASSERT_NE(first.WaitFor(" I ", "Initialization Completed"), "");
                first.Signal(SIGTERM);
                ASSERT_EQ(first.Wait(), 0);
            }
            if (stand == Stand::CopysName) {
                Korvas killed(home.Path(), {"-control_port", "0"});
                ASSERT_NO_FATAL_FAILURE(ChangeMonitors(home, killed.WaitForPort(), 2));
                killed.Signal(SIGKILL);
                killed.Wait();
            }
            const std::string path = home / file.Name;
            if (stand == Stand::CopysName && !std::filesystem::exists(path)) {
                continue; // no report yet, so no index to copy
            }
            const std::string copy = outside / "copy";
            ASSERT_NO_FATAL_FAILURE(
                PutInPlace(path, stand, stand == Stand::CopysName ? copy : target));
            const std::string copyBytes = AllBytes(copy);
            const std::map<std::string, std::string> before = Contents(home);
            const bool damaged = stand == Stand::TooLarge || stand == Stand::SecondName;
            const bool refused = stand != Stand::CopysName && !file.AnythingGoesAside &&
                                 !file.NeverStops && (!damaged || file.Aside == nullptr);
            Korvas second(home.Path(), {"-control_port", "0"});
            if (refused) {
                EXPECT_EQ(second.Wait(), 1);
                EXPECT_TRUE(SaysAll(AllOutput(second), "ERR ", {path, RefusalWords(stand)}))
                    << AllOutput(second);
                EXPECT_EQ(Contents(home), before) << "a file was moved, reset or written";
            } else {
                const uint16_t port = second.WaitForPort();
                EXPECT_NE(second.WaitFor(" I ", "Initialization Completed"), "");
                if (stand == Stand::CopysName) {
                    EXPECT_NO_FATAL_FAILURE(ChangeMonitors(home, port, 3));
                }
                second.Signal(SIGTERM);
                EXPECT_EQ(second.Wait(), 0);
                if (file.NeverStops || stand == Stand::CopysName) {
                    // Nothing to set aside: the place holds a reserve of its own, or none.
                } else if (file.AnythingGoesAside) {
                    // Rebuilt from the reports; moved aside when the index is next written.
                    EXPECT_TRUE(SaysAll(AllOutput(second), "ERR ", {path, RefusalWords(stand)}))
                        << AllOutput(second);
                } else {
                    ExpectSetAside(second, path, home / file.Aside);
                }
            }
            EXPECT_EQ(AllBytes(target), targetBytes) << "the file outside the folder changed";
            EXPECT_EQ(AllBytes(copy), copyBytes) << "the copy's file changed";
            std::filesystem::remove(copy);
            EXPECT_EQ(std::filesystem::status(target).permissions(), targetMode)
                << "the mode of the file outside the folder changed";
            EXPECT_LE(second.PeakKb(), soundPeakKb + kMemoryMarginKb)
                << "a start on sound files took " << soundPeakKb << " KiB";
        }
    }
}

TEST_F(ConsoleRunTest, RestartServerRebuildsTheServerAndStopServerEndsTheRun) {
    Korvas korvas(m_Home.Path(), {"-control_port", "0"});
    const uint16_t port = korvas.WaitForPort();
    ASSERT_NE(port, 0);
    {
        SCA_KorvantaInterface client;
        uint32_t error = 0;
        uint32_t loginStatus = 0;
        ASSERT_EQ(client.Connect("127.0.0.1", port, kConnectMs, &error), 1);
        EXPECT_EQ(client.RestartServer(), 0) << "a restart needs a login";
        ASSERT_EQ(client.Login("admin", Password().c_str(), &loginStatus), 1);
        ASSERT_EQ(loginStatus, SCA_KORVANTA_LOGGED_IN);
        EXPECT_EQ(client.RestartServer(), 1);
    }
    EXPECT_NE(korvas.WaitFor(" W ", "------------ SERVER RESTART COMMAND ------------"), "");
    const uint16_t again = korvas.WaitForPort();
    ASSERT_NE(again, 0);
    SCA_KorvantaInterface client;
    uint32_t error = 0;
    uint32_t loginStatus = 0;
    ASSERT_EQ(client.Connect("127.0.0.1", again, kConnectMs, &error), 1);
    ASSERT_EQ(client.Login("admin", Password().c_str(), &loginStatus), 1);
    ASSERT_EQ(loginStatus, SCA_KORVANTA_LOGGED_IN);
    EXPECT_EQ(client.StopServer(), 1);
    EXPECT_EQ(korvas.Wait(), 0);
}

TEST_F(ConsoleRunTest, MonitorsRunFromAClientAndTheStopLeavesAReportInTheIndex) {
    constexpr uint32_t kSystemMode = 0;
    Korvas korvas(m_Home.Path(), {"-control_port", "0"});
    const uint16_t port = korvas.WaitForPort();
    ASSERT_NE(port, 0);
    SCA_KorvantaInterface client;
    ASSERT_NO_FATAL_FAILURE(LogIn(&client, port));

    uint32_t counters = SCA_ALL_ONES;
    uint32_t processes = SCA_ALL_ONES;
    ASSERT_EQ(
        client.AddMonitor(SCA_SRV_MONITOR_COUNTERS, kSystemMode, "Console counters", &counters), 1);
    ASSERT_EQ(
        client.AddMonitor(SCA_SRV_MONITOR_PROCESS, kSystemMode, "Console processes", &processes),
        1);
    EXPECT_NE(counters, processes);
    EXPECT_NE(korvas.WaitFor(" I ", "Add Monitor: Console counters (Type=0, Mode=0)"), "");
    uint32_t counterId = 0;
    ASSERT_EQ(client.AddCounter(counters, SCA_COUNTER_CPU_USAGE, "", "", "", &counterId), 1);
    ASSERT_EQ(client.AddCounter(counters, SCA_COUNTER_MEMORY_USAGE, "", "", "", &counterId), 1);

    ASSERT_EQ(client.StartMonitor(counters), 1);
    ASSERT_EQ(client.StartMonitor(processes), 1);
    for (const uint32_t id : {counters, processes}) {
        uint32_t type = 9, status = 0, state = 0, count = 0, errors = 0, warnings = 0;
        ASSERT_EQ(client.GetMonitorStats(id, &type, &status, &state, &count, &errors, &warnings),
                  1);
        EXPECT_EQ(type, id == counters ? SCA_SRV_MONITOR_COUNTERS : SCA_SRV_MONITOR_PROCESS);
        EXPECT_EQ(state, SCA_PROCESS_RUNNING) << id;
    }
    // The process monitor lists this machine's processes, this test among them (by name: the
    // service may see another process-id namespace than the test).
    const std::string self = program_invocation_short_name;
    const bool listed = static_cast<bool>(korvanta_test::WaitUntil("the listed monitor", [&] {
        uint32_t type = 0, status = 0, processStatus = 0, listStatus = 0;
        uint64_t startTime = 0;
        SCA_ConfigObj* list = nullptr;
        EXPECT_EQ(client.GetMonitorProcessListStatus(processes, &type, &status, &processStatus,
                                                     &startTime, &listStatus, &list),
                  1);
        // One field per process, named by the process.
        bool found = false;
        for (uint32_t i = 0; list != nullptr && i < list->GetFieldCount(); ++i) {
            SCA_Field* process = nullptr;
            found = found || (list->GetFieldByIndex(i, &process) && process->GetName() == self);
        }
        SCA_Object::Destroy(list);
        return found;
    }));
    EXPECT_TRUE(listed) << "process " << self << " is not in the list";
    uint32_t type = 0, status = 0, state = 0, statusId = 0;
    SCA_ConfigObj* countersStatus = nullptr;
    ASSERT_EQ(client.GetMonitorStatus(counters, &type, &status, &state, &statusId, &countersStatus),
              1);
    ASSERT_NE(countersStatus, nullptr);
    EXPECT_EQ(countersStatus->GetFieldCount(), 2u) << "one status per counter";
    SCA_Object::Destroy(countersStatus);
    EXPECT_EQ(state, SCA_PROCESS_RUNNING);

    // Only a run that sampled long enough leaves a report; the service says how long it has.
    ASSERT_TRUE(korvanta_test::WaitUntil("a run long enough for a report", [&] {
        SCA_KorvantaInterface::MonitorStatus run;
        return client.GetMonitorStatusEx(counters, 0, 0, 0, &run) == 1 &&
               run.ProcessTime >= SCA_TASK_MIN_REPORT_SECONDS;
    }));
    ASSERT_EQ(client.StopMonitor(counters), 1);
    ASSERT_EQ(client.StopMonitor(processes), 1);
    uint32_t count = 0, errors = 0, warnings = 0;
    ASSERT_EQ(client.GetMonitorStats(counters, &type, &status, &state, &count, &errors, &warnings),
              1);
    EXPECT_EQ(state, SCA_PROCESS_STOPPED);
    EXPECT_EQ(count, 2u);

    SCA_ConfigObj* index = nullptr;
    ASSERT_EQ(client.GetReportIndexObj(&index), 1);
    ASSERT_NE(index, nullptr);
    // The next id and one object per report, named by its id: the counter monitor's run.
    EXPECT_EQ(index->GetFieldCount(), 2u);
    SCA_ConfigObj* entry = nullptr;
    EXPECT_EQ(index->GetField("1", &entry), 1);
    SCA_Object::Destroy(index);
    SCA_ConfigObj* report = nullptr;
    ASSERT_EQ(client.GetReportObj(1, &report), 1);
    ASSERT_NE(report, nullptr);
    EXPECT_STREQ(report->GetName(), "Report");
    SCA_Object::Destroy(report);

    korvas.Signal(SIGTERM);
    EXPECT_EQ(korvas.Wait(), 0);
}

} // namespace
