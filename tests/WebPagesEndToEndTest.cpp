// The maker's pages as the real program opens them: started with a private
// HOME on a display with a window manager, asked for its help page with the
// key F1 as a user would, the page reaching a recording stand-in of the
// browser. Each start is counted, and the keyboard layouts of the display
// at a start choose the pages' language.
#include "BrowserRecorder.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WebPagesEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(DataDir());
        // Shown at once, with no first-run wizard.
        testsupport::WriteFile(DataDir() / "kestrilog.cfg",
                               "[Options]\nConfigOK=1\nMinimizeOnRun=0\n[Stat]\nWizard=1\n");
    }

    void TearDown() override
    {
        Stop();
        testsupport::RunCommand("setxkbmap -layout us");
        if (HasFailure())
            std::cerr << "program output:\n" << testsupport::ReadFile(sandbox.Path() / "log");
    }

    fs::path DataDir() const { return home / ".local/share/Kestrilog"; }

    // Starts the program and presses F1 in its window until `page` opens: a
    // key pressed before the window has the keyboard focus goes nowhere.
    void StartAndAskForHelp(const std::string& page)
    {
        pid = testsupport::SpawnProgram(
            {KESTRILOG_EXE, {}, home, sandbox.Path() / "log", browser.Environment(), {}});
        ASSERT_GT(pid, 0);
        const std::string window = "xdotool search --all --onlyvisible --pid " +
                                   std::to_string(pid) + " --name '^Kestrilog'";
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return testsupport::RunCommand(window + " >/dev/null 2>&1") == 0; }));
        bool opened = false;
        for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
            // A separate command: chained to the search, the key would be sent
            // to the window as a synthetic event, which does not reach the
            // menu's accelerators.
            ASSERT_EQ(testsupport::RunCommand(window + " windowactivate --sync"), 0);
            ASSERT_EQ(testsupport::RunCommand("xdotool key F1"), 0);
            opened = testsupport::WaitFor([&] { return browser.Opened(page); }, 1s);
        }
        EXPECT_TRUE(opened) << page;
    }

    // Ends the session of the program and waits until it has gone.
    void Stop()
    {
        testsupport::EndAndReap(pid, 10s);
        pid = -1;
    }

    std::string Config() const { return testsupport::ReadFile(DataDir() / "kestrilog.cfg"); }

    testsupport::Sandbox sandbox;
    fs::path home = sandbox.Path() / "home";
    BrowserRecorder browser{sandbox.Path()};
    pid_t pid = -1;
};

} // namespace

TEST_F(WebPagesEndToEnd, TheHelpPageCarriesTheCountersAndFollowsTheKeyboardLayouts)
{
    ASSERT_EQ(testsupport::RunCommand("setxkbmap -layout us"), 0);
    // The first start stores its language (English: the question is left
    // out here), which the pages' addresses carry.
    StartAndAskForHelp("http://www.kestrilog.com/help-center.php?utm_nooverride=1&ver=5.1&days=1&"
                       "runs=1&lng=en_GB&s=qkmemu");
    Stop();
    EXPECT_NE(Config().find("Runs=1"), std::string::npos) << Config();
    EXPECT_NE(Config().find("Days=1"), std::string::npos) << Config();

    // A Ukrainian layout added: the Russian pages from the next start on.
    ASSERT_EQ(testsupport::RunCommand("setxkbmap -layout us,ua"), 0);
    StartAndAskForHelp("http://www.kestrilog.com/rus/help-center.php?utm_nooverride=1&ver=5.1&"
                       "days=1&runs=2&lng=en_GB&s=qkmemu");
    Stop();
    EXPECT_NE(Config().find("Runs=2"), std::string::npos) << Config();
}
