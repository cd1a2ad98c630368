// One instance per user, with real processes of the program: a later start
// shows or hides the running instance's window and ends; it says so when the
// instance cannot answer (a modal dialog, or the instance is stopped), and
// when the instance runs on another display, whose window it leaves alone; an
// instance killed outright leaves nothing in the way of the next start; the
// close request ends the instance cleanly, also under its modal dialogs; the
// lock and the channel are the user's alone; whatever becomes of their folder
// (a cleaner of temporary files, another user's folder in the way), no second
// process opens the data, and what cannot be used is said; the toolkit's own
// IPC client still talks to the channel; and no client of the channel,
// however broken, freezes the instance or makes it take memory.
#include "Utility/SingleInstance.h"
#include "ProgramHealth.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/sckipc.h>
#include <wx/utils.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::VisibleWindows;
using namespace std::chrono_literals;

const char* const mainWindowTitle = "^Kestrilog( \\(.*\\))?$";

// Whether the X server answers a request within a few seconds.
bool DisplayAnswers()
{
    return testsupport::RunCommand("timeout 10 xdotool getmouselocation >/dev/null 2>&1") == 0;
}

// Stops the process (SIGSTOP) at a moment it does not hold the X server. The
// toolkit grabs the server for a moment now and then (to find the window
// under the pointer for a tooltip); stopped inside that moment, the process
// would freeze the whole display, which is not the hang a test of the
// instance's channel is about. Returns whether it is stopped so.
bool StopOutsideServerGrab(pid_t pid)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        kill(pid, SIGSTOP);
        if (DisplayAnswers())
            return true;
        kill(pid, SIGCONT);
        testsupport::WaitFor(DisplayAnswers, std::chrono::seconds(30));
    }
    return false;
}

void PressReturnIn(const std::string& window)
{
    testsupport::RunCommand("xdotool windowactivate --sync " + window + " >/dev/null 2>&1");
    testsupport::RunCommand("xdotool key Return >/dev/null 2>&1");
}

// One start of the program in the user's home of the test (all starts of a
// test are the same user's: they share the home and its runtime folder).
class Start
{
public:
    Start(const fs::path& home, const fs::path& log, const std::vector<std::string>& args = {},
          bool askLanguage = false, const std::vector<std::string>& env = {})
    {
        pid = testsupport::SpawnProgram({KESTRILOG_EXE, args, home, log, env, {}, askLanguage});
    }
    // A later start that is to get no answer waits for one as long as a
    // user's start does, not the common bound that the tests give the
    // program's waits for other programs: its box comes well within the
    // test's wait for it.
    static std::unique_ptr<Start> Unanswered(const fs::path& home, const fs::path& log)
    {
        return std::make_unique<Start>(
            home, log, std::vector<std::string>{}, false,
            std::vector<std::string>{"KESTRILOG_TEST_WAIT_FOR_OTHERS_MS="});
    }
    ~Start()
    {
        if (pid > 0 && !exited) {
            kill(pid, SIGCONT);
            testsupport::KillAndReap(pid);
        }
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    pid_t Pid() const { return pid; }

    // The exit code, or -1 when it did not end in time or ended otherwise.
    int WaitExit(std::chrono::milliseconds timeout = testsupport::defaultWait)
    {
        const std::optional<int> status = testsupport::WaitForExit(pid, timeout);
        if (!status)
            return -1;
        exited = true;
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    bool Running() { return !exited && waitpid(pid, nullptr, WNOHANG) == 0; }

    bool MainWindowShown() { return !VisibleWindows(pid, mainWindowTitle).empty(); }

private:
    pid_t pid = -1;
    bool exited = false;
};

class SingleInstanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // After the first run: the program starts hidden (its hot key is
        // the way back) and reports its history tree once it is ready.
        fs::create_directories(DataDir());
        testsupport::WriteFile(DataDir() / "kestrilog.cfg",
                               "[Options]\nConfigOK=1\n" + options + "[Stat]\nWizard=1\n");
    }

    fs::path Home() const { return sandbox.Path() / "home"; }
    fs::path DataDir() const { return Home() / ".local/share/Kestrilog"; }
    fs::path Log() const { return sandbox.Path() / "kestrilog.log"; }
    std::string LogText() const { return testsupport::ReadFile(Log()); }
    // The folder of the lock and the socket: the session's runtime folder,
    // or without one (a root shell, ssh, a container) ours in $TMPDIR.
    fs::path RuntimeFolder() const
    {
        return withoutRuntimeFolder ? TmpDir() / ("kestrilog-" + std::to_string(getuid()))
                                    : Home() / ".runtime";
    }
    fs::path TmpDir() const { return sandbox.Path() / "tmp"; }
    // The environment of every start of the test.
    std::vector<std::string> Env() const
    {
        if (!withoutRuntimeFolder)
            return {};
        fs::create_directories(TmpDir());
        return {"XDG_RUNTIME_DIR=", "TMPDIR=" + TmpDir().string()};
    }
    fs::path Socket() const
    {
        return RuntimeFolder() / ("Kestrilog_" + wxGetUserId().utf8_string() + "_server");
    }
    fs::path LockFile() const
    {
        return RuntimeFolder() / ("Kestrilog_" + wxGetUserId().utf8_string());
    }
    // The runtime folder, as the user's session makes it before the first
    // start: for a test to put something in it.
    void MakeRuntimeFolder() const
    {
        fs::create_directories(RuntimeFolder());
        fs::permissions(RuntimeFolder(), fs::perms::owner_all, fs::perm_options::replace);
    }

