// The real program, started as a user would: its command line, portable
// mode, the end of the session (SIGTERM, SIGHUP), a crash that leaves a
// report behind and restarts the program, its main hot key bringing the
// hidden window up in front and putting it away again, and the mouse hold
// bringing it up at the pointer.
#include "Core/MyDataProvider.h"
#include "FixtureProcess.h"
#include "ProgramProcess.h"
#include "TestSupport.h"
#include "Utility/MainWindowPlacement.h"

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::VisibleWindows;
using namespace std::chrono_literals;

// The main window's title: the program's name, then the view shown in
// brackets once the window has one. Message boxes carry the name alone.
const char* const mainWindowTitle = "^Kestrilog( \\(.*\\))?$";
const char* const messageBoxTitle = "^Kestrilog$";

void PressReturnIn(const std::string& window)
{
    testsupport::RunCommand("xdotool windowactivate --sync " + window + " >/dev/null 2>&1");
    testsupport::RunCommand("xdotool key Return >/dev/null 2>&1");
}

bool ProcessGone(pid_t pid)
{
    const std::string stat = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty())
        return true;
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z';
}

// A copy of the program in a folder of the sandbox, so that its name and its
// folder can be chosen, started with a private HOME.
class Program
{
public:
    Program(const testsupport::Sandbox& sandbox, const std::string& folder, const std::string& name)
        : home(sandbox.Path() / "home"), exe(sandbox.Path() / folder / name),
          log(sandbox.Path() / (name + ".log"))
    {
        fs::create_directories(home);
        fs::create_directories(exe.parent_path());
        fs::copy_file(KESTRILOG_EXE, exe, fs::copy_options::overwrite_existing);
    }
    ~Program()
    {
        if (!exited)
            testsupport::KillAndReap(pid);
    }

    fs::path UserDataDir() const { return home / ".local/share/Kestrilog"; }
    fs::path ProgramDir() const { return exe.parent_path(); }
    const fs::path& Exe() const { return exe; }
    pid_t Pid() const { return pid; }
    std::string Log() const { return testsupport::ReadFile(log); }

    // `env`: "NAME=value" entries added to the environment.
    void Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        exited = false;
        pid = testsupport::SpawnProgram({exe, args, home, log, env, {}});
        ASSERT_GT(pid, 0);
    }

    // Waits for the end of the process; returns its wait status, or -1.
    int WaitExit(std::chrono::milliseconds timeout = testsupport::defaultWait)
    {
        const std::optional<int> status = testsupport::WaitForExit(pid, timeout);
        exited = status.has_value();
        return status.value_or(-1);
    }

    std::string WaitForMainWindow()
    {
        std::vector<std::string> windows;
        testsupport::WaitFor(
            [&] {
                windows = VisibleWindows(pid, mainWindowTitle);
                return !windows.empty();
            },
            testsupport::defaultWait);
        return windows.empty() ? std::string() : windows.front();
    }

private:
    fs::path home;
    fs::path exe;
    fs::path log;
    pid_t pid = -1;
    bool exited = false;
};

bool ExitedWith(int status, int code)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

