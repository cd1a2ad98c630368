// The real program with a snippets file that can no longer be written when
// the user quits: the snippets are not dropped, and the user is told where
// they went. And with snippets files made elsewhere to harm it: rows whose
// ids repeat, so that a folder holds folders of its own id, and one row of
// hundreds of megabytes. The program starts with them, keeps answering,
// stays within about twice the file in memory, ends in order at SIGTERM and
// leaves the file as it was.
#include "ClipDatabaseSupport.h"
#include "ProgramHealth.h"
#include "ProgramProcess.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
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
    testsupport::WaitFor([&] { return !(window = Window(pid, title)).empty(); });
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
            testsupport::KillAndReap(pid);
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
    if (!ended)
        testsupport::KillAndReap(pid);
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

namespace {

constexpr long mib = 1024; // in the kB of /proc

// The program's own memory, toolkit and all, besides what a file costs it.
constexpr long programAllowanceKb = 250 * mib;

// The longest a ping may wait for its answer: the program answers within a
// few hundred ms, but a loaded machine under the sanitizers has stretched
// that to seconds. A frozen window never answers.
constexpr long slowestPingAnswerMs = 10000;

struct HostileFile
{
    const char* name;
    std::vector<std::string> statements;
    // Keys pressed in the tree to show a snippet's tooltip; none: no
    // tooltip is looked for.
    const char* keysForTooltip;
    // The program says that it cannot change the file.
    bool warned;
};

void PrintTo(const HostileFile& file, std::ostream* out)
{
    *out << file.name;
}

const char* const tableWithoutKey =
    "CREATE TABLE common(id INTEGER, pid INTEGER not null default 0, pos INTEGER not null "
    "default 1000, type INTEGER not null default 2, name TEXT not null default '', data TEXT not "
    "null default '', description TEXT not null default '');";

const HostileFile hostileFiles[] = {
    // The fill went down folder 3 again and again, two folders at each
    // level, until memory ran out.
    {"RowsRepeatingTheirFoldersId",
     {tableWithoutKey,
      "INSERT INTO common (id, pid, pos, type, name) VALUES (3, 0, 1, 0, 'loop'), (3, 3, 1, 0, "
      "'a'), (3, 3, 2, 0, 'b');"},
     nullptr,
     true},
    // A title of 10 MB and a text of 100 MB: the tree and the tooltip
    // took eight times the file and froze the drawing (the benchmark
    // takes twice these sizes).
    {"ARowOfHundredsOfMegabytes",
     {createCommon, "INSERT INTO common (pid, pos, type, name, data) VALUES (0, 1, 2, "
                    "replace(hex(zeroblob(5000000)), '0', 'n'), "
                    "replace(hex(zeroblob(50000000)), '0', 't'));"},
     "ctrl+Right",
     false},
};

// Whether a visible window of the process is a popup (override-redirect),
// as the tooltip is.
bool PopupShown(pid_t pid)
{
    std::istringstream lines(testsupport::CommandOutput("xdotool search --onlyvisible --pid " +
                                                        std::to_string(pid) + " 2>/dev/null"));
    for (std::string window; std::getline(lines, window);) {
        if (!window.empty() && testsupport::CommandOutput("xwininfo -id " + window + " 2>/dev/null")
                                       .find("Override Redirect State: yes") != std::string::npos)
            return true;
    }
    return false;
}

class HostileSnippetsFile : public testing::TestWithParam<HostileFile>
{
protected:
    void TearDown() override
    {
        health.reset();
        testsupport::KillAndReap(pid);
        if (HasFailure())
            std::cerr << "program output:\n" << testsupport::ReadFile(log);
    }