    // Starts the first instance and waits until it serves its channel.
    std::unique_ptr<Start> StartFirst(bool askLanguage = false)
    {
        auto first =
            std::make_unique<Start>(Home(), Log(), std::vector<std::string>{}, askLanguage, Env());
        EXPECT_GT(first->Pid(), 0);
        // The socket file comes before the server listens on it; a topic
        // of nobody's is refused once it does.
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return stClient::Execute(wxString::FromUTF8(Socket().string()), "listening?",
                                     wxString(), 5s) == InstanceAnswer::Refused;
        })) << LogText();
        return first;
    }

    // The box of a later start that got no answer, answered. A later start
    // has no other window.
    void AnswerBusyMessage(Start& later)
    {
        std::vector<std::string> boxes;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            boxes = testsupport::NonEmptyLines(
                testsupport::CommandOutput("xdotool search --onlyvisible --pid " +
                                           std::to_string(later.Pid()) + " 2>/dev/null"));
            return !boxes.empty();
        })) << LogText();
        PressReturnIn(boxes.front());
    }

    std::string options;
    bool withoutRuntimeFolder = false;
    testsupport::Sandbox sandbox;
};

TEST_F(SingleInstanceTest, ALaterStartShowsOrHidesTheRunningInstancesWindowAndEnds)
{
    auto first = StartFirst();
    ASSERT_FALSE(first->MainWindowShown());

    // The channel and its folder are the user's alone.
    struct stat info = {};
    ASSERT_EQ(stat(Socket().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(Socket().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);

    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shows" : "hides");
        Start later(Home(), Log());
        EXPECT_EQ(later.WaitExit(), 0) << LogText();
        EXPECT_TRUE(testsupport::WaitFor([&] { return first->MainWindowShown() == shown; }));
        // The later start opened no window of its own.
        EXPECT_TRUE(first->Running());
    }
}

TEST_F(SingleInstanceTest, AnInstanceKilledOutrightLeavesNothingInTheWayOfTheNextStart)
{
    auto first = StartFirst();
    kill(first->Pid(), SIGKILL);
    EXPECT_EQ(first->WaitExit(), -1);
    // Its lock file and socket stay behind.
    ASSERT_TRUE(fs::exists(Socket()));

    auto next = StartFirst();
    // It became the instance: it runs, and a later start reaches it.
    EXPECT_TRUE(testsupport::WaitFor([&] { return fs::exists(DataDir() / "kestri.db"); }));
    EXPECT_TRUE(next->Running()) << LogText();
    Start later(Home(), Log());
    EXPECT_EQ(later.WaitExit(), 0) << LogText();
    EXPECT_TRUE(testsupport::WaitFor([&] { return next->MainWindowShown(); }));
}

TEST_F(SingleInstanceTest, AnInstanceThatCannotAnswerIsReportedAndLeftAsItWas)
{
    // Stopped (hung): a later start waits a bounded time, then says so.
    {
        auto first = StartFirst();
        ASSERT_TRUE(StopOutsideServerGrab(first->Pid()));
        const auto later = Start::Unanswered(Home(), Log());
        AnswerBusyMessage(*later);
        EXPECT_EQ(later->WaitExit(), 1);
        kill(first->Pid(), SIGCONT);
        EXPECT_TRUE(first->Running());
        EXPECT_FALSE(first->MainWindowShown());
    }

    // A modal question of the instance waits for an answer: its window does
    // not jump away. The close box of a window that does not hide on close
    // asks whether to quit.
    testsupport::WriteFile(DataDir() / "kestrilog.cfg",
                           "[Options]\nConfigOK=1\nMinimizeOnClose=0\nMinimizeOnRun=0\n"
                           "[Stat]\nWizard=1\n");
    auto first = StartFirst();
    std::vector<std::string> windows;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return (windows = VisibleWindows(first->Pid(), mainWindowTitle)).size() == 1; }));
    const std::string mainWindow = windows.front();
    testsupport::RunCommand("xdotool windowactivate --sync " + mainWindow + " >/dev/null 2>&1");
    testsupport::RunCommand("xdotool key alt+F4 >/dev/null 2>&1");
    ASSERT_TRUE(testsupport::WaitFor([&] { return VisibleWindows(first->Pid(), ".").size() == 2; }))
        << "the question";

    const auto later = Start::Unanswered(Home(), Log());
    AnswerBusyMessage(*later);
    EXPECT_EQ(later->WaitExit(), 1);
    EXPECT_EQ(VisibleWindows(first->Pid(), ".").size(), 2u) << "window and question stay";
}