TEST(CommandLine, HelpAndUnknownSwitchesPrintUsageAndStartNothing)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* expectedText;
        bool succeeds; // the usage asked for, not a mistake
    };
    const Case cases[] = {
        {{"-h"}, "Show this message", true},
        {{"--help"}, "Show this message", true},
        // Not the working folder: portable data lives beside the executable.
        {{"--help"},
         "Portable mode: keep the data (kestri.db, kestrilog.cfg etc) in the "
         "program's folder",
         true},
        {{"--help"}, "Restart Kestrilog, for internal use\n", true},
        {{"-p", "--help"}, "Show this message", true},
        {{"--bogus"}, "Unknown long option 'bogus'", false},
        {{"-x"}, "Unknown option 'x'", false},
        {{"restart"}, "Unexpected parameter", false},
    };
    // Neither needs a display: from a terminal without one (or an ssh
    // session) the usage is printed all the same.
    for (const bool display : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args.back() + (display ? "" : ", without a display"));
            testsupport::Sandbox sandbox;
            Program program(sandbox, "bin", "kestrilog");
            program.Start(c.args, display ? std::vector<std::string>{}
                                          : std::vector<std::string>{"DISPLAY="});
            const int status = program.WaitExit();
            EXPECT_TRUE(status != -1 && WIFEXITED(status)) << status;
            EXPECT_EQ(ExitedWith(status, 0), c.succeeds) << status;
            const std::string log = program.Log();
            EXPECT_NE(log.find(c.expectedText), std::string::npos) << log;
            EXPECT_NE(log.find("Usage: kestrilog [-h] [-p] [--restart]"), std::string::npos)
                << "usage text expected: " << log;
            EXPECT_EQ(log.find("GTK"), std::string::npos) << log;
            EXPECT_FALSE(fs::exists(program.UserDataDir())) << "nothing may start";
            EXPECT_FALSE(fs::exists(program.ProgramDir() / "kestrilog.cfg"));
        }
    }
}

TEST(CommandLine, PortableModeBySwitchOrByTheExecutableName)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        bool portable;
    };
    const Case cases[] = {
        {"kestrilog", {}, false},
        {"kestrilog", {"-p"}, true},
        {"kestrilog", {"--portable"}, true},
        {"Kestrilog-Portable", {}, true},
        {"kestrilog-portable.bin", {}, true},
        {"kestrilog-PORTABLE", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.args.empty() ? "" : " " + c.args.front()));
        testsupport::Sandbox sandbox;
        Program program(sandbox, "my programs", c.name);
        program.Start(c.args);
        ASSERT_FALSE(program.WaitForMainWindow().empty()) << program.Log();
        kill(program.Pid(), SIGTERM);
        EXPECT_TRUE(ExitedWith(program.WaitExit(), 0)) << program.Log();

        const fs::path portableCfg = program.ProgramDir() / "kestrilog.cfg";
        const fs::path userCfg = program.UserDataDir() / "kestrilog.cfg";
        EXPECT_EQ(fs::exists(portableCfg), c.portable);
        EXPECT_EQ(fs::exists(userCfg), !c.portable);
        if (!c.portable) {
            // The clip history will live there: the folder is the user's alone.
            const auto perms = fs::status(program.UserDataDir()).permissions();
            EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        }
    }
}

std::string WindowGeometry(const std::string& window)
{
    const std::string info = testsupport::CommandOutput("xdotool getwindowgeometry " + window);
    const auto at = info.find("Geometry: ");
    return at == std::string::npos ? "" : info.substr(at + 10, info.find('\n', at) - at - 10);
}

TEST(EndOfSession, TermAndHupSaveTheWindowStateAndEndTheProgram)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        testsupport::Sandbox sandbox;
        Program program(sandbox, "bin", "kestrilog");
        // Shown at every start, also after the first-run wizard has run.
        fs::create_directories(program.UserDataDir());
        testsupport::WriteFile(program.UserDataDir() / "kestrilog.cfg",
                               "[Options]\nMinimizeOnRun=0\n");
        program.Start({});
        std::string window = program.WaitForMainWindow();
        ASSERT_FALSE(window.empty()) << program.Log();
        // The window is visible before the window manager and the toolkit
        // have agreed on its size: a resize in between would be undone.
        testsupport::ScreenWindow shown;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            shown = testsupport::FindScreenWindow(mainWindowTitle);
            return shown.framed && shown.frameWidth == 450 && shown.frameHeight == 730;
        })) << "first-start size, framed: "
            << shown.frameWidth << "x" << shown.frameHeight;
        std::string size;

        // The user resizes the window, then the session ends at once.
        testsupport::RunCommand("xdotool windowsize --sync " + window + " 520 610");
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return (size = WindowGeometry(window)) == "520x610";
        })) << size;
        kill(program.Pid(), signal);
        EXPECT_TRUE(ExitedWith(program.WaitExit(), 0)) << program.Log();
        const std::string cfg = testsupport::ReadFile(program.UserDataDir() / "kestrilog.cfg");
        EXPECT_NE(cfg.find("ConfigOK=1"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("[Layout/SelDlg]"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("IsMaximized=0"), std::string::npos) << cfg;

        // The next start gives the window its size back, once it is placed.
        program.Start({});
        window = program.WaitForMainWindow();
        ASSERT_FALSE(window.empty()) << program.Log();
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return (size = WindowGeometry(window)) == "520x610";
        })) << size
            << "\n"
            << cfg;
        kill(program.Pid(), SIGTERM);
        EXPECT_TRUE(ExitedWith(program.WaitExit(), 0)) << program.Log();
    }
}

