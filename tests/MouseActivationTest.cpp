// Calling up the main window with the mouse on a private display with a
// window manager: a button held still opens it at the pointer and gives the
// button back, a short click or a moved hold opens nothing, a pointer resting
// in an enabled corner opens it, and neither works while a program of the
// hot-key filter is in front. The buttons and moves come from the X server
// (xdotool), as the user's would.
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "App/SnippetsTab/SNFrame.h"
#include "ClipboardTestHelpers.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/SNTreeCtrl.h"
#include "MainFrameFixture.h"
#include "Platform/Activation.h"
#include "Platform/MouseHook.h"
#include "Platform/Windows.h"
#include "TestSupport.h"
#include "Utility/MainWindowPlacement.h"
#include "Utility/TooltipPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <X11/Xlib.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stdpaths.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

int Shell(const std::string& command)
{
    return testsupport::RunCommand(command + " >/dev/null 2>&1");
}

// The pointer's buttons as the X server holds them now.
unsigned int ButtonState()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                  &mask);
    XCloseDisplay(display);
    return mask & (Button1Mask | Button2Mask | Button3Mask);
}

class MouseActivationTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // Hidden at start; hot key 1 is the way back.
        Config().Write("/Options/MinimizeOnRun", true);
        Config().Write("/Options/ShowIconInSystray", false);
        Config().Write("/Options/MouseDelay", 400L);
        // The clicks land in a window of another program, not on the desktop
        // (whose window manager opens its menus there).
        pad =
            new wxFrame(nullptr, wxID_ANY, "Another program", wxPoint(100, 100), wxSize(1000, 600));
        pad->Show();
        ASSERT_TRUE(testsupport::WaitFor([&] {
            // Mapped: a window manager lets pass a request to activate a
            // window it does not have yet.
            return platform::GetNativeWindow(pad) != 0 &&
                   platform::IsWindowViewable(platform::GetNativeWindow(pad));
        }));
        Shell("xdotool windowactivate --sync " + std::to_string(platform::GetNativeWindow(pad)));
    }

    void TearDown() override
    {
        // Nothing stays pressed for the next test.
        for (int button : {1, 2, 3})
            Shell("xdotool mouseup " + std::to_string(button));
        MainFrameFixture::TearDown();
        pad->Destroy();
    }

    MainFrame* StartHidden()
    {
        MainFrame* frame = Start();
        EXPECT_FALSE(frame->IsShown());
        return frame;
    }

    // Warps the pointer (a warp is no move of the mouse: the hook sees none)
    // and waits until the toolkit sees it there.
    static void PointerAt(int x, int y)
    {
        // xdotool waits in vain for a warp that moves nothing.
        if (wxGetMousePosition() == wxPoint(x, y))
            return;
        Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
        testsupport::WaitFor([&] { return wxGetMousePosition() == wxPoint(x, y); });
    }

    // Whether the window's outer frame comes up, as the X server has it,
    // where the placement rule puts a window of its size opened at
    // `pointer`. The toolkit's own idea of the window's place is no proof:
    // it records a move that the window manager never saw.
    static testing::AssertionResult ComesUpAt(MainFrame* frame, const wxPoint& pointer)
    {
        wxRect seen;
        wxPoint expected;
        const bool placed = testsupport::WaitFor([&] {
            seen = platform::GetWindowRect(platform::GetNativeWindow(frame));
            expected = PopupPositionAtPointer(pointer, seen.GetSize(), GetMonitorWorkArea(pointer));
            // The toolkit may still round the size by a pixel after the
            // program placed the window.
            return frame->IsShown() &&
                   platform::IsWindowViewable(platform::GetNativeWindow(frame)) &&
                   std::abs(seen.x - expected.x) <= 1 && std::abs(seen.y - expected.y) <= 1;
        });
        if (placed)
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "frame at " << seen.x << "," << seen.y << " (" << seen.width << "x" << seen.height
               << ") instead of " << expected.x << "," << expected.y;
    }

    // A hold that the timer ended: the timer ran and has fired since.
    static bool HoldEnded(MainFrame* frame)
    {
        return testsupport::WaitFor([&] { return !frame->mouseHoldTimer.IsRunning(); });
    }

    wxFrame* pad = nullptr;
};

