// The real program's boxes and the keyboard of the program the user types in
// (a GTK text field). A box that no action of the user asked for comes up
// over that program without its keyboard: the keys typed meanwhile, Return
// among them, reach the field, the box stays, and it takes keys once the user
// clicks it. A box the user opens through the program takes the keyboard
// although another program had it. The program runs with a private HOME on a
// display with a window manager and a system tray.
#include "ClipboardTestHelpers.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlTransaction.h"
#include "Core/UnicodeFunctions.h"
#include "NumberedHistory.h"
#include "ProgramProcess.h"
#include "ReceiverWindow.h"
#include "TestSupport.h"
#include "UpdateServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Keys(const std::string& keys)
{
    return testsupport::RunCommand("xdotool key --clearmodifiers " + keys) == 0;
}

unsigned long Id(const std::string& window)
{
    return window.empty() ? 0 : std::stoul(window);
}

class BoxFocus : public testing::Test
{
public:
    static void SetUpTestSuite() { RegisterUnicodeExtension(); }

    void TearDown() override { Stop(); }

    fs::path DataDir() const { return home / ".local/share/Kestrilog"; }
    fs::path TreeFile() const { return home / "tree.txt"; }
    fs::path FaultFile() const { return home / "fault"; }

    // Starts the program hidden, as after its first run, with `settings`
    // added to its settings file and the automatic update check asking the
    // test's server in `updateMode`.
    void Start(const std::string& settings, const std::string& updateMode)
    {
        fs::create_directories(DataDir());
        testsupport::WriteFile(DataDir() / "kestrilog.cfg",
                               "[Options]\nConfigOK=1\nMinimizeOnRun=1\n[Stat]\nWizard=1\n" +
                                   settings);
        std::vector<std::string> env = {"KESTRILOG_TEST_TREE_FILE=" + TreeFile().string(),
                                        "KESTRILOG_TEST_UPDATE_SITE=" + server.Site(updateMode),
                                        "LD_PRELOAD=" FAULT_INJECTOR_PATH,
                                        "FAULT_INJECTOR_FILE=" + FaultFile().string()};
        // The injector comes before the sanitizers' runtime in the list of
        // libraries, which they would take for a broken build.
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            env.push_back(std::string("ASAN_OPTIONS=") + asan + ":verify_asan_link_order=0");
        log = home / "program.log";
        pid = testsupport::SpawnProgram({KESTRILOG_EXE, {}, home, log, env, {}});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(testsupport::WaitFor([&] { return fs::exists(TreeFile()); }));
    }

    void Stop()
    {
        if (pid > 0 && HasFailure())
            std::cerr << "program output:\n" << testsupport::ReadFile(log);
        testsupport::KillAndReap(pid);
        pid = -1;
    }

    // The program's visible windows titled `title` exactly (the search
    // ignores case, and the tray icon's window is "kestrilog").
    std::vector<std::string> Windows(const std::string& title) const
    {
        std::vector<std::string> titled;
        for (const std::string& window : testsupport::VisibleWindows(pid, "^" + title + "$")) {
            if (testsupport::CommandOutputLine("xdotool getwindowname " + window +
                                               " 2>/dev/null") == title)
                titled.push_back(window);
        }
        return titled;
    }

    // The hot key has brought the main window to the front.
    bool MainWindowInFront() const
    {
        const unsigned long active = testsupport::ActiveWindow();
        for (const std::string& window : testsupport::VisibleWindows(pid, "^Kestrilog \\("))
            if (Id(window) == active)
                return true;
        return false;
    }

    // Another program copies `text`; true once the program lists it.
    bool Copy(const std::string& text)
    {
        owner =
            std::make_unique<cliptest::ClipOwner>(std::vector<std::string>{"UTF8_STRING=" + text});
        return owner->Ready() && testsupport::WaitFor([&] {
                   return testsupport::ReadFile(TreeFile()).find(text) != std::string::npos;
               });
    }