TEST(Start, TheToolkitHasNothingToSayAboutTheHistoryTabsControls)
{
    // The first start, then one with the advanced search row shown: the
    // tab's fields, choice and buttons are laid out and drawn without a
    // warning of the toolkit's (a control given less room than it can be
    // drawn in is one).
    testsupport::Sandbox sandbox;
    Program program(sandbox, "bin", "kestrilog");
    for (bool advancedSearch : {false, true}) {
        SCOPED_TRACE(advancedSearch ? "advanced search row" : "first start");
        if (advancedSearch) {
            const fs::path cfgFile = program.UserDataDir() / "kestrilog.cfg";
            std::string cfg = testsupport::ReadFile(cfgFile);
            // Written only when the user switches the row. (After the first
            // start the window would start hidden.)
            const auto at = cfg.find("[Options]\n");
            ASSERT_NE(at, std::string::npos) << cfg;
            cfg.insert(at + 10, "AdvancedSearch=1\nMinimizeOnRun=0\n");
            std::ofstream(cfgFile) << cfg;
        }
        program.Start({});
        const std::string window = program.WaitForMainWindow();
        ASSERT_FALSE(window.empty()) << program.Log();
        // Drawn: a picture of the window can be taken once it has been.
        testsupport::RunCommand("xdotool windowactivate --sync " + window + " >/dev/null 2>&1");
        // (import can fail for a moment while the window manager is still
        // busy with the window: asked again, it gets the picture.)
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return testsupport::RunCommand("import -window " + window + " '" +
                                           (sandbox.Path() / "window.png").string() +
                                           "' 2>/dev/null") == 0;
        }));
        kill(program.Pid(), SIGTERM);
        EXPECT_TRUE(ExitedWith(program.WaitExit(), 0)) << program.Log();
        const std::string log = program.Log();
        for (const char* owner : {"owner GtkButton", "owner GtkEntry", "owner GtkComboBox",
                                  "owner GtkTreeView", "owner GtkScrolledWindow"})
            EXPECT_EQ(log.find(owner), std::string::npos) << log;
    }
}

TEST(EndOfSession, EndsTheProgramWhileAMessageBoxIsShown)
{
    testsupport::Sandbox sandbox;
    Program program(sandbox, "bin", "kestrilog");
    // An encrypted history: the window offers its password panel.
    fs::create_directories(program.UserDataDir());
    {
        MyDataProvider history;
        ASSERT_TRUE(history.Open(wxString::FromUTF8((program.UserDataDir() / "kestri.db").string()),
                                 "secret"));
    }
    // Not the first start: no wizard takes the keys typed into the window.
    testsupport::WriteFile(program.UserDataDir() / "kestrilog.cfg", "[Stat]\nWizard=1\n");
    program.Start({});
    const std::string mainWindow = program.WaitForMainWindow();
    ASSERT_FALSE(mainWindow.empty()) << program.Log();

    // A wrong password: the program shows "Incorrect password!" and waits.
    testsupport::RunCommand("xdotool windowactivate --sync " + mainWindow + " >/dev/null 2>&1");
    testsupport::RunCommand("xdotool type wrong >/dev/null 2>&1");
    testsupport::RunCommand("xdotool key Return >/dev/null 2>&1");
    ASSERT_TRUE(testsupport::WaitFor([&] {
        for (const std::string& w : VisibleWindows(program.Pid(), messageBoxTitle))
            if (w != mainWindow)
                return true;
        return false;
    })) << program.Log();

    // The session ends meanwhile: the box goes with the program, which ends
    // cleanly instead of waiting for an answer that nobody gives.
    kill(program.Pid(), SIGTERM);
    EXPECT_TRUE(ExitedWith(program.WaitExit(), 0)) << program.Log();
    EXPECT_FALSE(fs::exists(program.UserDataDir() / "CrashReport"));
}