// Records what a hook of its own sees: every hook of the process gets an
// event in the same turn, so once this one has it, the main window's has too.
// Made after the main window's hook, it has each event right after that one:
// a `probe` read then tells what the event did there (a wait started) while
// it still holds, which a look afterwards may miss: on a loaded machine the
// whole wait may have run out before the test looks again.
class HookWitness
{
public:
    explicit HookWitness(std::function<bool()> probe = {}, bool moves = false)
        : probe(std::move(probe)),
          hook(platform::MouseHook::Install(
              [this](const platform::MouseHookEvent& event) {
                  seen.push_back({event.message, event.xButton, this->probe && this->probe()});
              },
              moves))
    {}
    // The hook holds this object's address.
    HookWitness(const HookWitness&) = delete;
    HookWitness& operator=(const HookWitness&) = delete;

    bool Saw(int message)
    {
        return testsupport::WaitFor([&] {
            return std::any_of(seen.begin(), seen.end(),
                               [message](const Seen& event) { return event.message == message; });
        });
    }

    // Whether an event `message` (of the extra button `xButton`) reached
    // this hook while the probe held; waits for one.
    bool ProbeHeldAt(int message, int xButton = 0)
    {
        return testsupport::WaitFor([&] {
            return std::any_of(seen.begin(), seen.end(), [&](const Seen& event) {
                return event.message == message && event.xButton == xButton && event.probed;
            });
        });
    }

private:
    struct Seen
    {
        int message;
        int xButton;
        bool probed;
    };
    std::vector<Seen> seen;
    std::function<bool()> probe;
    std::unique_ptr<platform::MouseHook> hook;
};

// A witness of whether the main window's hold wait is running.
HookWitness HoldWitness(MainFrame* frame)
{
    return HookWitness([frame] { return frame->mouseHoldTimer.IsRunning(); });
}

} // namespace

TEST_F(MouseActivationTest, AHeldButtonOpensTheWindowAtThePointerAndGivesTheButtonBack)
{
    const struct
    {
        const char* name;
        long mode;
        int button;
        unsigned int mask;
    } cases[] = {
        {"middle", 1, 2, Button2Mask},
        {"right", 2, 3, Button3Mask},
        {"left", 3, 1, Button1Mask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config().Write("/Options/MouseMode", c.mode);
        MainFrame* frame = StartHidden();
        PointerAt(400, 300);

        ASSERT_EQ(Shell("xdotool mousedown " + std::to_string(c.button)), 0);
        ASSERT_TRUE(testsupport::WaitFor([&] { return frame->IsShown(); }));
        // The held button was released for the program under the pointer.
        EXPECT_TRUE(testsupport::WaitFor([&] { return (ButtonState() & c.mask) == 0; }));
        EXPECT_TRUE(ComesUpAt(frame, {400, 300}));
        Shell("xdotool mouseup " + std::to_string(c.button));
        Close();
    }
}

// Hold after hold, the window comes up at the pointer: from the tray (where
// the window manager let go of it in between), and when it is shown behind
// another program; the hot corner too.
TEST_F(MouseActivationTest, EveryHoldAndTheCornerOpenTheWindowAtThePointer)
{
    Config().Write("/Options/MouseMode", 2L);
    Config().Write("/Options/MouseCorner4", true);
    MainFrame* frame = StartHidden();
    const platform::XWindowId padWindow = platform::GetNativeWindow(pad);
    const struct
    {
        const char* name;
        wxPoint pointer;
        bool fromHidden; // else shown behind the other program
    } holds[] = {
        {"the first, from hidden", {950, 650}, true},
        {"again from hidden", {1000, 300}, true},
        {"a third time from hidden", {300, 200}, true},
        {"shown behind another program", {600, 500}, false},
        {"hidden after that", {900, 150}, true},
    };
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.name);
        if (frame->IsShown()) {
            // The window came up in front and has the keyboard.
            ASSERT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }));
            if (hold.fromHidden) {
                ASSERT_EQ(Shell("xdotool key Escape"), 0);
                ASSERT_TRUE(testsupport::WaitFor([&] {
                    return !frame->IsShown() &&
                           !platform::IsWindowViewable(platform::GetNativeWindow(frame));
                }));
            } else {
                ASSERT_EQ(Shell("xdotool windowactivate --sync " + std::to_string(padWindow)), 0);
                ASSERT_TRUE(testsupport::WaitFor([&] { return !frame->IsActive(); }));
            }
        }
        PointerAt(hold.pointer.x, hold.pointer.y);
        ASSERT_EQ(Shell("xdotool mousedown 3"), 0);
        EXPECT_TRUE(ComesUpAt(frame, hold.pointer));
        Shell("xdotool mouseup 3");
    }

    // Into the bottom right corner from hidden, moved by the mouse.
    ASSERT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }));
    ASSERT_EQ(Shell("xdotool key Escape"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !frame->IsShown(); }));
    PointerAt(1100, 600);
    ASSERT_EQ(Shell("xdotool mousemove_relative --sync 400 400"), 0);
    EXPECT_TRUE(ComesUpAt(frame, {1279, 799}));
}