    // A history whose page of the newest clips is damaged, as a failing disk
    // damages files: the program finds it as it lists them at the start.
    void DamagedHistory()
    {
        fs::create_directories(DataDir());
        const fs::path file = DataDir() / "kestri.db";
        const unsigned logRoot =
            testsupport::WriteNumberedClips(wxString::FromUTF8(file.string()), 300);
        ASSERT_NE(logRoot, 0u);
        const std::string whole = testsupport::ReadFile(file);
        const size_t pageSize = testsupport::DatabasePageSize(whole);
        const unsigned page = testsupport::LastLeafPage(whole, logRoot);
        ASSERT_GT(page, 1u);
        testsupport::DamageFile(file, (page - 1) * pageSize, pageSize);
    }

    // Clicks our icon in the tray with `button`: the one window of the
    // program on screen while its main window is hidden.
    void ClickTrayIcon(int button)
    {
        std::vector<std::string> icon;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return (icon = testsupport::VisibleWindows(pid, ".*")).size() == 1;
        })) << testing::PrintToString(icon);
        ASSERT_EQ(testsupport::RunCommand("xdotool mousemove --sync --window " + icon.front() +
                                          " 8 8 click " + std::to_string(button)),
                  0);
    }

    // The program's popups on screen (menus, tooltips).
    size_t Popups() const
    {
        return testsupport::NonEmptyLines(
                   testsupport::CommandOutput(
                       "for w in $(xdotool search --all --onlyvisible --pid " +
                       std::to_string(pid) +
                       " --name '.*' 2>/dev/null); do xwininfo -id $w 2>/dev/null | grep -q "
                       "'Override Redirect State: yes' && echo $w; done"))
            .size();
    }

    testsupport::Sandbox sandbox;
    fs::path home;
    fs::path log;
    pid_t pid = -1;
    UpdateServer server{sandbox.Path()};
    std::unique_ptr<cliptest::ClipOwner> owner;
    std::unique_ptr<cliptest::ClipOwner> thief;
};

} // namespace

