// The real program when its own code throws an exception that nothing
// catches: a fault in an event handler or in a call queued for the event loop
// is reported (on standard error, with what was being done, and to the user
// once), the clip copied meanwhile and the snippets' unsaved changes are not
// lost, and the program runs on; a fault that goes on out through the event
// loop's own code ends the program, which stores what waits first. The faults
// come from the fault-injector fixture, loaded into the program with
// LD_PRELOAD; the program is started with a private HOME on a display with a
// window manager.
#include "ClipboardTestHelpers.h"
#include "ProgramProcess.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The demo snippets that a new snippets file starts with: they wait ten
// seconds for the save timer.
constexpr size_t demoSnippets = 15;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The program with the fault injector in it, a new snippets file and the
// tree test hook; killed by its process id when the test ends.
class Program
{
public:
    explicit Program(const fs::path& base)
        : home(base / "home"), data(home / ".local/share/Kestrilog"), log(base / "program.log"),
          trigger(base / "fault")
    {
        fs::create_directories(data);
        // Not the first start (no first-run wizard), the window shown at the
        // start, and snippets in a file that does not exist yet.
        testsupport::WriteFile(data / "kestrilog.cfg", "[Options]\nMinimizeOnRun=0\nSnippetsPath=" +
                                                           (data / "snippets.sdb").string() +
                                                           "\n[Stat]\nWizard=1\n");
        std::vector<std::string> env = {"LD_PRELOAD=" FAULT_INJECTOR_PATH,
                                        "FAULT_INJECTOR_FILE=" + trigger.string(),
                                        "KESTRILOG_TEST_TREE_FILE=" + TreeFile().string()};
        // The injector comes before the sanitizers' runtime in the list of
        // libraries, which they would take for a broken build.
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            env.push_back(std::string("ASAN_OPTIONS=") + asan + ":verify_asan_link_order=0");
        pid = testsupport::SpawnProgram({KESTRILOG_EXE, {}, home, log, env, {}});
    }
    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    pid_t Pid() const { return pid; }
    std::string Log() const { return testsupport::ReadFile(log); }
    fs::path DataFolder() const { return data; }

    // The program has opened its history and listed it.
    bool WaitReady() const
    {
        return testsupport::WaitFor([this] { return fs::exists(TreeFile()); });
    }
    // The clips the history tab lists, each stored before it is listed.
    std::vector<std::string> Listed() const
    {
        return testsupport::NonEmptyLines(testsupport::ReadFile(TreeFile()));
    }
    bool WaitListed(const std::string& title) const
    {
        return testsupport::WaitFor([&] {
            for (const std::string& listed : Listed()) {
                if (listed == title)
                    return true;
            }
            return false;
        });
    }
    size_t SavedSnippets() const
    {
        const fs::path file = data / "snippets.sdb";
        return fs::exists(file) ? snippetstest::ReadRows(file.string(), "").size() : 0;
    }

    // Has the injector make the program run code that throws.
    void Inject(const std::string& fault) const { testsupport::WriteFile(trigger, fault + "\n"); }
    bool WaitLogged(const std::string& part) const
    {
        return testsupport::WaitFor([&] { return Contains(Log(), part); });
    }

    // The error boxes the program shows now.
    std::vector<std::string> ErrorBoxes() const
    {
        return testsupport::VisibleWindows(pid, "^Kestrilog Error$");
    }
    bool Running()
    {
        if (pid <= 0)
            return false;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return true;
        pid = -1;
        return false;
    }
    // Waits for the end of the program; its exit status, -1 when it did not
    // end.
    int WaitEnd()
    {
        if (!testsupport::WaitFor([this] { return !Running(); }))
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Terminate()
    {
        kill(pid, SIGTERM);
        return WaitEnd();
    }

private:
    fs::path TreeFile() const { return home / "tree.txt"; }

    fs::path home;
    fs::path data;
    fs::path log;
    fs::path trigger;
    pid_t pid = -1;
    int status = 0;
};

void PressReturnIn(const std::string& window)
{
    testsupport::RunCommand("xdotool windowactivate --sync " + window +
                            " key Return >/dev/null 2>&1");
}

// Another program holding the history locked, as a backup tool may.
class LockHolder
{
public:
    LockHolder(const fs::path& database, const fs::path& ready)
        : process({HOLD_DATABASE_LOCK, database.string(), ready.string()}),
          held(testsupport::WaitFor([&ready] { return fs::exists(ready); }))
    {}
    bool Held() const { return held; }
    void End() { process.Stop(); }

private:
    cliptest::ChildProcess process;
    bool held;
};

// Another program copies `text`; returns once the program has read it.
std::unique_ptr<cliptest::ClipOwner> Copy(const std::string& text, const fs::path& requests)
{
    auto owner = std::make_unique<cliptest::ClipOwner>(
        std::vector<std::string>{"--log", requests.string(), "UTF8_STRING=" + text});
    EXPECT_TRUE(owner->Ready());
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return Contains(testsupport::ReadFile(requests), "UTF8_STRING");
    })) << "the program never read the copied text";
    return owner;
}

} // namespace