TEST_F(SingleInstanceTest, TheCloseRequestEndsTheInstanceCleanly)
{
    auto first = StartFirst();
    EXPECT_EQ(stClient::Execute(wxString::FromUTF8(Socket().string()), closeInstanceTopic,
                                wxString(), testsupport::defaultWait),
              InstanceAnswer::Delivered);
    EXPECT_EQ(first->WaitExit(), 0) << LogText();
    // It saved its state as it went, and took its channel with it.
    EXPECT_NE(testsupport::ReadFile(DataDir() / "kestrilog.cfg").find("[Layout/SelDlg]"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Socket()));

    // Without a running instance nobody answers, and nothing waits.
    EXPECT_EQ(stClient::Execute(wxString::FromUTF8(Socket().string()), closeInstanceTopic,
                                wxString(), 5s),
              InstanceAnswer::NoServer);
}

TEST_F(SingleInstanceTest, AnotherTopicIsRefused)
{
    auto first = StartFirst();
    EXPECT_EQ(stClient::Execute(wxString::FromUTF8(Socket().string()), "kestrilog", wxString(),
                                testsupport::defaultWait),
              InstanceAnswer::Refused);
    EXPECT_TRUE(first->Running());
    EXPECT_FALSE(first->MainWindowShown());
}

TEST_F(SingleInstanceTest, TheToolkitsOwnIpcClientIsServed)
{
    auto first = StartFirst();
    const wxString service = wxString::FromUTF8(Socket().string());
    wxTCPClient client;
    // Another topic is refused.
    EXPECT_EQ(client.MakeConnection("localhost", service, "kestrilog"), nullptr);

    // Requests and pokes are answered as by the toolkit's server, without
    // ending the conversation; the execute shows the window.
    std::unique_ptr<wxConnectionBase> toggle(
        client.MakeConnection("localhost", service, "Kestrilog"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->Request("anything"), nullptr);
    // Where the instance shows its window, as the toolkit's text.
    size_t size = 0;
    const void* display = toggle->Request(displayItem, &size, wxIPC_UTF8TEXT);
    ASSERT_TRUE(display);
    EXPECT_EQ(std::string(static_cast<const char*>(display), size),
              std::string(std::getenv("DISPLAY")) + '\0');
    EXPECT_TRUE(toggle->Poke("item", "data"));
    EXPECT_TRUE(toggle->Execute(""));
    EXPECT_TRUE(toggle->Disconnect());
    EXPECT_TRUE(testsupport::WaitFor([&] { return first->MainWindowShown(); })) << LogText();

    std::unique_ptr<wxConnectionBase> close(
        client.MakeConnection("localhost", service, closeInstanceTopic));
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->Execute(""));
    close->Disconnect();
    EXPECT_EQ(first->WaitExit(), 0) << LogText();
}

// --- Whatever stands where the lock and the channel go ---

struct StrayEntry
{
    const char* name;
    // At the lock's path, else at the channel's.
    bool atLock;
    // Puts it at the path, in place of what stood there.
    std::function<void(const fs::path& path, const fs::path& sandbox)> make;
    // Whether it is put there once more while the instance runs.
    bool whileRunning;
};