namespace {

// Counts the context menus that the trees of both tabs ask for and the ones
// their tabs show. A shown menu is closed at once with Escape: it has the
// keyboard by the time it reports being open.
class MenuWatch
{
public:
    MenuWatch()
    {
        const std::pair<wxWindow*, wxWindow*> tabs[] = {
            {MainFrameFixture::HistoryTab(), MainFrameFixture::HistoryList()},
            {MainFrameFixture::SnippetsTab(), MainFrameFixture::SnippetsTree()},
        };
        for (const auto& [tab, tree] : tabs) {
            tree->Bind(wxEVT_TREE_ITEM_MENU, [this](wxTreeEvent& event) {
                event.Skip();
                ++asked;
            });
            tab->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
                event.Skip();
                ++shown;
                testsupport::RunCommand("xdotool key Escape >/dev/null 2>&1 &");
            });
            tab->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
                event.Skip();
                ++closed;
            });
        }
    }

    int asked = 0;
    int shown = 0;
    int closed = 0;
};

} // namespace

TEST_F(MouseActivationTest, ARightButtonHoldOpensNoContextMenuAndTheNextRightClickDoes)
{
    // A clip in the history (captured at start); the snippets tab has its
    // first snippets.
    const std::string text = sandbox.File("clip.txt");
    testsupport::WriteFile(text, "a clip to click on");
    cliptest::XclipOwner owner(text);
    ASSERT_TRUE(owner.Ready());
    Config().Write("/Options/MouseMode", 2L);

    for (const bool sendKeyUp : {true, false}) {
        SCOPED_TRACE(sendKeyUp ? "the button given back" : "the button left held");
        Config().Write("/Options/MouseSendKeyUp", sendKeyUp);
        Config().Write("/Options/CurrentTabNumber", 0L);
        MainFrame* frame = StartHidden();
        MenuWatch menus;
        PointerAt(400, 300);

        HookWitness witness;
        ASSERT_EQ(Shell("xdotool mousedown 3"), 0);
        ASSERT_TRUE(testsupport::WaitFor([&] { return frame->IsShown(); }));
        if (!sendKeyUp) {
            // The button is still down in the window that came up: a menu
            // asked for now is the hold's, and does not show.
            ASSERT_TRUE(testsupport::WaitFor(
                [&] { return frame->IsActive() && wxWindow::FindFocus() == HistoryList(); }));
            ASSERT_EQ(Shell("xdotool key Menu"), 0);
            ASSERT_TRUE(testsupport::WaitFor([&] { return menus.asked == 1; }));
            EXPECT_EQ(menus.shown, 0);
            ASSERT_EQ(Shell("xdotool mouseup 3"), 0);
        }
        ASSERT_TRUE(witness.Saw(platform::MOUSE_RIGHT_UP));
        ASSERT_TRUE(testsupport::WaitFor([&] { return ButtonState() == 0; }));
        EXPECT_EQ(menus.shown, 0);
        // The user clicks on the list where the window shows it: once the
        // window manager has framed the window at its place and put it in
        // front. A place read before that lacks the frame's border and title.
        ASSERT_TRUE(ComesUpAt(frame, {400, 300}));
        ASSERT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }));

        // The hold is over: the user's next right click on a clip or a
        // snippet opens its menu, in either tab.
        const std::pair<size_t, wxTreeCtrl*> trees[] = {{0, HistoryList()}, {1, SnippetsTree()}};
        for (const auto& [page, tree] : trees) {
            SCOPED_TRACE(page);
            Notebook()->SetSelection(page);
            wxTreeItemIdValue cookie;
            wxTreeItemId item;
            ASSERT_TRUE(testsupport::WaitFor([&] {
                item = tree->GetFirstChild(tree->GetRootItem(), cookie);
                return item.IsOk() && tree->IsShownOnScreen();
            }));
            wxRect rect;
            ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
            const wxPoint at = tree->ClientToScreen(rect.GetPosition() + wxPoint(5, 5));
            const int before = menus.shown;
            // The other tab's first item may lie at the same place.
            PointerAt(at.x, at.y);
            ASSERT_EQ(Shell("xdotool click 3"), 0);
            EXPECT_TRUE(testsupport::WaitFor([&] { return menus.shown == before + 1; }));
            EXPECT_TRUE(testsupport::WaitFor([&] { return menus.closed == menus.shown; }));
        }
        Close();
    }
}

