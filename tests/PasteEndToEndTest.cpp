// Recall and paste as a user does it: the real program, started with a
// private HOME on a display with a window manager, captures three texts that
// another program copies; the user types in a receiving program whose
// clipboard holds a large text, calls the main window with its hot key, picks
// a clip with the arrow key and Enter, and the clip lands in that program,
// whose clipboard is then the large text again, byte for byte, with nothing
// new captured. Quick Copy and the plain-text paste by their hot keys, and
// Smart Capture, which copies what is selected in the program in front.
#include "ClipboardTestHelpers.h"
#include "Core/UnicodeFunctions.h"
#include "FixtureProcess.h"
#include "ProgramProcess.h"
#include "StoredHistory.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fixtures::FixtureProcess;
using fixtures::StartsWith;

std::string ActiveWindowName()
{
    return testsupport::CommandOutputLine("xdotool getactivewindow getwindowname 2>/dev/null");
}

std::string ClipboardText()
{
    return testsupport::CommandOutput("xclip -selection clipboard -o 2>/dev/null");
}

bool Keys(const std::string& keys)
{
    return testsupport::RunCommand("xdotool key --clearmodifiers " + keys) == 0;
}

// A receiving fixture, in front with the keyboard focus.
class Receiver
{
public:
    explicit Receiver(const std::vector<std::string>& argv) : process(argv)
    {
        if (process.WaitForLine(StartsWith("ready "), testsupport::defaultWait))
            window = fixtures::ReadyWindow(process);
    }

    bool Activate()
    {
        return window != 0 && testsupport::RunCommand("xdotool windowactivate --sync " +
                                                      std::to_string(window) + " >/dev/null") == 0;
    }

    size_t LineCount()
    {
        process.Poll();
        return process.Lines().size();
    }

    bool WaitForLine(const std::string& want, size_t from,
                     std::chrono::milliseconds timeout = testsupport::defaultWait)
    {
        return process.WaitForLine([&](const std::string& line) { return line == want; }, timeout,
                                   from) != nullptr;
    }

    std::string Report()
    {
        process.Poll();
        std::string text;
        for (const std::string& line : process.Lines())
            text += line.substr(0, 200) + "\n";
        return text;
    }

    FixtureProcess process;
    unsigned long window = 0;
};

class PasteEndToEnd : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterUnicodeExtension(); }

    void TearDown() override
    {
        Stop();
        owner.reset();
        if (HasFailure())
            std::cerr << "program output:\n" << testsupport::ReadFile(sandbox.Path() / "log");
    }

    fs::path DataDir() const { return home / ".local/share/Kestrilog"; }

    // Starts the program hidden (it has been set up before), with `options`
    // as "key=value" lines under [Options].
    void Start(const std::string& options)
    {
        fs::create_directories(DataDir());
        std::ofstream(DataDir() / "kestrilog.cfg")
            << "[Options]\nConfigOK=1\nCatchBufferDelayCompensator=149\n"
            << options << "[Stat]\nWizard=1\n";
        pid = testsupport::SpawnProgram({KESTRILOG_EXE,
                                         {},
                                         home,
                                         sandbox.Path() / "log",
                                         {"KESTRILOG_TEST_TREE_FILE=" + TreeFile().string()},
                                         {}});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(testsupport::WaitFor([&] { return fs::exists(TreeFile()); }));
    }

    void Stop()
    {
        testsupport::KillAndReap(pid);
        pid = -1;
    }

    fs::path TreeFile() const { return home / "tree.txt"; }
    std::vector<std::string> Stored() const
    {
        return testsupport::StoredTitles(DataDir() / "kestri.db");
    }

    // Another program copies each text in turn; each is stored before the
    // next comes (an offer repeated while the program was busy is taken the
    // next time).
    bool Capture(const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts) {
            bool stored = false;
            for (int attempt = 0; attempt < 10 && !stored; ++attempt) {
                owner = std::make_unique<cliptest::ClipOwner>(
                    std::vector<std::string>{"UTF8_STRING=" + text});
                if (!owner->Ready())
                    return false;
                stored = testsupport::WaitFor(
                    [&] {
                        const auto titles = Stored();
                        return !titles.empty() && titles.back() == text;
                    },
                    2s);
            }
            if (!stored)
                return false;
        }
        return testsupport::WaitFor([&] {
            return testsupport::ReadFile(TreeFile()).find(texts.back()) != std::string::npos;
        });
    }

    // The user's own clipboard: a large text held by xclip.
    void OwnLargeClipboard()
    {
        bigText.clear();
        for (int i = 0; bigText.size() < 400 * 1024; ++i)
            bigText += "line " + std::to_string(i) + " of the user's large clipboard\n";
        testsupport::WriteFile(sandbox.Path() / "big.txt", bigText);
        owner.reset();
        xclip = std::make_unique<cliptest::XclipOwner>((sandbox.Path() / "big.txt").string());
        ASSERT_TRUE(xclip->Ready());
    }

    bool MainWindowVisible()
    {
        return !testsupport::CommandOutputLine(
                    "xdotool search --onlyvisible --name '^Kestrilog' 2>/dev/null")
                    .empty();
    }

    testsupport::Sandbox sandbox;
    fs::path home = sandbox.Path() / "home";
    pid_t pid = -1;
    std::unique_ptr<cliptest::ClipOwner> owner;
    std::unique_ptr<cliptest::XclipOwner> xclip;
    std::string bigText;
};

} // namespace