void PrintTo(const StrayEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

void PutFile(const fs::path& path, const std::string& bytes, fs::perms mode)
{
    testsupport::WriteFile(path, bytes);
    fs::permissions(path, mode, fs::perm_options::replace);
}

constexpr fs::perms ownerReadWrite = fs::perms::owner_read | fs::perms::owner_write;

// A file outside the runtime folder, that a link at either path leads to.
fs::path LinkTarget(const fs::path& sandbox)
{
    return sandbox / "linked";
}

class StrayEntryTest : public SingleInstanceTest, public testing::WithParamInterface<StrayEntry>
{
protected:
    void Put()
    {
        const fs::path path = GetParam().atLock ? LockFile() : Socket();
        MakeRuntimeFolder();
        fs::remove(path);
        GetParam().make(path, sandbox.Path());
    }
};

TEST_P(StrayEntryTest, TheFirstStartIsTheOneInstanceAndLaterOnesHandOver)
{
    Put();
    auto first = StartFirst();
    if (GetParam().whileRunning)
        Put();
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shows" : "hides");
        Start later(Home(), Log());
        EXPECT_EQ(later.WaitExit(), 0) << "a second instance runs; " << LogText();
        EXPECT_TRUE(testsupport::WaitFor([&] { return first->MainWindowShown() == shown; }));
    }
    EXPECT_TRUE(first->Running());
    // A link was replaced, never followed.
    if (fs::exists(LinkTarget(sandbox.Path()))) {
        EXPECT_EQ(testsupport::ReadFile(LinkTarget(sandbox.Path())), "the user's");
        EXPECT_EQ(fs::status(LinkTarget(sandbox.Path())).permissions(), fs::perms::owner_read);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, StrayEntryTest,
    testing::Values(
        StrayEntry{"EmptyLockFile", true,
                   [](const fs::path& p, const fs::path&) { PutFile(p, "", ownerReadWrite); },
                   true},
        StrayEntry{"GarbageInTheLockFile", true,
                   [](const fs::path& p, const fs::path&) {
                       PutFile(p, "\x01garbage 12\n\xff", ownerReadWrite);
                   },
                   true},
        // The number of a process that lives, and is none of ours.
        StrayEntry{"AnotherProcessInTheLockFile", true,
                   [](const fs::path& p, const fs::path&) {
                       PutFile(p, std::to_string(getppid()), ownerReadWrite);
                   },
                   true},
        StrayEntry{
            "ReadOnlyLockFile", true,
            [](const fs::path& p, const fs::path&) { PutFile(p, "", fs::perms::owner_read); },
            true},
        StrayEntry{"FolderAtTheLock", true,
                   [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, true},
        StrayEntry{"LinkAtTheLock", true,
                   [](const fs::path& p, const fs::path& sandbox) {
                       fs::remove(LinkTarget(sandbox));
                       PutFile(LinkTarget(sandbox), "the user's", fs::perms::owner_read);
                       fs::create_symlink(LinkTarget(sandbox), p);
                   },
                   false},
        StrayEntry{"FileAtTheChannel", false,
                   [](const fs::path& p, const fs::path&) { PutFile(p, "stray", ownerReadWrite); },
                   false},
        StrayEntry{"FolderAtTheChannel", false,
                   [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, false},
        StrayEntry{"LinkAtTheChannel", false,
                   [](const fs::path& p, const fs::path& sandbox) {
                       fs::remove(LinkTarget(sandbox));
                       PutFile(LinkTarget(sandbox), "the user's", fs::perms::owner_read);
                       fs::create_symlink(LinkTarget(sandbox), p);
                   },
                   false}),
    [](const testing::TestParamInfo<StrayEntry>& param) { return std::string(param.param.name); });

// A folder with files in it stands where the lock or the channel goes: it is
// not ours to remove. The instance runs, and says at once what it could not
// make; a later start hands over all the same when the channel works.
TEST_F(SingleInstanceTest, WhatCannotBeMadeIsSaid)
{
    for (bool atLock : {true, false}) {
        SCOPED_TRACE(atLock ? "lock" : "channel");
        const fs::path path = atLock ? LockFile() : Socket();
        MakeRuntimeFolder();
        fs::remove(path);
        fs::create_directory(path);
        testsupport::WriteFile(path / "mine", "kept");

        Start first(Home(), Log());
        std::vector<std::string> boxes;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return !(boxes = VisibleWindows(first.Pid(), "Warning")).empty();
        })) << LogText();
        PressReturnIn(boxes.front());
        ASSERT_TRUE(testsupport::WaitFor([&] { return VisibleWindows(first.Pid(), ".").empty(); }));

        if (atLock) {
            Start later(Home(), Log());
            EXPECT_EQ(later.WaitExit(), 0) << LogText();
            EXPECT_TRUE(testsupport::WaitFor([&] { return first.MainWindowShown(); }));
        } else {
            // The instance runs without a channel: nothing can reach it.
            const auto later = Start::Unanswered(Home(), Log());
            AnswerBusyMessage(*later);
            EXPECT_EQ(later->WaitExit(), 1);
        }
        EXPECT_TRUE(first.Running());
        EXPECT_EQ(testsupport::ReadFile(path / "mine"), "kept");
        fs::remove_all(path);
    }
}

// --- One process on one data folder, whatever becomes of the runtime folder ---

class OddRuntimeTest;

// An odd state of the folder of the lock and the socket (the session's
// runtime folder, or without one ours in $TMPDIR).
struct OddRuntime
{
    const char* name;
    // There is no runtime folder of the session.
    bool withoutRuntimeFolder;
    // Done before the first start, and while it runs.
    std::function<void(const OddRuntimeTest&)> before;
    std::function<void(const OddRuntimeTest&)> whileRunning;
    // The first start says what it cannot make or use (and has no channel).
    bool firstWarns;
    // A later start shows the instance's window; else it says that the data
    // is in use by a Kestrilog it cannot reach, and ends with status 1.
    bool handsOver;
    bool needsRoot;
};

void PrintTo(const OddRuntime& odd, std::ostream* out)
{
    *out << odd.name;
}

void Nothing(const OddRuntimeTest&) {}

class OddRuntimeTest : public SingleInstanceTest, public testing::WithParamInterface<OddRuntime>
{
public:
    OddRuntimeTest() { withoutRuntimeFolder = GetParam().withoutRuntimeFolder; }

    using SingleInstanceTest::LockFile;
    using SingleInstanceTest::MakeRuntimeFolder;
    using SingleInstanceTest::RuntimeFolder;
    using SingleInstanceTest::Socket;
    using SingleInstanceTest::TmpDir;
};

// A folder with a file in it, which nobody may remove for us.
void PutFullFolder(const fs::path& path)
{
    fs::create_directories(path);
    testsupport::WriteFile(path / "mine", "kept");
}

TEST_P(OddRuntimeTest, NoSecondProcessOpensTheDataAndNothingIsLeftUnsaid)
{
    const OddRuntime& odd = GetParam();
    if (odd.needsRoot && getuid() != 0)
        GTEST_SKIP() << "only root makes a folder of another user";
    odd.before(*this);
    std::unique_ptr<Start> first;
    if (odd.firstWarns) {
        first = std::make_unique<Start>(Home(), Log(), std::vector<std::string>{}, false, Env());
        std::vector<std::string> boxes;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return !(boxes = VisibleWindows(first->Pid(), "Warning")).empty();
        })) << "nothing said; "
            << LogText();
        PressReturnIn(boxes.front());
        ASSERT_TRUE(
            testsupport::WaitFor([&] { return VisibleWindows(first->Pid(), ".").empty(); }));
    } else {
        first = StartFirst();
    }
    odd.whileRunning(*this);

    Start later(Home(), Log(), {}, false, Env());
    if (odd.handsOver) {
        EXPECT_EQ(later.WaitExit(40s), 0) << "a second instance runs; " << LogText();
        EXPECT_TRUE(testsupport::WaitFor([&] { return first->MainWindowShown(); }));
        // The channel is back for every later start.
        EXPECT_EQ(
            stClient::Execute(wxString::FromUTF8(Socket().string()), "listening?", wxString(), 5s),
            InstanceAnswer::Refused);
    } else {
        AnswerBusyMessage(later);
        EXPECT_EQ(later.WaitExit(), 1) << "a second instance runs; " << LogText();
        EXPECT_NE(LogText().find("already runs with the data in " + DataDir().string()),
                  std::string::npos)
            << LogText();
    }
    EXPECT_TRUE(first->Running()) << LogText();
}