TEST_F(MouseActivationTest, AShortClickOrAMovedHoldOpensNothing)
{
    Config().Write("/Options/MouseMode", 1L);
    MainFrame* frame = StartHidden();
    // The release and the move that end a wait are each a program started
    // after the press, which a loaded machine may leave waiting for a
    // processor for longer than any delay the options offer: the wait lasts
    // the common bound here, and the test waits for its end instead.
    const long patient = std::chrono::milliseconds(testsupport::defaultWait).count();
    frame->mouseDelay = patient;
    PointerAt(400, 300);

    // Released before the delay: the wait ends with the button.
    {
        HookWitness witness = HoldWitness(frame);
        ASSERT_EQ(Shell("xdotool mousedown 2"), 0);
        ASSERT_TRUE(witness.ProbeHeldAt(platform::MOUSE_MIDDLE_DOWN));
    }
    ASSERT_EQ(Shell("xdotool mouseup 2"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !frame->mouseHoldTimer.IsRunning(); }));
    EXPECT_FALSE(frame->IsShown());

    // Moved 16 pixels (one more than allowed) while held: nothing; moved 15:
    // still a hold, which ends with the usual delay (the move before it or
    // not, the window shows).
    for (int distance : {16, 15}) {
        SCOPED_TRACE(distance);
        frame->mouseDelay = distance == 16 ? patient : 400;
        PointerAt(400, 300);
        {
            HookWitness witness = HoldWitness(frame);
            ASSERT_EQ(Shell("xdotool mousedown 2"), 0);
            ASSERT_TRUE(witness.ProbeHeldAt(platform::MOUSE_MIDDLE_DOWN));
        }
        ASSERT_EQ(Shell("xdotool mousemove_relative --sync 0 " + std::to_string(distance)), 0);
        ASSERT_TRUE(HoldEnded(frame));
        EXPECT_EQ(frame->IsShown(), distance == 15);
        Shell("xdotool mouseup 2");
    }
}