TEST_F(BoxFocus, ABoxNobodyAskedForLeavesTheKeyboardToTheProgramInFront)
{
    ASSERT_TRUE(server.Ready());
    struct Case
    {
        const char* name;
        // Before the start: what the data folder holds.
        std::function<void(BoxFocus&)> before;
        // Added to the settings; the update check's answer.
        const char* settings;
        const char* updateMode;
        // After the start, with the field in front.
        std::function<void(BoxFocus&)> cause;
        const char* title;
    };
    const char* const due = "[updates]\nLastUpdate=86400\n";
    const Case cases[] = {
        {"a capture given up at its deadline", nullptr, "", "same",
         [](BoxFocus& t) {
             t.owner = std::make_unique<cliptest::ClipOwner>(
                 std::vector<std::string>{"--mode", "endless-incr", "--chunk", "1000", "--delay-ms",
                                          "50", "application/x-stream=s"});
             ASSERT_TRUE(t.owner->Ready());
         },
         "Kestrilog Error"},
        {"a paste spoiled by another program, said once its target has the keyboard back", nullptr,
         "", "same",
         [](BoxFocus& t) {
             ASSERT_TRUE(t.Copy("the clip"));
             // Takes the clipboard back whenever the program puts a clip.
             t.thief = std::make_unique<cliptest::ClipOwner>(
                 std::vector<std::string>{"--take-back", "UTF8_STRING=private"});
             ASSERT_TRUE(t.thief->Ready());
             ASSERT_TRUE(Keys("ctrl+d"));
             ASSERT_TRUE(testsupport::WaitFor([&] { return t.MainWindowInFront(); }));
             ASSERT_TRUE(Keys("Return"));
         },
         "Kestrilog Error"},
        {"a damaged history", [](BoxFocus& t) { t.DamagedHistory(); }, "", "same", nullptr,
         "Kestrilog Error"},
        {"an error that escaped a handler", nullptr, "", "same",
         [](BoxFocus& t) { testsupport::WriteFile(t.FaultFile(), "queued\n"); }, "Kestrilog Error"},
        {"the automatic update check that failed", nullptr, due, "missing", nullptr,
         "Kestrilog: Error"},
        {"the automatic update check's question", nullptr, due, "newer", nullptr, "Kestrilog"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home = sandbox.Path() / ("home " + std::to_string(++round));
        fixtures::ReceiverWindow field({TEXT_ENTRY_RECEIVER_PATH, "--title", "Another program"});
        ASSERT_TRUE(field.Activate());
        if (c.before)
            c.before(*this);
        Start(c.settings, c.updateMode);
        if (c.cause)
            c.cause(*this);

        std::vector<std::string> boxes;
        ASSERT_TRUE(testsupport::WaitFor([&] { return !(boxes = Windows(c.title)).empty(); }))
            << field.Report();
        ASSERT_EQ(boxes.size(), 1u);
        const unsigned long box = Id(boxes.front());
        // A box given the keyboard has it within moments.
        EXPECT_FALSE(testsupport::WaitFor([&] { return testsupport::ActiveWindow() == box; }, 2s));
        EXPECT_TRUE(testsupport::StackedAbove(box, field.window));

        // The user goes on typing, Return included: all of it reaches the
        // field, and the box waits.
        const size_t from = field.LineCount();
        ASSERT_TRUE(Keys("a b Return c"));
        EXPECT_TRUE(field.WaitForLine("text abc", from)) << field.Report();
        EXPECT_EQ(testsupport::ActiveWindow(), field.window);
        const bool waits = Windows(c.title) == boxes;
        EXPECT_TRUE(waits);

        // Clicked, it takes the keys: Return answers it.
        if (waits) {
            EXPECT_EQ(testsupport::RunCommand("xdotool mousemove --sync --window " + boxes.front() +
                                              " 8 8 click 1"),
                      0);
            EXPECT_TRUE(testsupport::WaitFor([&] { return testsupport::ActiveWindow() == box; }));
            EXPECT_TRUE(Keys("Return"));
            EXPECT_TRUE(testsupport::WaitFor([&] { return Windows(c.title).empty(); }));
        }
        Stop();
        thief.reset();
        owner.reset();
    }
}

TEST_F(BoxFocus, ADialogTheUserOpensTakesTheKeyboardFromTheProgramInFront)
{
    struct Case
    {
        const char* name;
        // What the user does first, and how they ask for the dialog.
        std::function<void(BoxFocus&)> prepare;
        std::function<void(BoxFocus&)> ask;
    };
    const Case cases[] = {
        {"the quit question from the tray icon's menu", nullptr,
         [](BoxFocus& t) {
             const size_t before = t.Popups();
             t.ClickTrayIcon(3);
             // The menu holds the keyboard once it is open.
             ASSERT_TRUE(testsupport::WaitFor([&] { return t.Popups() > before; }));
             ASSERT_TRUE(Keys("Down Down Down Return"));
         }},
        {"the quit question by its key in the main window",
         [](BoxFocus& t) {
             ASSERT_TRUE(Keys("ctrl+d"));
             ASSERT_TRUE(testsupport::WaitFor([&] { return t.MainWindowInFront(); }));
         },
         [](BoxFocus&) {
             ASSERT_TRUE(Keys("alt+x"));
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home = sandbox.Path() / ("home " + std::to_string(++round));
        fixtures::ReceiverWindow field({TEXT_ENTRY_RECEIVER_PATH, "--title", "Another program"});
        ASSERT_TRUE(field.Activate());
        Start("", "same");
        if (c.prepare)
            c.prepare(*this);
        const std::vector<std::string> before = Windows("Kestrilog");
        c.ask(*this);

        // The question, in front with the keyboard.
        std::vector<std::string> boxes;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            boxes.clear();
            for (const std::string& window : Windows("Kestrilog"))
                if (std::find(before.begin(), before.end(), window) == before.end())
                    boxes.push_back(window);
            return boxes.size() == 1 && Id(boxes.front()) == testsupport::ActiveWindow();
        })) << testing::PrintToString(boxes);

        // Return answers it: the program ends, and the field got nothing.
        const size_t from = field.LineCount();
        ASSERT_TRUE(Keys("Return"));
        const std::optional<int> status = testsupport::WaitForExit(pid);
        ASSERT_TRUE(status.has_value());
        pid = -1;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        EXPECT_TRUE(field.Lines("text ", from).empty()) << field.Report();
    }
}