INSTANTIATE_TEST_SUITE_P(
    States, OddRuntimeTest,
    testing::Values(
        OddRuntime{"FullFoldersAtTheLockAndTheSocket", false,
                   [](const OddRuntimeTest& odd) {
                       odd.MakeRuntimeFolder();
                       PutFullFolder(odd.LockFile());
                       PutFullFolder(odd.Socket());
                   },
                   Nothing, true, false, false},
        // What a cleaner of temporary files does.
        OddRuntime{"LockAndSocketRemovedWhileRunning", false, Nothing,
                   [](const OddRuntimeTest& odd) {
                       fs::remove(odd.LockFile());
                       fs::remove(odd.Socket());
                   },
                   false, true, false},
        OddRuntime{"SocketRemovedWhileRunning", false, Nothing,
                   [](const OddRuntimeTest& odd) { fs::remove(odd.Socket()); }, false, true, false},
        OddRuntime{"FolderInTmpRemovedWhileRunning", true, Nothing,
                   [](const OddRuntimeTest& odd) { fs::remove_all(odd.RuntimeFolder()); }, false,
                   true, false},
        // Made first by another user: a link, or a folder of theirs.
        OddRuntime{"LinkForTheFolderInTmp", true,
                   [](const OddRuntimeTest& odd) {
                       const fs::path elsewhere = odd.TmpDir() / "elsewhere";
                       fs::create_directories(elsewhere);
                       fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
                       fs::create_symlink(elsewhere, odd.RuntimeFolder());
                   },
                   Nothing, true, false, false},
        OddRuntime{"AnotherUsersFolderInTmp", true,
                   [](const OddRuntimeTest& odd) {
                       const fs::path folder = odd.RuntimeFolder();
                       fs::create_directories(folder);
                       fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
                       ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
                   },
                   Nothing, true, false, true}),
    [](const testing::TestParamInfo<OddRuntime>& param) { return std::string(param.param.name); });