TEST(EndOfSession, TermAndHupEndTheProgramStartedAfterTheFirstRun)
{
    // After the first run the program asks to start hidden, which it does
    // only with a way back: without a tray (none on this display) and
    // without a hot key to show it, it shows its window. Whichever way it
    // started, once it has run for a while (it captured a copy) the end of
    // the session ends it at once, its state saved.
    const struct
    {
        const char* name;
        const char* options;
        bool mustBeShown;
    } cases[] = {
        {"defaults", "", false},
        {"no hot key", "HotKey=0\n", true},
    };
    for (const auto& c : cases) {
        for (int signal : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.name) + ", " + strsignal(signal));
            testsupport::Sandbox sandbox;
            Program program(sandbox, "bin", "kestrilog");
            fs::create_directories(program.UserDataDir());
            testsupport::WriteFile(program.UserDataDir() / "kestrilog.cfg",
                                   std::string("[Options]\nConfigOK=1\n") + c.options +
                                       "[Stat]\nWizard=1\n");
            const fs::path tree = sandbox.Path() / "tree.txt";
            program.Start({}, {"KESTRILOG_TEST_TREE_FILE=" + tree.string()});
            if (c.mustBeShown) {
                ASSERT_FALSE(program.WaitForMainWindow().empty()) << program.Log();
            }
            ASSERT_TRUE(testsupport::WaitFor([&] { return fs::exists(tree); })) << program.Log();
            const std::string text = "copied before the end " + std::to_string(signal);
            testsupport::RunCommand("printf '" + text + "' | xclip -selection clipboard");
            ASSERT_TRUE(testsupport::WaitFor([&] {
                return testsupport::ReadFile(tree).find(text) != std::string::npos;
            })) << program.Log();

            kill(program.Pid(), signal);
            EXPECT_TRUE(ExitedWith(program.WaitExit(), 0)) << program.Log();
            const std::string cfg = testsupport::ReadFile(program.UserDataDir() / "kestrilog.cfg");
            EXPECT_NE(cfg.find("[Layout/SelDlg]"), std::string::npos) << cfg;
            EXPECT_NE(cfg.find("Wizard=1"), std::string::npos) << cfg;
        }
    }
}

TEST(FirstStart, TheWizardOpensOverTheWindowOnceFromAFreshHome)
{
    testsupport::Sandbox sandbox;
    Program program(sandbox, "bin", "kestrilog");
    const char* const wizardTitle = "^Configuration Wizard for Kestrilog$";
    program.Start({});
    ASSERT_FALSE(program.WaitForMainWindow().empty()) << program.Log();
    std::vector<std::string> wizard;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return !(wizard = VisibleWindows(program.Pid(), wizardTitle)).empty();
    })) << program.Log();

    // The user closes it at once and confirms; the program then dies: what
    // the wizard leaves behind is on disk already.
    testsupport::RunCommand("xdotool windowactivate --sync " + wizard.front() +
                            " key Escape >/dev/null 2>&1");
    std::vector<std::string> question;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return !(question = VisibleWindows(program.Pid(), messageBoxTitle)).empty(); }));
    testsupport::RunCommand("xdotool windowactivate --sync " + question.front() +
                            " key alt+y >/dev/null 2>&1");
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return VisibleWindows(program.Pid(), wizardTitle).empty(); }));
    const std::string cfg = testsupport::ReadFile(program.UserDataDir() / "kestrilog.cfg");
    EXPECT_NE(cfg.find("Wizard=1"), std::string::npos) << cfg;
    EXPECT_EQ(testsupport::ReadFile(program.UserDataDir() / "kestrilog.cfg.bak"), cfg);
    kill(program.Pid(), SIGKILL);
    program.WaitExit();

    // The next start is hidden, as the options ask after the first run; the
    // hot key brings the window, and no wizard came with it.
    program.Start({});
    std::vector<std::string> shown;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            if (!(shown = VisibleWindows(program.Pid(), mainWindowTitle)).empty())
                return true;
            testsupport::RunCommand("xdotool key ctrl+d");
            return testsupport::WaitFor(
                [&] { return !VisibleWindows(program.Pid(), mainWindowTitle).empty(); }, 2s);
        },
        30s))
        << program.Log();
    EXPECT_TRUE(VisibleWindows(program.Pid(), wizardTitle).empty());
    kill(program.Pid(), SIGTERM);
    EXPECT_TRUE(ExitedWith(program.WaitExit(), 0)) << program.Log();
}

