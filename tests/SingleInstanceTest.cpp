// One instance per user, with real processes of the program: a later start
// shows or hides the running instance's window and ends; it says so when the
// instance cannot answer (a modal dialog, or the instance is stopped); an
// instance killed outright leaves nothing in the way of the next start; the
// close request ends the instance cleanly; the lock and the channel are the
// user's alone.
#include "Utility/SingleInstance.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::VisibleWindows;
using namespace std::chrono_literals;

const char* const mainWindowTitle = "^Kestrilog( \\(.*\\))?$";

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
    Start(const fs::path& home, const fs::path& log, const std::vector<std::string>& args = {})
    {
        pid = testsupport::SpawnProgram({KESTRILOG_EXE, args, home, log, {}, {}});
    }
    ~Start()
    {
        if (pid > 0 && !exited) {
            kill(pid, SIGCONT);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    pid_t Pid() const { return pid; }

    // The exit code, or -1 when it did not end in time or ended otherwise.
    int WaitExit(std::chrono::milliseconds timeout = 20s)
    {
        int status = 0;
        if (!testsupport::WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout))
            return -1;
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    fs::path Socket() const
    {
        return Home() / ".runtime" / ("Kestrilog_" + wxGetUserId().utf8_string() + "_server");
    }

    // Starts the first instance and waits until it serves its channel.
    std::unique_ptr<Start> StartFirst()
    {
        auto first = std::make_unique<Start>(Home(), Log());
        EXPECT_GT(first->Pid(), 0);
        // The socket file comes before the server listens on it; a topic
        // of nobody's is refused once it does.
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                return stClient::Execute(wxString::FromUTF8(Socket().string()), "listening?",
                                         wxString(), 5s) == InstanceAnswer::Refused;
            },
            20s))
            << LogText();
        return first;
    }

    // The box of a later start that got no answer, answered. (GTK shows the
    // default caption "Message" as no title at all.) A later start has no
    // other window.
    void AnswerBusyMessage(Start& later)
    {
        std::vector<std::string> boxes;
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                boxes = testsupport::NonEmptyLines(
                    testsupport::CommandOutput("xdotool search --onlyvisible --pid " +
                                               std::to_string(later.Pid()) + " 2>/dev/null"));
                return !boxes.empty();
            },
            20s))
            << LogText();
        PressReturnIn(boxes.front());
    }

    std::string options;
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
        EXPECT_TRUE(testsupport::WaitFor([&] { return first->MainWindowShown() == shown; }, 10s));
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
    EXPECT_TRUE(testsupport::WaitFor([&] { return fs::exists(DataDir() / "kestri.db"); }, 20s));
    EXPECT_TRUE(next->Running()) << LogText();
    Start later(Home(), Log());
    EXPECT_EQ(later.WaitExit(), 0) << LogText();
    EXPECT_TRUE(testsupport::WaitFor([&] { return next->MainWindowShown(); }, 10s));
}

TEST_F(SingleInstanceTest, AnInstanceThatCannotAnswerIsReportedAndLeftAsItWas)
{
    // Stopped (hung): a later start waits a bounded time, then says so.
    {
        auto first = StartFirst();
        kill(first->Pid(), SIGSTOP);
        Start later(Home(), Log());
        AnswerBusyMessage(later);
        EXPECT_EQ(later.WaitExit(), 1);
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
        [&] { return (windows = VisibleWindows(first->Pid(), mainWindowTitle)).size() == 1; },
        20s));
    const std::string mainWindow = windows.front();
    testsupport::RunCommand("xdotool windowactivate --sync " + mainWindow + " >/dev/null 2>&1");
    testsupport::RunCommand("xdotool key alt+F4 >/dev/null 2>&1");
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return VisibleWindows(first->Pid(), ".").size() == 2; }, 20s))
        << "the question";

    Start later(Home(), Log());
    AnswerBusyMessage(later);
    EXPECT_EQ(later.WaitExit(), 1);
    EXPECT_EQ(VisibleWindows(first->Pid(), ".").size(), 2u) << "window and question stay";
}

TEST_F(SingleInstanceTest, TheCloseRequestEndsTheInstanceCleanly)
{
    auto first = StartFirst();
    EXPECT_EQ(stClient::Execute(wxString::FromUTF8(Socket().string()), closeInstanceTopic,
                                wxString(), 5s),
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
    EXPECT_EQ(stClient::Execute(wxString::FromUTF8(Socket().string()), "kestrilog", wxString(), 5s),
              InstanceAnswer::Refused);
    EXPECT_TRUE(first->Running());
    EXPECT_FALSE(first->MainWindowShown());
}

} // namespace