// A display of its own for a test, of a virtual X server, ended by the
// destructor.
class OtherDisplay
{
public:
    OtherDisplay()
    {
        int numbers[2];
        if (pipe2(numbers, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, numbers[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb",       "-displayfd", "3",   "-screen", "0",
                              "800x600x24", "-nolisten",  "tcp", nullptr};
        if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(numbers[1]);
        // The server writes its number once it takes clients.
        std::string number;
        char byte = 0;
        pollfd readable = {numbers[0], POLLIN, 0};
        while (pid > 0 && poll(&readable, 1, 30000) == 1 && read(numbers[0], &byte, 1) == 1 &&
               byte != '\n')
            number += byte;
        close(numbers[0]);
        if (byte == '\n' && !number.empty())
            name = ":" + number;
    }
    ~OtherDisplay()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    OtherDisplay(const OtherDisplay&) = delete;
    OtherDisplay& operator=(const OtherDisplay&) = delete;

    // Empty when the server did not start.
    const std::string& Name() const { return name; }

    // The visible windows of a process there.
    std::vector<std::string> Windows(pid_t process) const
    {
        return testsupport::NonEmptyLines(
            testsupport::CommandOutput("DISPLAY=" + name + " xdotool search --onlyvisible --pid " +
                                       std::to_string(process) + " 2>/dev/null"));
    }

    // Return typed into the window, which has no window manager to give it
    // the keyboard.
    void PressReturnIn(const std::string& window) const
    {
        testsupport::RunCommand("DISPLAY=" + name + " xdotool windowfocus --sync " + window +
                                " key Return >/dev/null 2>&1");
    }

private:
    pid_t pid = -1;
    std::string name;
};

// The user's other session (another display, without a runtime folder of its
// own or with the same one) toggles no window it cannot see: the later start
// says on its own display where the instance runs, and ends with status 1;
// with its own home and data folder as well.
TEST_F(SingleInstanceTest, AStartOnAnotherDisplaySaysWhereTheInstanceRunsAndTogglesNothing)
{
    const OtherDisplay other;
    ASSERT_FALSE(other.Name().empty()) << "no second display";
    auto first = StartFirst();
    const std::string display = std::getenv("DISPLAY");
    for (const fs::path& home : {Home(), sandbox.Path() / "other home"}) {
        SCOPED_TRACE(home);
        const size_t logBefore = LogText().size();
        Start later(home, Log(), {}, false,
                    {"DISPLAY=" + other.Name(), "XDG_RUNTIME_DIR=" + RuntimeFolder().string()});
        std::vector<std::string> boxes;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return !(boxes = other.Windows(later.Pid())).empty();
        })) << LogText();
        other.PressReturnIn(boxes.front());
        EXPECT_EQ(later.WaitExit(), 1) << LogText();
        const std::string said = LogText().substr(logBefore);
        EXPECT_NE(said.find("runs for this user on the display " + display + ", not on this one (" +
                            other.Name() + ")"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(first->MainWindowShown());
    }
    // From the instance's own display a start still shows its window.
    Start later(Home(), Log());
    EXPECT_EQ(later.WaitExit(), 0) << LogText();
    EXPECT_TRUE(testsupport::WaitFor([&] { return first->MainWindowShown(); }));
    EXPECT_TRUE(first->Running());
}

// --- The close request while the instance shows a modal dialog ---

const char* const shownAndAsking =
    "[Options]\nConfigOK=1\nMinimizeOnRun=0\nMinimizeOnClose=0\n[Stat]\nWizard=1\n";

struct ModalDialog
{
    const char* name;
    // The settings of the start ("": none, a first start).
    const char* settings;
    // Keys that open the dialog in the main window; none when it comes by
    // itself at the start.
    const char* keys;
    // Whether the start asks for the language.
    bool askLanguage;
    // A line of the settings afterwards: what a quit from there saves.
    const char* saved;
};

void PrintTo(const ModalDialog& dialog, std::ostream* out)
{
    *out << dialog.name;
}

class CloseUnderDialogTest : public SingleInstanceTest,
                             public testing::WithParamInterface<ModalDialog>
{
protected:
    void SetUp() override
    {
        fs::create_directories(DataDir());
        if (*GetParam().settings)
            testsupport::WriteFile(DataDir() / "kestrilog.cfg", GetParam().settings);
    }
};

TEST_P(CloseUnderDialogTest, EndsTheInstanceCleanlyAsAQuitWould)
{
    const ModalDialog& dialog = GetParam();
    auto first = StartFirst(dialog.askLanguage);
    const auto shownWindows = [&] {
        return testsupport::NonEmptyLines(
                   testsupport::CommandOutput("xdotool search --onlyvisible --pid " +
                                              std::to_string(first->Pid()) + " 2>/dev/null"))
            .size();
    };
    if (dialog.keys) {
        std::vector<std::string> windows;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return (windows = VisibleWindows(first->Pid(), mainWindowTitle)).size() == 1;
        })) << LogText();
        testsupport::RunCommand("xdotool windowactivate --sync " + windows.front() +
                                " >/dev/null 2>&1");
        const size_t withoutDialog = shownWindows();
        testsupport::RunCommand(std::string("xdotool key ") + dialog.keys + " >/dev/null 2>&1");
        ASSERT_TRUE(testsupport::WaitFor([&] { return shownWindows() > withoutDialog; }))
            << "the dialog did not open; " << LogText();
    } else {
        // Alone before the main window, or over it.
        const size_t withDialog = dialog.askLanguage ? 1 : 2;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return VisibleWindows(first->Pid(), ".").size() == withDialog;
        })) << "the dialog did not open; "
            << LogText();
    }

    const size_t logBefore = LogText().size();
    EXPECT_EQ(stClient::Execute(wxString::FromUTF8(Socket().string()), closeInstanceTopic,
                                wxString(), testsupport::defaultWait),
              InstanceAnswer::Delivered);
    EXPECT_EQ(first->WaitExit(), 0) << LogText();

    // What a quit saves is saved, the history is closed as it should be,
    // nothing crashed, and the toolkit had nothing to complain of.
    EXPECT_NE(testsupport::ReadFile(DataDir() / "kestrilog.cfg").find(dialog.saved),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Socket()));
    EXPECT_FALSE(fs::exists(DataDir() / "kestri.db-journal"));
    EXPECT_FALSE(fs::exists(DataDir() / "CrashReport"));
    const std::string end = LogText().substr(logBefore);
    EXPECT_EQ(end.find("Gtk-"), std::string::npos) << end;
    EXPECT_EQ(end.find("CRITICAL"), std::string::npos) << end;

    // The next start is the instance again.
    auto next = StartFirst();
    EXPECT_TRUE(next->Running());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, CloseUnderDialogTest,
    testing::Values(
        // A native message box of its own loop.
        ModalDialog{"QuitQuestion", shownAndAsking, "alt+F4", false, "[Layout/SelDlg]"},
        ModalDialog{"Options", shownAndAsking, "F4", false, "[Layout/SelDlg]"},
        // Holds the history's database.
        ModalDialog{"DatabaseOptions", shownAndAsking, "ctrl+F4", false, "[Layout/SelDlg]"},
        // The history's context menu, of a loop of its own.
        ModalDialog{"ContextMenu", shownAndAsking, "shift+F10", false, "[Layout/SelDlg]"},
        // Shown from inside the main window's making.
        ModalDialog{"FirstRunWizard", "[Options]\nConfigOK=1\nMinimizeOnRun=0\n", nullptr, false,
                    "[Layout/SelDlg]"},
        // Before there is a main window at all.
        ModalDialog{"LanguageQuestion", "", nullptr, true, "LanguageStr=en_GB"}),
    [](const testing::TestParamInfo<ModalDialog>& param) { return std::string(param.param.name); });