TEST_F(PasteEndToEnd, APickedClipLandsInTheProgramInFrontWhichGetsItsClipboardBack)
{
    const struct
    {
        const char* name;
        const char* options;
        const char* receiver;
        std::string expected;
    } cases[] = {
        {"GTK field, Shift+Insert", "", TEXT_ENTRY_RECEIVER_PATH, "text the second clip"},
        {"terminal, Shift+Insert", "", PASTE_RECEIVER_PATH, "paste PRIMARY the second clip"},
        {"GTK field, Ctrl+V", "PasteWithCtrlV=1\n", TEXT_ENTRY_RECEIVER_PATH,
         "text the second clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.options);
        ASSERT_TRUE(Capture({"the first clip", "the second clip", "the third clip"}));
        Receiver receiver({c.receiver, "--title", "Receiver"});
        ASSERT_TRUE(receiver.Activate());
        OwnLargeClipboard();
        ASSERT_TRUE(testsupport::WaitFor([&] { return ClipboardText() == bigText; }));

        ASSERT_TRUE(Keys("ctrl+d"));
        ASSERT_TRUE(
            testsupport::WaitFor([] { return ActiveWindowName().rfind("Kestrilog", 0) == 0; }));
        const size_t from = receiver.LineCount();
        // The newest clip is the selected one; the one above it is picked.
        ASSERT_TRUE(Keys("Up"));
        ASSERT_TRUE(Keys("Return"));
        EXPECT_TRUE(receiver.WaitForLine(c.expected, from)) << receiver.Report();
        EXPECT_TRUE(testsupport::WaitFor([&] { return !MainWindowVisible(); }));
        EXPECT_TRUE(testsupport::WaitFor([&] { return ClipboardText() == bigText; }))
            << ClipboardText().size();
        EXPECT_EQ(Stored(), (std::vector<std::string>{"the first clip", "the second clip",
                                                      "the third clip"}));
        Stop();
        xclip.reset();
        fs::remove_all(home);
    }
}

TEST_F(PasteEndToEnd, QuickCopyAndThePlainTextPasteByTheirHotKeys)
{
    Start("");
    ASSERT_TRUE(Capture({"clip one", "clip two", "clip three"}));
    Receiver terminal({PASTE_RECEIVER_PATH, "--title", "Terminal"});
    ASSERT_TRUE(terminal.Activate());

    // Each step puts its clip and, the keys let go, pastes it (Shift+Insert:
    // the terminal reads PRIMARY). The last lets go of the modifiers first,
    // as a macro tool may: while the hot key's own key is down, the hot key
    // still holds the keyboard and a paste keystroke would come back to us.
    const struct
    {
        const char* keys;
        const char* clip;
    } steps[] = {
        {"key --clearmodifiers ctrl+shift+Up", "clip two"},
        {"key --clearmodifiers ctrl+shift+Up", "clip one"},
        {"key --clearmodifiers ctrl+shift+Up", "clip one"},
        {"key --clearmodifiers ctrl+shift+Down", "clip two"},
        {"keydown ctrl+shift+Down sleep 0.2 keyup ctrl+shift sleep 0.2 keyup Down", "clip three"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.keys) + " -> " + step.clip);
        const size_t from = terminal.LineCount();
        ASSERT_EQ(testsupport::RunCommand(std::string("xdotool ") + step.keys), 0);
        EXPECT_TRUE(terminal.WaitForLine(std::string("paste PRIMARY ") + step.clip, from))
            << terminal.Report();
        EXPECT_TRUE(testsupport::WaitFor([&] { return ClipboardText() == step.clip; }));
    }

    // Rich text pasted as plain text; the clipboard keeps its HTML.
    const std::string html = "<p>Some <b>bold</b> words</p>";
    owner = std::make_unique<cliptest::ClipOwner>(
        std::vector<std::string>{"text/html=" + html, "UTF8_STRING=Some bold words"});
    ASSERT_TRUE(owner->Ready());
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const auto titles = Stored();
        return !titles.empty() && titles.back() == "Some bold words";
    }));
    // However the chord is let go: while its own key is down, the hot key
    // still holds the keyboard and a paste keystroke would come back to us.
    const struct
    {
        const char* name;
        const char* keys;
    } chords[] = {
        {"a quick chord", "xdotool key --clearmodifiers ctrl+shift+v"},
        {"held, the modifiers let go first",
         "xdotool keydown ctrl+shift+v sleep 0.2 keyup ctrl+shift sleep 0.2 keyup v"},
    };
    for (const auto& chord : chords) {
        SCOPED_TRACE(chord.name);
        const size_t from = terminal.LineCount();
        ASSERT_EQ(testsupport::RunCommand(chord.keys), 0);
        EXPECT_TRUE(terminal.WaitForLine("paste PRIMARY Some bold words", from))
            << terminal.Report();
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return testsupport::CommandOutput(
                       "xclip -selection clipboard -o -t text/html 2>/dev/null") == html;
        }));
    }
    EXPECT_EQ(Stored().size(), 4u);
}