TEST(EscapedException, AFaultInAHandlerIsToldOnceAndTheProgramRunsOnWithNothingLost)
{
    testsupport::Sandbox sandbox;
    Program program(sandbox.Path());
    ASSERT_GT(program.Pid(), 0);
    ASSERT_TRUE(program.WaitReady()) << program.Log();

    // A copy that waits in memory: another program holds the history locked.
    auto lock =
        std::make_unique<LockHolder>(program.DataFolder() / "kestri.db", sandbox.Path() / "locked");
    ASSERT_TRUE(lock->Held());
    auto owner = Copy("copied while the history was locked", sandbox.Path() / "requests-1");

    // A handler of an event throws: the user is told, and by then the demo
    // snippets, which their save timer would have written seconds later,
    // are on the disk.
    program.Inject("queued");
    ASSERT_TRUE(program.WaitLogged("kestrilog: an exception escaped while handling "))
        << program.Log();
    std::vector<std::string> boxes;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        boxes = program.ErrorBoxes();
        return !boxes.empty() || !program.Running();
    }));
    ASSERT_TRUE(program.Running()) << program.Log();
    EXPECT_EQ(program.SavedSnippets(), demoSnippets);
    const std::string log = program.Log();
    EXPECT_TRUE(Contains(log, " in MainFrame: std::runtime_error: a fault injected by the test in "
                              "an event handler"))
        << log;
    for (const std::string& box : boxes)
        PressReturnIn(box);
    ASSERT_TRUE(testsupport::WaitFor([&] { return program.ErrorBoxes().empty(); }));

    // The program runs on: the waiting copy is stored once the lock goes, and
    // the next copy follows it.
    lock->End();
    EXPECT_TRUE(program.WaitListed("copied while the history was locked")) << program.Log();
    owner = Copy("copied after the fault", sandbox.Path() / "requests-2");
    EXPECT_TRUE(program.WaitListed("copied after the fault"));

    // A call queued for the event loop throws: written on standard error,
    // and not told again. The copy after it is stored after the program went
    // idle, when a box would have come.
    program.Inject("later");
    EXPECT_TRUE(program.WaitLogged("kestrilog: an exception escaped while running a call queued "
                                   "for the event loop: std::runtime_error: a fault injected by "
                                   "the test in a queued call"))
        << program.Log();
    owner = Copy("copied after the second fault", sandbox.Path() / "requests-3");
    EXPECT_TRUE(program.WaitListed("copied after the second fault"));
    EXPECT_TRUE(program.ErrorBoxes().empty());

    owner.reset();
    EXPECT_EQ(program.Terminate(), 0) << program.Log();
}

TEST(EscapedException, AFaultThroughTheEventLoopEndsTheProgramAfterItStoredWhatWaits)
{
    testsupport::Sandbox sandbox;
    Program program(sandbox.Path());
    ASSERT_GT(program.Pid(), 0);
    ASSERT_TRUE(program.WaitReady()) << program.Log();

    // The loop cannot be trusted after such a fault: the program says it
    // ends, and ends with a failure.
    program.Inject("loop");
    ASSERT_TRUE(program.WaitLogged("kestrilog: an exception escaped while running the event loop: "
                                   "std::runtime_error: a fault injected by the test in a "
                                   "callback of the event loop"))
        << program.Log();
    std::vector<std::string> boxes;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        boxes = testsupport::VisibleWindows(program.Pid(), "^Kestrilog$");
        return !boxes.empty() || !program.Running();
    }));
    // By then the window has gone as at a quit: the demo snippets, which
    // their save timer would have written seconds later, are on the disk,
    // and so is the layout of the window.
    EXPECT_EQ(program.SavedSnippets(), demoSnippets);
    EXPECT_TRUE(
        Contains(testsupport::ReadFile(program.DataFolder() / "kestrilog.cfg"), "[Layout]"));
    for (const std::string& box : boxes)
        PressReturnIn(box);
    const int status = program.WaitEnd();
    EXPECT_NE(status, -1) << "the program did not end";
    EXPECT_NE(status, 0);
}