TEST(MainHotKey, ShowsTheHiddenWindowInFrontAndHidesItGivingTheKeyboardBack)
{
    // After the first run the program starts hidden, its hot key the way
    // back; the user types in another program.
    testsupport::Sandbox sandbox;
    Program program(sandbox, "bin", "kestrilog");
    fs::create_directories(program.UserDataDir());
    testsupport::WriteFile(program.UserDataDir() / "kestrilog.cfg",
                           "[Options]\nConfigOK=1\n[Stat]\nWizard=1\n");
    fixtures::FixtureProcess entry({TEXT_ENTRY_RECEIVER_PATH, "--title", "Typing here"});
    ASSERT_NE(entry.WaitForLine(fixtures::StartsWith("ready "), testsupport::defaultWait), nullptr);
    const std::string typing = std::to_string(fixtures::ReadyWindow(entry));
    const fs::path tree = sandbox.Path() / "tree.txt";
    program.Start({}, {"KESTRILOG_TEST_TREE_FILE=" + tree.string()});
    ASSERT_TRUE(testsupport::WaitFor([&] { return fs::exists(tree); })) << program.Log();
    EXPECT_TRUE(VisibleWindows(program.Pid(), "^Kestrilog").empty());
    auto active = [] {
        return testsupport::NonEmptyLines(testsupport::CommandOutput("xdotool getactivewindow"));
    };
    ASSERT_EQ(testsupport::RunCommand("xdotool windowactivate --sync " + typing), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return active() == std::vector<std::string>{typing}; }));

    std::vector<std::string> shown;
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shown = VisibleWindows(program.Pid(), "^Kestrilog");
        return shown.size() == 1 && active() == shown;
    })) << program.Log();

    // Again: hidden, and what the user types goes to their program again.
    const size_t from = entry.Lines().size();
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return VisibleWindows(program.Pid(), "^Kestrilog").empty() &&
               active() == std::vector<std::string>{typing};
    })) << program.Log();
    ASSERT_EQ(testsupport::RunCommand("xdotool type --delay 0 back"), 0);
    EXPECT_NE(entry.WaitForLine(fixtures::StartsWith("text back"), testsupport::defaultWait, from),
              nullptr);

    // Minimized with the window manager's button, it goes to the tray; the
    // next press brings it back in front (not minimized again, out of sight).
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shown = VisibleWindows(program.Pid(), "^Kestrilog");
        return shown.size() == 1 && active() == shown;
    })) << program.Log();
    ASSERT_TRUE(testsupport::WaitFor([&] {
        testsupport::RunCommand("xdotool windowminimize " + shown.front());
        return testsupport::WaitFor(
            [&] { return VisibleWindows(program.Pid(), "^Kestrilog").empty(); }, 1s);
    })) << program.Log();
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        shown = VisibleWindows(program.Pid(), "^Kestrilog");
        return shown.size() == 1 && active() == shown;
    })) << program.Log();

    kill(program.Pid(), SIGTERM);
    EXPECT_TRUE(ExitedWith(program.WaitExit(), 0)) << program.Log();
}