TEST_F(MouseActivationTest, TheHoldsButtonIsTheModesOne)
{
    // The records of the hook, as the buttons of each mode start and stop the
    // wait; the extra buttons are told apart by the record.
    using namespace platform;
    const struct
    {
        long mode;
        int message;
        int xButton;
        bool starts;
    } cases[] = {
        {0, MOUSE_MIDDLE_DOWN, 0, false}, {1, MOUSE_MIDDLE_DOWN, 0, true},
        {1, MOUSE_RIGHT_DOWN, 0, false},  {2, MOUSE_RIGHT_DOWN, 0, true},
        {2, MOUSE_LEFT_DOWN, 0, false},   {3, MOUSE_LEFT_DOWN, 0, true},
        {4, MOUSE_X_DOWN, 1, true},       {4, MOUSE_X_DOWN, 2, false},
        {5, MOUSE_X_DOWN, 2, true},       {5, MOUSE_X_DOWN, 1, false},
    };
    MainFrame* frame = StartHidden();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.message) + " " +
                     std::to_string(c.xButton));
        SetOption("/Options/MouseMode", c.mode);
        MouseHookEvent record;
        record.message = c.message;
        record.xButton = c.xButton;
        frame->OnLowLevelMouse(record);
        EXPECT_EQ(frame->mouseHoldTimer.IsRunning(), c.starts);
        // The matching release stops it.
        record.message = c.message + 1;
        frame->OnLowLevelMouse(record);
        EXPECT_FALSE(frame->mouseHoldTimer.IsRunning());
    }

    // The real extra buttons (X buttons 8 and 9) through the hook.
    for (const auto& [mode, button, other] : {std::tuple{4L, 8, 9}, std::tuple{5L, 9, 8}}) {
        SetOption("/Options/MouseMode", mode);
        frame->InstallMouseHook();
        ASSERT_EQ(Shell("xdotool mousedown " + std::to_string(other)), 0);
        Shell("xdotool mouseup " + std::to_string(other));
        {
            HookWitness witness = HoldWitness(frame);
            ASSERT_EQ(Shell("xdotool mousedown " + std::to_string(button)), 0);
            EXPECT_TRUE(witness.ProbeHeldAt(MOUSE_X_DOWN, button - 7));
        }
        ASSERT_EQ(Shell("xdotool mouseup " + std::to_string(button)), 0);
        EXPECT_TRUE(testsupport::WaitFor([&] { return !frame->mouseHoldTimer.IsRunning(); }));
    }
}

TEST_F(MouseActivationTest, ACornerIsWithinFourPixelsOfBothEdges)
{
    // The display is 1280 x 800.
    using namespace platform;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(GetDesktopSize(width, height));
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 800);
    const struct
    {
        int corner; // the one enabled
        int x;
        int y;
        bool inside;
    } cases[] = {
        {1, 0, 0, true},       {1, 4, 4, true},     {1, 5, 0, false},    {1, 0, 5, false},
        {2, 1279, 0, true},    {2, 1276, 4, true},  {2, 1274, 0, false}, {2, 0, 0, false},
        {3, 0, 799, true},     {3, 4, 796, true},   {3, 0, 795, false},  {4, 1279, 799, true},
        {4, 1275, 795, false}, {4, 1279, 0, false},
    };
    MainFrame* frame = StartHidden();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.corner) + ": " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        SetOption("/Options/MouseCorner1", c.corner == 1);
        SetOption("/Options/MouseCorner2", c.corner == 2);
        SetOption("/Options/MouseCorner3", c.corner == 3);
        SetOption("/Options/MouseCorner4", c.corner == 4);
        MouseHookEvent move;
        move.x = c.x;
        move.y = c.y;
        frame->OnLowLevelMouse(move);
        EXPECT_EQ(frame->hotCornerTimer.IsRunning(), c.inside);
        // Leaving the corner ends the wait.
        move.x = 640;
        move.y = 400;
        frame->OnLowLevelMouse(move);
        EXPECT_FALSE(frame->hotCornerTimer.IsRunning());
    }
    // No corner enabled: moves are not looked at.
    SetOption("/Options/MouseCorner2", false);
    MouseHookEvent move;
    move.x = 1279;
    frame->OnLowLevelMouse(move);
    EXPECT_FALSE(frame->hotCornerTimer.IsRunning());
}

TEST_F(MouseActivationTest, ThePointerRestingInAnEnabledCornerOpensTheWindow)
{
    Config().Write("/Options/MouseCorner2", true);
    MainFrame* frame = StartHidden();
    PointerAt(1100, 200);
    // Moved by the mouse, not warped: the edge of the screen stops it at
    // (1279, 0).
    ASSERT_EQ(Shell("xdotool mousemove_relative --sync 400 -400"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->IsShown(); }));
    EXPECT_EQ(wxGetMousePosition(), wxPoint(1279, 0));
}