// --- Clients that say what a test wants, byte for byte ---

// Message codes of the toolkit's IPC protocol.
constexpr char ipcExecute = 1;
constexpr char ipcPoke = 3;
constexpr char ipcConnect = 10;

// A 32-bit length as the toolkit writes it (little-endian).
std::string Length(uint32_t length)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((length >> shift) & 0xFF));
    return bytes;
}

std::string ConnectTo(const std::string& topic)
{
    return ipcConnect + Length(static_cast<uint32_t>(topic.size())) + topic;
}

// One connection to the instance's socket, never blocking the test: what it
// sends is offered as far as the instance takes it.
class RawClient
{
public:
    explicit RawClient(const fs::path& socket)
        : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
        connected = fd >= 0 &&
                    connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawClient() { Close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected; }

    // Sends as much of `bytes` from `offset` on as the instance takes now;
    // false once the instance has closed the connection.
    bool Offer(const std::string& bytes, size_t& offset)
    {
        while (offset < bytes.size()) {
            const ssize_t n =
                send(fd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            offset += static_cast<size_t>(n);
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Sends all of `bytes`, a few at most, which the socket's buffer takes.
    bool Send(const std::string& bytes)
    {
        size_t offset = 0;
        return Offer(bytes, offset) && offset == bytes.size();
    }

    // The instance's next byte, or -1 when none came in time.
    int ReadByte(std::chrono::milliseconds timeout = testsupport::defaultWait)
    {
        pollfd readable = {fd, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(timeout.count())) != 1)
            return -1;
        unsigned char byte = 0;
        return recv(fd, &byte, 1, 0) == 1 ? byte : -1;
    }

    // Whether the instance has closed the connection; what it sent before
    // is read and dropped.
    bool ClosedByInstance()
    {
        if (!connected)
            return true;
        char bytes[256];
        for (;;) {
            const ssize_t n = recv(fd, bytes, sizeof(bytes), MSG_DONTWAIT);
            if (n > 0)
                continue;
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        }
    }

    size_t Sent() const { return sent; }

    void Close()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

private:
    int fd;
    bool connected = false;
    size_t sent = 0;
};

// The descriptors the process has open.
size_t OpenDescriptors(pid_t pid)
{
    std::error_code error;
    size_t count = 0;
    for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && entry != end; entry.increment(error))
        ++count;
    return count;
}

// --- Broken and hostile clients of the channel ---

constexpr long kib = 1; // in the kB of /proc
constexpr long mib = 1024 * kib;
// What a client may make the instance take beside what it has.
constexpr long clientAllowanceKb = 48 * mib;
// A ping not answered for this long is a frozen window: far beyond what the
// program takes on a loaded machine, far below a freeze that lasts as long
// as the client goes on.
constexpr long frozenPingMs = 5000;

class HostileClientTest;

struct HostileClient
{
    const char* name;
    // Does what the client does, and checks that the instance dealt with it
    // as it should.
    std::function<void(HostileClientTest&)> run;
};

void PrintTo(const HostileClient& client, std::ostream* out)
{
    *out << client.name;
}

class HostileClientTest : public SingleInstanceTest,
                          public testing::WithParamInterface<HostileClient>
{
public:
    HostileClientTest() { options = "MinimizeOnRun=0\n"; }

    using SingleInstanceTest::Socket;

    void SetUp() override
    {
        SingleInstanceTest::SetUp();
        first = StartFirst();
        ASSERT_TRUE(testsupport::WaitFor([&] { return first->MainWindowShown(); })) << LogText();
        health = std::make_unique<cliptest::ProgramHealth>(first->Pid(), sandbox.Path() / "ping",
                                                           frozenPingMs);
        ASSERT_TRUE(health->Start()) << "the window never answered a ping";
    }

    void TearDown() override { health.reset(); }

    bool WaitWhileHealthy(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = testsupport::defaultWait)
    {
        return health->WaitWhileHealthy(condition, timeout, clientAllowanceKb);
    }

    std::string Describe() const { return health->Describe(); }

    // Pings are answered while the client is still connected: the window
    // does not wait for the client to go.
    void ExpectPingsAnsweredWhileConnected(RawClient& client)
    {
        const long before = health->PingsAnswered();
        bool heldOpen = true;
        EXPECT_TRUE(WaitWhileHealthy([&] {
            const long answered = health->PingsAnswered();
            heldOpen = !client.ClosedByInstance();
            return !heldOpen || answered >= before + 3;
        })) << Describe();
        EXPECT_TRUE(heldOpen) << "dropped before any ping could tell";
    }

    std::unique_ptr<Start> first;
    std::unique_ptr<cliptest::ProgramHealth> health;
};

TEST_P(HostileClientTest, NeitherFreezesTheInstanceNorMakesItTakeMemory)
{
    GetParam().run(*this);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(health->Healthy(clientAllowanceKb)) << Describe();

    // The channel still works: a later start hides the window.
    Start later(Home(), Log());
    EXPECT_EQ(later.WaitExit(), 0) << LogText();
    EXPECT_TRUE(WaitWhileHealthy([&] { return !first->MainWindowShown(); })) << Describe();
    std::cout << GetParam().name << ": " << Describe() << "\n";
}

// The length of a topic announced, nothing like it sent, the connection held.
void AnnouncedHugeTopic(HostileClientTest& test)
{
    RawClient client(test.Socket());
    ASSERT_TRUE(client.Send(ipcConnect + Length(0xFFFFFFF0) + std::string(16, 't')));
    EXPECT_TRUE(test.WaitWhileHealthy([&] { return client.ClosedByInstance(); }))
        << "the client was not dropped; " << test.Describe();
}

// An execute request announced at 4 GB on an accepted topic, then gone.
void AnnouncedHugeExecute(HostileClientTest& test)
{
    {
        RawClient client(test.Socket());
        ASSERT_TRUE(client.Send(ConnectTo("Kestrilog")));
        ASSERT_EQ(client.ReadByte(), ipcConnect);
        ASSERT_TRUE(
            client.Send(std::string{ipcExecute, 1} + Length(0xFFFFFFF0) + std::string(100, 'x')));
    }
    const long before = test.health->PingsAnswered();
    EXPECT_TRUE(test.WaitWhileHealthy([&] { return test.health->PingsAnswered() >= before + 10; }))
        << test.Describe();
}

// A topic of 200 MB, sent for real.
void HugeTopicSent(HostileClientTest& test)
{
    constexpr uint32_t topicBytes = 200u << 20;
    RawClient client(test.Socket());
    const std::string header = ipcConnect + Length(topicBytes);
    const std::string piece(1 << 20, 'z');
    size_t offset = 0;
    uint32_t pieces = 0;
    bool open = true;
    EXPECT_TRUE(test.WaitWhileHealthy([&] {
        if (!(open = client.Offer(pieces == 0 ? header : piece, offset)))
            return true;
        if (offset == (pieces == 0 ? header : piece).size()) {
            offset = 0;
            ++pieces;
        }
        return pieces > topicBytes / piece.size();
    })) << test.Describe();
    EXPECT_FALSE(open) << "the instance took the whole topic";
    // A socket's buffers hold a few hundred kilobytes.
    EXPECT_LT(client.Sent(), size_t(8) << 20);
}

// A message begun, and never more.
void Stalled(HostileClientTest& test)
{
    RawClient client(test.Socket());
    ASSERT_TRUE(client.Send({ipcConnect, 5, 0}));
    test.ExpectPingsAnsweredWhileConnected(client);
    EXPECT_TRUE(test.WaitWhileHealthy([&] { return client.ClosedByInstance(); }))
        << "the client was not dropped; " << test.Describe();
}

// Many more connections than the instance serves at once, all silent.
void ManySilent(HostileClientTest& test)
{
    const size_t descriptorsBefore = OpenDescriptors(test.first->Pid());
    size_t mostDescriptors = descriptorsBefore;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 64; ++i)
        clients.push_back(std::make_unique<RawClient>(test.Socket()));
    test.ExpectPingsAnsweredWhileConnected(*clients.front());
    EXPECT_TRUE(test.WaitWhileHealthy([&] {
        mostDescriptors = std::max(mostDescriptors, OpenDescriptors(test.first->Pid()));
        for (const auto& client : clients)
            if (!client->ClosedByInstance())
                return false;
        return true;
    })) << "not all clients were dropped; "
        << test.Describe();
    // A few served at once, the rest turned away at once (and the program
    // may open a file or two of its own meanwhile).
    EXPECT_LE(mostDescriptors, descriptorsBefore + 8 + 4);
}

