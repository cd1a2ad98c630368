// The real program with a snippets file that can no longer be written when
// the user quits: the snippets are not dropped, and the user is told where
// they went.
#include "ClipDatabaseSupport.h"
#include "ProgramProcess.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <sys/wait.h>

using namespace snippetstest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A visible window of the process with exactly this title; "" when there is
// none.
std::string Window(pid_t pid, const std::string& title)
{
    std::istringstream lines(testsupport::CommandOutput("xdotool search --onlyvisible --pid " +
                                                        std::to_string(pid) + " 2>/dev/null"));
    for (std::string window; std::getline(lines, window);) {
        if (!window.empty() && testsupport::CommandOutput("xdotool getwindowname " + window +
                                                          " 2>/dev/null") == title + "\n")
            return window;
    }
    return std::string();
}

std::string WaitForWindow(pid_t pid, const std::string& title)
{
    std::string window;
    testsupport::WaitFor([&] { return !(window = Window(pid, title)).empty(); }, 20s);
    return window;
}

void KeyIn(const std::string& window, const std::string& key)
{
    testsupport::RunCommand("xdotool windowactivate --sync " + window + " key " + key +
                            " >/dev/null 2>&1");
}

} // namespace

TEST(SnippetsEndToEnd, SnippetsThatCannotBeSavedAtQuitAreKeptAndTheUserToldWhere)
{
    cliptest::PrepareEngine();
    testsupport::Sandbox sandbox;
    const fs::path home = sandbox.Path() / "home";
    const fs::path data = home / ".local/share/Kestrilog";
    const fs::path notes = sandbox.Path() / "notes";
    fs::create_directories(data);
    fs::create_directories(notes);
    // Not the first run, and the window is shown at start (after the first
    // run it would start hidden): the user quits from it.
    testsupport::WriteFile(data / "kestrilog.cfg", "[Options]\nMinimizeOnRun=0\nSnippetsPath=" +
                                                       (notes / "snippets.sdb").string() +
                                                       "\n[Stat]\nWizard=1\n");

    // The new file's demo snippets wait for the save timer; meanwhile the
    // folder goes away. Should the timer have written them before (a slow
    // start), nothing is pending, and the program starts again.
    pid_t pid = -1;
    std::string mainWindow;
    for (int attempt = 0; attempt < 5 && mainWindow.empty(); ++attempt) {
        fs::remove_all(sandbox.Path() / "gone");
        fs::create_directories(notes);
        pid = testsupport::SpawnProgram(
            {KESTRILOG_EXE, {}, home, sandbox.Path() / "program.log", {}, {}});
        ASSERT_GT(pid, 0);
        mainWindow = WaitForWindow(pid, "Kestrilog (All clips)");
        ASSERT_FALSE(mainWindow.empty()) << testsupport::ReadFile(sandbox.Path() / "program.log");
        // Moved away at once: no save can reach it afterwards.
        fs::rename(notes, sandbox.Path() / "gone");
        if (fs::exists(sandbox.Path() / "gone" / "snippets.sdb")) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            mainWindow.clear();
        }
    }
    ASSERT_FALSE(mainWindow.empty());

    // The user quits, answers "Quit program?" and reads every error message
    // (the save timer may have reported its failure before the quit did).
    bool quitAsked = false;
    int errorMessages = 0;
    int status = -1;
    const bool ended = testsupport::WaitFor(
        [&] {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return true;
            const std::string message = Window(pid, "Kestrilog Error");
            const std::string question = Window(pid, "Kestrilog");
            if (!message.empty()) {
                ++errorMessages;
                KeyIn(message, "Return");
            } else if (!question.empty()) {
                quitAsked = true;
                KeyIn(question, "Return");
            } else if (!quitAsked) {
                KeyIn(mainWindow, "alt+x");
            }
            return false;
        },
        60s);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(quitAsked);
    EXPECT_GE(errorMessages, 1) << "the user must learn where the snippets went";

    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().starts_with("snippets-unsaved-"))
            copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadRows(copies[0].string(), "").size(), 15u);
}