TEST_F(MouseActivationTest, NothingOpensWhileAFilteredProgramIsInFront)
{
    // The program in front is this test's own: its name is in the filter.
    const wxString self = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetFullName();
    Config().Write("/Options/HotKeyAppsFilter", "/opt/tests/" + self + "*");
    Config().Write("/Options/MouseMode", 1L);
    Config().Write("/Options/MouseCorner1", true);
    MainFrame* frame = StartHidden();
    auto* other = new wxFrame(nullptr, wxID_ANY, "Another program");
    other->Show();
    ASSERT_TRUE(testsupport::WaitFor([&] {
        // Mapped: a window manager lets pass a request to activate a
        // window it does not have yet.
        return platform::GetNativeWindow(other) != 0 &&
               platform::IsWindowViewable(platform::GetNativeWindow(other));
    }));
    ASSERT_EQ(
        Shell("xdotool windowactivate --sync " + std::to_string(platform::GetNativeWindow(other))),
        0);
    // The window manager may hand the focus on once more after the request.
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->IsHotKeyDisabledForForegroundApp(); }));

    PointerAt(400, 300);
    {
        HookWitness witness = HoldWitness(frame);
        ASSERT_EQ(Shell("xdotool mousedown 2"), 0);
        ASSERT_TRUE(witness.ProbeHeldAt(platform::MOUSE_MIDDLE_DOWN));
    }
    ASSERT_TRUE(HoldEnded(frame));
    Shell("xdotool mouseup 2");
    EXPECT_FALSE(frame->IsShown());

    PointerAt(100, 100);
    {
        HookWitness witness([frame] { return frame->hotCornerTimer.IsRunning(); }, true);
        ASSERT_EQ(Shell("xdotool mousemove_relative --sync -- -200 -200"), 0);
        ASSERT_TRUE(witness.ProbeHeldAt(platform::MOUSE_MOVE));
    }
    ASSERT_TRUE(testsupport::WaitFor([&] { return !frame->hotCornerTimer.IsRunning(); }));
    EXPECT_FALSE(frame->IsShown());

    // Another program in front again (the filter cleared): the hold works.
    Config().Write("/Options/HotKeyAppsFilter", "");
    frame->ApplyFilters();
    PointerAt(400, 300);
    ASSERT_EQ(Shell("xdotool mousedown 2"), 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return frame->IsShown(); }));
    Shell("xdotool mouseup 2");
    other->Destroy();
}

TEST_F(MouseActivationTest, TheHookIsInstalledOnlyForATrigger)
{
    // Mode 0 and no corner: no hook, no wait starts whatever the mouse does.
    MainFrame* frame = StartHidden();
    PointerAt(400, 300);
    {
        HookWitness witness;
        ASSERT_EQ(Shell("xdotool mousedown 2"), 0);
        ASSERT_TRUE(witness.Saw(platform::MOUSE_MIDDLE_DOWN));
        EXPECT_FALSE(frame->mouseHoldTimer.IsRunning());
        Shell("xdotool mouseup 2");
    }
    // Turned on through the entry point the mouse options use.
    SetOption("/Options/MouseMode", 1);
    frame->InstallMouseHook();
    {
        HookWitness witness = HoldWitness(frame);
        ASSERT_EQ(Shell("xdotool mousedown 2"), 0);
        EXPECT_TRUE(witness.ProbeHeldAt(platform::MOUSE_MIDDLE_DOWN));
    }
    Shell("xdotool mouseup 2");
    EXPECT_TRUE(testsupport::WaitFor([&] { return !frame->mouseHoldTimer.IsRunning(); }));
    // And off again.
    SetOption("/Options/MouseMode", 0);
    frame->InstallMouseHook();
    HookWitness witness;
    ASSERT_EQ(Shell("xdotool mousedown 2"), 0);
    ASSERT_TRUE(witness.Saw(platform::MOUSE_MIDDLE_DOWN));
    EXPECT_FALSE(frame->mouseHoldTimer.IsRunning());
    Shell("xdotool mouseup 2");
}