// Bytes of another protocol.
void NoMessage(HostileClientTest& test)
{
    RawClient client(test.Socket());
    ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n"));
    EXPECT_TRUE(test.WaitWhileHealthy([&] { return client.ClosedByInstance(); }))
        << test.Describe();
}

// Valid small messages without end on an accepted topic.
void EndlessSmallMessages(HostileClientTest& test)
{
    RawClient client(test.Socket());
    ASSERT_TRUE(client.Send(ConnectTo("Kestrilog")));
    ASSERT_EQ(client.ReadByte(), ipcConnect);
    const std::string poke = ipcPoke + Length(4) + "item" + char(1) + Length(4) + "data";
    size_t offset = 0;
    bool open = true;
    EXPECT_TRUE(test.WaitWhileHealthy([&] {
        if (!(open = client.Offer(poke, offset)))
            return true;
        if (offset == poke.size())
            offset = 0;
        return client.Sent() > (size_t(64) << 20);
    })) << test.Describe();
    EXPECT_FALSE(open) << "the instance took all of them";
}

INSTANTIATE_TEST_SUITE_P(
    Clients, HostileClientTest,
    testing::Values(HostileClient{"AnnouncedHugeTopic", AnnouncedHugeTopic},
                    HostileClient{"AnnouncedHugeExecute", AnnouncedHugeExecute},
                    HostileClient{"HugeTopicSent", HugeTopicSent},
                    HostileClient{"Stalled", Stalled}, HostileClient{"ManySilent", ManySilent},
                    HostileClient{"NoMessage", NoMessage},
                    HostileClient{"EndlessSmallMessages", EndlessSmallMessages}),
    [](const testing::TestParamInfo<HostileClient>& param) {
        return std::string(param.param.name);
    });

} // namespace