    // Waits for `condition`; gives up at once when the program takes more
    // memory than it may, rather than letting it eat the machine.
    bool WaitWithin(long boundKb, const std::function<bool()>& condition,
                    std::chrono::seconds timeout = 60s)
    {
        bool overBound = false;
        const bool held = testsupport::WaitFor(
            [&] {
                overBound = cliptest::PeakMemoryKb(pid) > boundKb;
                return overBound || condition();
            },
            timeout);
        EXPECT_FALSE(overBound) << "peak " << cliptest::PeakMemoryKb(pid) / mib << " MiB, bound "
                                << boundKb / mib << " MiB";
        return held && !overBound;
    }

    testsupport::Sandbox sandbox;
    fs::path home = sandbox.Path() / "home";
    fs::path data = home / ".local/share/Kestrilog";
    fs::path log = sandbox.Path() / "program.log";
    fs::path pingReport = sandbox.Path() / "pings";
    pid_t pid = -1;
    std::unique_ptr<cliptest::ProgramHealth> health;
};

} // namespace

TEST_P(HostileSnippetsFile, TheProgramAnswersShowsWhatItCanAndLeavesTheFileAsItWas)
{
    cliptest::PrepareEngine();
    const HostileFile& hostile = GetParam();
    fs::create_directories(data);
    const fs::path file = data / "snippets.sdb";
    MakeFile(file.string(), "", hostile.statements);
    const std::string before = testsupport::CommandOutput("sha256sum < '" + file.string() + "'");
    const long boundKb = 2 * static_cast<long>(fs::file_size(file) / 1024) + programAllowanceKb;
    // Not the first run; the window shows at start, on the snippets tab.
    testsupport::WriteFile(data / "kestrilog.cfg", "[Options]\nConfigOK=1\nMinimizeOnRun=0\n"
                                                   "CurrentTabNumber=1\n[Stat]\nWizard=1\n");

    pid = testsupport::SpawnProgram({KESTRILOG_EXE, {}, home, log, {}, {}});
    ASSERT_GT(pid, 0);
    // The file is in memory before the window shows; then the window
    // manager's pings begin, every 100 ms.
    std::string mainWindow;
    ASSERT_TRUE(WaitWithin(boundKb, [&] {
        return !(mainWindow = Window(pid, "Kestrilog (Snippets)")).empty();
    })) << "no window";
    health = std::make_unique<cliptest::ProgramHealth>(pid, pingReport, slowestPingAnswerMs);
    ASSERT_TRUE(health->Start()) << "the window never answered";

    // The program tells why nothing can be changed; the user reads it.
    if (hostile.warned) {
        std::string warning;
        ASSERT_TRUE(WaitWithin(
            boundKb, [&] { return !(warning = Window(pid, "Kestrilog Warning")).empty(); }));
        KeyIn(warning, "Return");
    }

    // The snippet's tooltip: only what it shows is read.
    if (hostile.keysForTooltip) {
        ASSERT_TRUE(WaitWithin(boundKb, [&] {
            KeyIn(mainWindow, hostile.keysForTooltip);
            return testsupport::WaitFor([&] { return PopupShown(pid); }, 2s);
        })) << "no tooltip";
    }

    // And it goes on answering.
    const long answered = health->PingsAnswered();
    EXPECT_TRUE(WaitWithin(
        boundKb, [&] { return health->PingsAnswered() >= answered + 5; }, 30s));
    EXPECT_LT(health->WorstPingMs(), slowestPingAnswerMs);
    const long peakKb = cliptest::PeakMemoryKb(pid);
    EXPECT_LE(peakKb, boundKb);
    std::cout << hostile.name << ": file " << fs::file_size(file) / 1024 / mib << " MiB, peak "
              << peakKb / mib << " MiB\n";

    // A session's end closes it in order (exit 0), not its deadline's kill.
    const int status = testsupport::EndAndReap(pid, 30s).value_or(-1);
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(testsupport::CommandOutput("sha256sum < '" + file.string() + "'"), before);
}

INSTANTIATE_TEST_SUITE_P(SnippetsEndToEnd, HostileSnippetsFile, testing::ValuesIn(hostileFiles),
                         [](const testing::TestParamInfo<HostileFile>& param) {
                             return std::string(param.param.name);
                         });