namespace {

// The menus the program `pid` shows now: its visible override-redirect
// windows on the screen larger than a pixel (the toolkit keeps a small one
// of its own off the screen), by their place and size.
std::vector<std::array<int, 4>> ShownMenus(pid_t pid)
{
    std::vector<std::array<int, 4>> menus;
    std::istringstream windows(testsupport::CommandOutput("xdotool search --onlyvisible --pid " +
                                                          std::to_string(pid) + " 2>/dev/null"));
    for (std::string window; std::getline(windows, window);) {
        if (window.empty())
            continue;
        const std::string info =
            testsupport::CommandOutput("xwininfo -id " + window + " 2>/dev/null");
        if (info.find("Override Redirect State: yes") == std::string::npos)
            continue;
        std::array<int, 4> rect{};
        const char* labels[] = {
            "Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
        for (size_t i = 0; i < rect.size(); ++i) {
            const size_t at = info.find(labels[i]);
            if (at != std::string::npos)
                rect[i] = std::atoi(info.c_str() + at + std::strlen(labels[i]));
        }
        if (rect[2] > 1 && rect[3] > 1 && rect[0] + rect[2] > 0 && rect[1] + rect[3] > 0)
            menus.push_back(rect);
    }
    return menus;
}

} // namespace

TEST_F(PasteEndToEnd, SmartCaptureCopiesTheSelectionAndShowsItsMenuOnTheMonitorOfTheProgramInFront)
{
    // Ctrl+Shift+C; monitoring off, so only Smart Capture stores what it copies.
    Start("MonitorClipBoard=0\nHotKeySmartCapture=67\nHotKeySmartCaptureVK=3\n");
    Receiver editor({TEXT_ENTRY_RECEIVER_PATH, "--title", "Editor"});
    ASSERT_TRUE(editor.Activate());
    ASSERT_EQ(testsupport::RunCommand("xdotool mousemove 1200 750"), 0);

    const struct
    {
        const char* name;
        const char* keys;
    } chords[] = {
        // As a macro tool or a quick tap sends it: the keys are up before the
        // program sees the chord.
        {"a quick chord", "xdotool key ctrl+shift+c"},
        {"held, the modifiers let go first",
         "xdotool keydown ctrl+shift+c sleep 0.2 keyup ctrl+shift sleep 0.2 keyup c"},
        {"held, the key let go first",
         "xdotool keydown ctrl+shift+c sleep 0.2 keyup c sleep 0.2 keyup shift+ctrl"},
    };
    for (const auto& chord : chords) {
        SCOPED_TRACE(chord.name);
        const std::string text = std::string("selected for ") + chord.name;
        const size_t from = editor.LineCount();
        ASSERT_TRUE(editor.process.Send("select " + text));
        ASSERT_TRUE(editor.WaitForLine("text " + text, from));
        ASSERT_TRUE(editor.Activate());

        ASSERT_EQ(testsupport::RunCommand(chord.keys), 0);
        EXPECT_TRUE(testsupport::WaitFor([&] { return ClipboardText() == text; }));
        EXPECT_TRUE(testsupport::WaitFor([&] {
            const auto titles = Stored();
            return !titles.empty() && titles.back() == text;
        }));
        // No caret to be had from the editor: the menu stands near the
        // centre of its monitor (1280 x 800), 200 left and 100 up of it,
        // wherever the pointer is.
        std::vector<std::array<int, 4>> menus;
        EXPECT_TRUE(testsupport::WaitFor([&] {
            menus = ShownMenus(pid);
            return menus.size() == 1;
        }));
        if (menus.size() == 1) {
            EXPECT_EQ(menus[0][0], 440);
            EXPECT_EQ(menus[0][1], 300);
        }
        EXPECT_TRUE(Keys("Escape"));
        EXPECT_TRUE(testsupport::WaitFor([&] { return ShownMenus(pid).empty(); }));
        EXPECT_TRUE(testsupport::WaitFor([] { return ActiveWindowName() == "Editor"; }));
    }
}