TEST(MouseHold, OpensTheWindowAtThePointerEveryTime)
{
    // From a clean start, hidden, with the right button's hold; the holds
    // land in another program's window that fills most of the screen.
    testsupport::Sandbox sandbox;
    Program program(sandbox, "bin", "kestrilog");
    fs::create_directories(program.UserDataDir());
    testsupport::WriteFile(program.UserDataDir() / "kestrilog.cfg",
                           "[Options]\nConfigOK=1\nMinimizeOnRun=1\nMouseMode=2\nMouseDelay=400\n"
                           "[Stat]\nWizard=1\n");
    fixtures::FixtureProcess other({KEY_RECORDER_PATH, "--title", "Another program"});
    ASSERT_NE(other.WaitForLine(fixtures::StartsWith("ready "), testsupport::defaultWait), nullptr);
    const std::string otherWindow = std::to_string(fixtures::ReadyWindow(other));
    ASSERT_EQ(testsupport::RunCommand("xdotool windowsize --sync " + otherWindow +
                                      " 1200 700 windowmove --sync " + otherWindow + " 20 20"),
              0);
    const fs::path tree = sandbox.Path() / "tree.txt";
    program.Start({}, {"KESTRILOG_TEST_TREE_FILE=" + tree.string()});
    ASSERT_TRUE(testsupport::WaitFor([&] { return fs::exists(tree); })) << program.Log();
    ASSERT_TRUE(VisibleWindows(program.Pid(), "^Kestrilog").empty());
    const auto active = [] {
        return testsupport::NonEmptyLines(testsupport::CommandOutput("xdotool getactivewindow"));
    };
    // The display is 1280 x 800, with no panel.
    const wxRect workArea(0, 0, 1280, 800);

    for (const wxPoint pointer : {wxPoint(950, 650), wxPoint(1000, 300), wxPoint(300, 200)}) {
        SCOPED_TRACE(std::to_string(pointer.x) + "," + std::to_string(pointer.y));
        ASSERT_EQ(testsupport::RunCommand("xdotool mousemove --sync " + std::to_string(pointer.x) +
                                          " " + std::to_string(pointer.y) + " mousedown 3"),
                  0);
        // Where the X server has the window's frame, once it is in front.
        std::vector<std::string> shown;
        testsupport::ScreenWindow window;
        wxPoint expected;
        EXPECT_TRUE(testsupport::WaitFor([&] {
            shown = VisibleWindows(program.Pid(), mainWindowTitle);
            window = testsupport::FindScreenWindow(mainWindowTitle);
            expected = PopupPositionAtPointer(
                pointer, wxSize(window.frameWidth, window.frameHeight), workArea);
            return shown.size() == 1 && active() == shown && window.framed &&
                   window.frameX == expected.x && window.frameY == expected.y;
        })) << "frame at "
            << window.frameX << "," << window.frameY << " instead of " << expected.x << ","
            << expected.y;
        testsupport::RunCommand("xdotool mouseup 3");
        ASSERT_EQ(shown.size(), 1u) << program.Log();
        // Escape puts it away again.
        ASSERT_EQ(testsupport::RunCommand("xdotool key Escape"), 0);
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return VisibleWindows(program.Pid(), "^Kestrilog").empty();
        })) << program.Log();
    }

    kill(program.Pid(), SIGTERM);
    EXPECT_TRUE(ExitedWith(program.WaitExit(), 0)) << program.Log();
}

// The entries of a zip archive, each with its text.
std::map<std::string, std::string> ZipEntries(const fs::path& zip)
{
    std::map<std::string, std::string> entries;
    wxLogNull quiet;
    wxFFileInputStream file(zip.string());
    wxZipInputStream archive(file);
    while (std::unique_ptr<wxZipEntry> entry{archive.GetNextEntry()}) {
        std::string text;
        char buffer[4096];
        while (archive.Read(buffer, sizeof buffer).LastRead() > 0)
            text.append(buffer, archive.LastRead());
        entries[entry->GetName().utf8_string()] = text;
    }
    return entries;
}

std::vector<std::string> ReadCmdline(pid_t pid)
{
    std::vector<std::string> args;
    std::istringstream in(testsupport::ReadFile("/proc/" + std::to_string(pid) + "/cmdline"));
    for (std::string arg; std::getline(in, arg, '\0');)
        args.push_back(arg);
    return args;
}

// The process, other than `except`, whose executable is `exe`.
pid_t FindProcessOf(const fs::path& exe, pid_t except)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        if (fs::read_symlink(entry.path() / "exe", error) == exe && std::stoi(name) != except)
            return std::stoi(name);
    }
    return -1;
}

TEST(CrashReport, FatalSignalLeavesAReportWithTheSettingsAndRestarts)
{
    testsupport::Sandbox sandbox;
    // A portable copy in a folder with a space: the restart must pass the
    // path whole and keep portable mode.
    Program program(sandbox, "crash test dir", "Kestrilog-Portable");
    // The report is put together in a temporary folder of its own first.
    const fs::path temporary = sandbox.Path() / "tmp";
    fs::create_directories(temporary);
    program.Start({}, {"TMPDIR=" + temporary.string()});
    const std::string mainWindow = program.WaitForMainWindow();
    ASSERT_FALSE(mainWindow.empty()) << program.Log();
    const fs::path reportDir = program.ProgramDir() / "CrashReport";

    kill(program.Pid(), SIGSEGV);

    // The report is made by a new process: the signal may have come while
    // the program held a lock of its display connection or its allocator,
    // which the report's own windows would wait for for ever. Its preview
    // comes first: accept it.
    std::vector<std::string> preview;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return !(preview = VisibleWindows(0, "^Debug report")).empty(); }, 30s))
        << program.Log();
    PressReturnIn(preview.front());

    // The archive is complete once it lists the settings; beside them, the
    // dead process's signal and stack, down to the program's main().
    std::map<std::string, std::string> entries;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        if (!fs::is_directory(reportDir))
            return false;
        for (const auto& entry : fs::directory_iterator(reportDir))
            if (entry.path().extension() == ".zip")
                entries = ZipEntries(entry.path());
        return entries.count("kestrilog.cfg") == 1;
    })) << program.Log();
    const std::string context = entries["Kestrilog.xml"];
    EXPECT_NE(context.find("name=\"SIGSEGV\""), std::string::npos) << context;
    EXPECT_NE(context.find("function=\"main\""), std::string::npos) << context;
    // It holds the settings and the program's state: the user's alone.
    EXPECT_EQ(fs::status(reportDir).permissions(), fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(reportDir))
        EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << entry.path();

    // Two message boxes follow, each titled with the program's name: the note
    // about the archive, then "Restart program?", answered with the default.
    for (int box = 0; box < 2; ++box) {
        std::string dialog;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            const auto windows = VisibleWindows(0, messageBoxTitle);
            dialog = windows.empty() ? "" : windows.front();
            return !dialog.empty();
        })) << "message box "
            << box;
        PressReturnIn(dialog);
        ASSERT_TRUE(testsupport::WaitFor([&] {
            const auto windows = VisibleWindows(0, messageBoxTitle);
            return std::find(windows.begin(), windows.end(), dialog) == windows.end();
        }));
    }
    const auto restartAnswered = std::chrono::steady_clock::now();

    const int status = program.WaitExit();
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "dies of its own signal";
    // Only the archive stays: the temporary folder with its copy of the
    // settings is gone with the report.
    EXPECT_TRUE(fs::is_empty(temporary));

    pid_t restarted = -1;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return (restarted = FindProcessOf(program.Exe(), program.Pid())) > 0; }));
    EXPECT_EQ(ReadCmdline(restarted),
              (std::vector<std::string>{program.Exe().string(), "--restart", "--portable"}));

    // The new instance waits two seconds before it starts.
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return !VisibleWindows(restarted, mainWindowTitle).empty(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - restartAnswered, 1900ms);

    kill(restarted, SIGTERM);
    EXPECT_TRUE(testsupport::WaitFor([&] { return ProcessGone(restarted); }));
}

} // namespace
