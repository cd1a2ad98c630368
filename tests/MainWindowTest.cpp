// The main window coming and going on a private display with a window
// manager and a notification server: hot key 1 with the focus handed back
// and forth, minimizing and the close box, always on top, the caret
// fallback, the paste keystroke as a receiving window gets it, pasting into
// a GTK text field and a terminal-like window, and the usage counters with
// their achievement balloon and share prompt.
#include "App/MainWindow/MainFrame.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "FixtureProcess.h"
#include "GUI/ShareDlg.h"
#include "MainFrameFixture.h"
#include "Platform/Activation.h"
#include "Platform/ClipboardOwner.h"
#include "Platform/HotKeys.h"
#include "Platform/Windows.h"
#include "Platform/XConnection.h"
#include "ReceiverWindow.h"
#include "TestSupport.h"
#include "Utility/TooltipPlacement.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/timer.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using fixtures::FixtureProcess;
using testsupport::ActiveWindow;

namespace {

// How many presses of the main hot key the window has handled so far: a
// press has been once its event has been through the window. (Counted
// through a pointer of its own: the handler stays bound.)
std::shared_ptr<int> CountMainHotKeyPresses(MainFrame* frame)
{
    auto presses = std::make_shared<int>(0);
    frame->Bind(
        platform::EVT_HOTKEY_PRESSED,
        [presses](wxKeyEvent& event) {
            ++*presses;
            event.Skip();
        },
        MainFrame::HOTKEY_MAIN);
    return presses;
}

using Receiver = fixtures::ReceiverWindow;

class MainWindowTest : public MainFrameFixture
{
protected:
    platform::XWindowId OurWindow() const { return platform::GetNativeWindow(mainFrame); }

    // Shown and active, as the window manager says and as the toolkit has
    // heard by now.
    bool InFront(MainFrame* frame) const
    {
        return frame->IsShown() && frame->IsActive() &&
               ActiveWindow() == platform::GetNativeWindow(frame);
    }

    // Starts the window and waits until it is on screen and in front: the
    // window manager gives it the focus when it maps it, which must not rob
    // a receiver started after it.
    MainFrame* StartInFront()
    {
        MainFrame* frame = Start();
        EXPECT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }));
        return frame;
    }

    // Asks the window manager to minimize the main window until `done`.
    // A request it let pass is sent again, but only after a wait that grows:
    // on a loaded machine a request answered late would otherwise be
    // followed by a second one that minimizes the window again after the
    // test has brought it back.
    bool MinimizeByWindowManager(const std::function<bool()>& done)
    {
        std::chrono::milliseconds wait = 2s;
        for (int attempt = 0; attempt < 4; ++attempt, wait *= 2) {
            testsupport::RunCommand("xdotool windowminimize " + std::to_string(OurWindow()));
            if (testsupport::WaitFor(done, wait))
                return true;
        }
        return false;
    }
};

// Puts one text on the clipboard as a clip.
void PutText(const wxString& text)
{
    MyClipboardBase clipboard(nullptr, true);
    ASSERT_TRUE(MakeTextContent(text)->PutToClipboard(&clipboard, false));
}

// The X server's time now: a property change's, on a window made for it.
unsigned long ServerTime()
{
    platform::XConnection* connection = platform::XConnection::Get();
    if (!connection)
        return 0;
    Display* display = connection->Display();
    const Window window = XCreateSimpleWindow(display, connection->Root(), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    XChangeProperty(display, window, connection->Atom("KESTRILOG_TEST_TIME"), XA_STRING, 8,
                    PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    XDestroyWindow(display, window);
    XFlush(display);
    return event.xproperty.time;
}

} // namespace

TEST_F(MainWindowTest, HotKeyOneShowsTheWindowInFrontAndHidesItGivingTheFocusBack)
{
    // After the first run the window starts hidden (the hot key is the way
    // back); the user works in another program.
    Config().Write("/Options/MinimizeOnRun", true);
    Receiver entry({TEXT_ENTRY_RECEIVER_PATH, "--title", "Typing here"});
    ASSERT_NE(entry.window, 0u);
    MainFrame* frame = Start();
    ASSERT_TRUE(frame->CanComeBackWhenHidden());
    EXPECT_FALSE(frame->IsShown());
    ASSERT_TRUE(entry.Activate());

    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return InFront(frame); })) << ActiveWindow();
    EXPECT_EQ(frame->pasteTargetWindow, entry.window);
    const wxPoint shownAt = platform::GetWindowRect(OurWindow()).GetTopLeft();

    // Again: hidden, and the program before it has the keyboard again.
    size_t from = entry.LineCount();
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !frame->IsShown(); }));
    EXPECT_TRUE(testsupport::WaitFor([&] { return ActiveWindow() == entry.window; }));
    EXPECT_NE(entry.WaitFor("focus in", from), "");
    ASSERT_EQ(testsupport::RunCommand("xdotool type --delay 0 typed"), 0);
    EXPECT_EQ(entry.WaitFor("text typed", from), "text typed");

    // A third press brings it back where it was.
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }));
    EXPECT_EQ(platform::GetWindowRect(OurWindow()).GetTopLeft(), shownAt);

    // Shown but behind another window: the hot key brings it to the front.
    ASSERT_TRUE(entry.Activate());
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }));
    EXPECT_TRUE(frame->IsShown());

    // In a program on the hot keys' list the hot key does nothing.
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !frame->IsShown(); }));
    Config().Write("/Options/HotKeyAppsFilter", "/usr/bin/text-entry-receiver*");
    frame->ApplyFilters();
    ASSERT_TRUE(entry.Activate());
    const size_t focusLines = entry.LineCount();
    const std::shared_ptr<int> presses = CountMainHotKeyPresses(frame);
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    // The keystroke after it goes to the program in front.
    ASSERT_EQ(testsupport::RunCommand("xdotool type --delay 0 z"), 0);
    EXPECT_NE(entry.WaitFor("text typedz", focusLines), "");
    EXPECT_TRUE(testsupport::WaitFor([&] { return *presses == 1; }));
    EXPECT_FALSE(frame->IsShown());
}

TEST_F(MainWindowTest, OpenedAtTheMousePointerInsideTheWorkArea)
{
    // The mouse triggers open the window at the pointer (here 10 pixels above
    // the bottom of the screen: the window ends 5 pixels above it).
    MainFrame* frame = StartInFront();
    // Its size is the toolkit's once the toolkit has heard of it.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return frame->GetSize() == platform::GetWindowRect(OurWindow()).GetSize(); }));
    frame->MinimizeToTray();
    ASSERT_FALSE(frame->IsShown());
    ASSERT_EQ(testsupport::RunCommand("xdotool mousemove 700 790"), 0);
    ASSERT_TRUE(testsupport::WaitFor([] { return wxGetMousePosition() == wxPoint(700, 790); }));
    const wxPoint expected = frame->GetMousePopupPosition();
    EXPECT_EQ(expected.y + frame->GetSize().y, 800 - 5);
    frame->ShowWindow(true);
    ASSERT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }))
        << "active " << ActiveWindow() << ", ours " << OurWindow() << ", toolkit active "
        << frame->IsActive() << ", shown " << frame->IsShown() << ", iconized "
        << frame->IsIconized();
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return platform::GetWindowRect(OurWindow()).GetTopLeft() == expected;
    })) << platform::GetWindowRect(OurWindow()).GetTopLeft().x
        << "," << platform::GetWindowRect(OurWindow()).GetTopLeft().y;
}

TEST_F(MainWindowTest, ARememberedPlaceOffTheScreenComesUpWhollyOnIt)
{
    // An edited settings file: a size and a place that no screen has.
    Config().Write("/Layout/SelDlg/PosX", 99999999999L);
    Config().Write("/Layout/SelDlg/PosY", 99999999999L);
    Config().Write("/Layout/SelDlg/SizeW", -500L);
    Config().Write("/Layout/SelDlg/SizeH", 99999999999L);
    MainFrame* frame = Start();
    // At the window's minimum width and as high as the 1280 x 800 test
    // display (which has no panel), at its right edge; where the window
    // manager would have put it of its own accord is the left edge.
    const wxRect expected(880, 0, 400, 800);
    wxRect seen;
    EXPECT_TRUE(testsupport::WaitFor([&] {
        seen = platform::GetWindowRect(OurWindow());
        return frame->IsShown() && seen == expected;
    })) << "frame at "
        << seen.x << "," << seen.y << " (" << seen.width << "x" << seen.height << ")";
    // Saved back as it came up.
    Close();
    EXPECT_EQ(wxRect(Config().ReadLong("/Layout/SelDlg/PosX", 0),
                     Config().ReadLong("/Layout/SelDlg/PosY", 0),
                     Config().ReadLong("/Layout/SelDlg/SizeW", 0),
                     Config().ReadLong("/Layout/SelDlg/SizeH", 0)),
              expected);
}

TEST_F(MainWindowTest, MinimizingAndTheCloseBoxHideToTheTrayOnlyWithAWayBack)
{
    const struct
    {
        const char* name;
        long mainKeyCode;
        bool minimizeOnClose;
        bool modalDialog;
        bool closedHides;    // the close box hides the window
        bool minimizedHides; // minimizing hides it (else it stays minimized)
    } cases[] = {
        {"defaults", 68, true, false, true, true},
        {"no way back: the window is only minimized", 0, true, false, false, false},
        {"a modal dialog runs", 68, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config().Write("/Options/HotKey", c.mainKeyCode);
        Config().Write("/Options/MinimizeOnClose", c.minimizeOnClose);
        MainFrame* frame = Start();
        ASSERT_TRUE(testsupport::WaitFor([&] { return frame->IsShown() && OurWindow() != 0; }));
        ModalScope modal(c.modalDialog ? &frame->ModalDialogs() : nullptr);

        EXPECT_FALSE(frame->Close()) << "the close box never destroys the window";
        // Until the close box's effect is complete, as the user would see it:
        // without a way back the window manager has minimized the window.
        const bool closedMinimizes = !c.closedHides && !c.modalDialog;
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return frame->IsShown() == !c.closedHides && (!closedMinimizes || frame->IsIconized());
        }));
        EXPECT_EQ(mainFrame, frame);
        modal.End();
        frame->ShowWindow(false);
        ASSERT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }))
            << "shown " << frame->IsShown() << " iconized " << frame->IsIconized() << " active "
            << frame->IsActive() << " activeWindow " << ActiveWindow() << " ours "
            << platform::GetNativeWindow(frame) << " wmstate "
            << testsupport::CommandOutput("xprop -id " + std::to_string(OurWindow()) +
                                          " WM_STATE _NET_WM_STATE");
        ModalScope modalAgain(c.modalDialog ? &frame->ModalDialogs() : nullptr);

        // Minimized by the user, through the window manager (which lets a
        // request pass unanswered while it still takes the window on).
        EXPECT_TRUE(MinimizeByWindowManager(
            [&] { return c.minimizedHides ? !frame->IsShown() : frame->IsIconized(); }));
        EXPECT_EQ(frame->IsShown(), !c.minimizedHides);

        // Whichever way it went, hot key 1's command brings it back.
        modalAgain.End();
        frame->ToggleMainWindow();
        EXPECT_TRUE(testsupport::WaitFor([&] { return InFront(frame) && !frame->IsIconized(); }));
        Close();
    }
}

TEST_F(MainWindowTest, ShowingFocusesTheTreeOrTheRunningModalDialog)
{
    MainFrame* frame = Start();
    frame->MinimizeToTray();
    ASSERT_FALSE(frame->IsShown());
    frame->ShowWindow(false);
    ASSERT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }));
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(HistoryTab()->IsDescendant(focus));

    // A modal dialog of the program runs: hiding does nothing, and showing
    // gives the dialog the focus.
    wxDialog* dialog = new wxDialog(frame, wxID_ANY, "Modal");
    wxTimer timer;
    bool checked = false;
    std::unique_ptr<ModalScope> modal;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dialog->IsShown() || checked)
            return;
        modal = std::make_unique<ModalScope>(&frame->ModalDialogs());
        frame->MinimizeToTray();
        frame->ToggleMainWindow();
        EXPECT_TRUE(frame->IsShown());
        frame->ShowWindow(false);
        EXPECT_EQ(wxWindow::FindFocus(), dialog);
        checked = true;
        dialog->EndModal(wxID_CANCEL);
    });
    timer.Start(50);
    dialog->ShowModal();
    timer.Stop();
    modal.reset();
    EXPECT_TRUE(checked);
    dialog->Destroy();
}

TEST_F(MainWindowTest, AlwaysOnTopFlipsTheStyleAndItsCheckMark)
{
    MainFrame* frame = Start();
    const bool before = frame->HasFlag(wxSTAY_ON_TOP);
    for (bool expected : {!before, before}) {
        wxCommandEvent command(wxEVT_MENU, MainFrame::ID_ALWAYS_ON_TOP);
        frame->GetEventHandler()->ProcessEvent(command);
        EXPECT_EQ(frame->HasFlag(wxSTAY_ON_TOP), expected);
        wxUpdateUIEvent update(MainFrame::ID_ALWAYS_ON_TOP);
        frame->GetEventHandler()->ProcessEvent(update);
        EXPECT_TRUE(update.GetSetChecked());
        EXPECT_EQ(update.GetChecked(), expected);
    }
}

TEST_F(MainWindowTest, TheCaretIsTakenAtTheFocusedWindow)
{
    // X has no caret to ask for: the point is 20 pixels inside the corner of
    // the focused window's frame, here moved to (300, 250).
    Receiver entry({TEXT_ENTRY_RECEIVER_PATH, "--title", "Caret here"});
    ASSERT_NE(entry.window, 0u);
    ASSERT_TRUE(entry.Activate());
    const std::string id = std::to_string(entry.window);
    ASSERT_EQ(testsupport::RunCommand("xdotool windowmove --sync " + id + " 300 250"), 0);
    // Where the frame is: the window's place less its place in the frame.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        std::istringstream info(testsupport::CommandOutputLine(
            "xwininfo -id " + id + " | grep -E 'upper-left [XY]' | tr -dc '0-9\\n '"));
        int absoluteX = 0, absoluteY = 0, relativeX = 0, relativeY = 0;
        info >> absoluteX >> absoluteY >> relativeX >> relativeY;
        return absoluteX - relativeX == 300 && absoluteY - relativeY == 250;
    }));
    EXPECT_EQ(GetCaretScreenPosition(false), wxPoint(320, 270));
    // Centred on its 1280 x 800 monitor: 200 left and 100 up of the centre.
    EXPECT_EQ(GetCaretScreenPosition(true), wxPoint(440, 300));
}

TEST_F(MainWindowTest, PasteKeystrokeAsTheProgramInFrontGetsIt)
{
    MainFrame* frame = StartInFront();
    Receiver recorder({KEY_RECORDER_PATH, "--title", "Key recorder"});
    ASSERT_NE(recorder.window, 0u);
    ASSERT_TRUE(recorder.Activate());
    const struct
    {
        bool ctrlV;
        std::vector<std::string> events;
    } cases[] = {
        {false, {"down Shift_L -", "down Insert shift", "up Insert shift", "up Shift_L shift"}},
        {true, {"down Control_L -", "down v ctrl", "up v ctrl", "up Control_L ctrl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ctrlV ? "Ctrl+V" : "Shift+Insert");
        SetOption("/Options/PasteWithCtrlV", c.ctrlV);
        const size_t from = recorder.LineCount();
        frame->Paste().SendPasteKeystroke();
        ASSERT_NE(recorder.WaitFor(c.events.back(), from), "") << recorder.Report();
        std::vector<std::string> events;
        for (size_t i = from; i < recorder.process.Lines().size(); ++i)
            if (recorder.process.Lines()[i].rfind("focus", 0) != 0)
                events.push_back(recorder.process.Lines()[i]);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(MainWindowTest, PastingReachesAGtkFieldAndATerminalLikeWindow)
{
    MainFrame* frame = StartInFront();
    Receiver entry({TEXT_ENTRY_RECEIVER_PATH, "--title", "GTK field"});
    Receiver terminal({PASTE_RECEIVER_PATH, "--title", "Terminal-like"});
    ASSERT_NE(entry.window, 0u);
    ASSERT_NE(terminal.window, 0u);
    // What the user selected in the terminal before: PRIMARY gets it back.
    testsupport::Sandbox files;
    testsupport::WriteFile(files.Path() / "selection", "selected earlier");
    FixtureProcess selection(
        {"xclip", "-selection", "primary", "-quiet", "-i", (files.Path() / "selection").string()});
    ASSERT_TRUE(testsupport::WaitFor([] {
        return testsupport::CommandOutputLine("xclip -selection primary -o 2>/dev/null") ==
               "selected earlier";
    }));

    const std::string text = "Grüße, ✓ pasted";
    const struct
    {
        const char* name;
        Receiver* receiver;
        bool ctrlV;
        std::string expected;
    } cases[] = {
        {"GTK, Shift+Insert", &entry, false, "text " + text},
        {"GTK, Ctrl+V", &entry, true, "text " + text + text},
        {"terminal, Ctrl+V: the clipboard", &terminal, true, "paste CLIPBOARD " + text},
        {"terminal, Shift+Insert: PRIMARY", &terminal, false, "paste PRIMARY " + text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutText(wxString::FromUTF8(text));
        ASSERT_TRUE(c.receiver->Activate());
        const size_t from = c.receiver->LineCount();
        SetOption("/Options/PasteWithCtrlV", c.ctrlV);
        frame->Paste().SendPasteKeystroke();
        EXPECT_EQ(c.receiver->WaitFor(c.expected, from), c.expected) << c.receiver->Report();
    }
    // The paste fetched PRIMARY, which has the user's selection back.
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    EXPECT_TRUE(testsupport::WaitFor([owner] { return !owner->IsLendingToPrimary(); }));
    std::string primary;
    const bool givenBack = testsupport::WaitFor([&] {
        primary = testsupport::CommandOutputLine("xclip -selection primary -o 2>/dev/null");
        return primary == "selected earlier";
    });
    EXPECT_TRUE(givenBack) << "PRIMARY holds \"" << primary << '"';
}

namespace {

// A share prompt that the test answers as soon as it shows.
class ShareAnswer
{
public:
    explicit ShareAnswer(bool dontAskAgain)
    {
        timer.Bind(wxEVT_TIMER, [this, dontAskAgain](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<ShareDlg*>(window);
                if (!dialog || !dialog->IsModal())
                    continue;
                ++shown;
                modalFlagWhileShown = mainFrame && mainFrame->ModalDialogs().AnyOpen();
                dialog->pDontAskAgain->SetValue(dontAskAgain);
                dialog->EndModal(wxID_OK);
            }
        });
        timer.Start(20);
    }

    int shown = 0;
    bool modalFlagWhileShown = false;

private:
    wxTimer timer;
};

} // namespace

TEST_F(MainWindowTest, UsageCountersShowTheBalloonFromTheThresholdOn)
{
    MainFrame* frame = Start();
    int balloons = 0;
    frame->showAchievementBalloon = [&balloons] {
        ++balloons;
        return true;
    };
    wxDateTime now(1, wxDateTime::Mar, 2024, 10, 0, 0);
    frame->clock = [&now] {
        return now;
    };

    // The stored threshold 100, 60 copies and 39 pastes: the next paste
    // reaches it, and every copy or paste after it shows the balloon again.
    SetOption("/Stat/showShareMesageAfteXCount", 100);
    SetOption("/Stat/CountCopy", 60);
    SetOption("/Stat/CountPaste", 39);
    frame->IncreaseUseCounter(false);
    EXPECT_EQ(frame->countPaste, 40);
    EXPECT_EQ(balloons, 1);
    EXPECT_EQ(frame->achievementShownTime, now);
    frame->IncreaseUseCounter(true);
    EXPECT_EQ(frame->countCopy, 61);
    EXPECT_EQ(balloons, 2);

    // Threshold 0: never, whatever the counts.
    SetOption("/Stat/showShareMesageAfteXCount", 0);
    frame->IncreaseUseCounter(true);
    EXPECT_EQ(balloons, 2);

    // The counts compare as unsigned 32-bit numbers, and stop at the top.
    SetOption("/Stat/showShareMesageAfteXCount", 2147483647);
    SetOption("/Stat/CountCopy", 2147483647);
    SetOption("/Stat/CountPaste", 0);
    frame->IncreaseUseCounter(true);
    EXPECT_EQ(frame->countCopy, 2147483647);
    EXPECT_EQ(balloons, 3);
}

TEST_F(MainWindowTest, TheBalloonsOutcomeMovesTheThreshold)
{
    MainFrame* frame = Start();
    frame->showAchievementBalloon = [] {
        return true;
    };
    wxDateTime now(1, wxDateTime::Mar, 2024, 10, 0, 0);
    frame->clock = [&now] {
        return now;
    };
    const struct
    {
        const char* name;
        long count;
        long msUntilTimeout;
        long threshold;
    } timeouts[] = {
        {"closed within 7 s", 150, 3000, 250},
        {"at 6.999 s", 150, 6999, 250},
        {"timed out after 10 s", 150, 10000, 160},
        {"at exactly 7 s", 700, 7000, 710},
    };
    for (const auto& c : timeouts) {
        SCOPED_TRACE(c.name);
        SetOption("/Stat/showShareMesageAfteXCount", 100);
        SetOption("/Stat/CountCopy", c.count - 1);
        SetOption("/Stat/CountPaste", 0);
        frame->IncreaseUseCounter(true);
        now += wxTimeSpan::Milliseconds(c.msUntilTimeout);
        frame->OnAchievementBalloonTimeout();
        EXPECT_EQ(frame->shareThreshold, c.threshold);
        EXPECT_EQ(Config().ReadLong("/Stat/showShareMesageAfteXCount", -1), c.threshold);
    }

    // A balloon that no notification server shows counts as closed at once.
    frame->showAchievementBalloon = [] {
        return false;
    };
    SetOption("/Stat/showShareMesageAfteXCount", 100);
    SetOption("/Stat/CountCopy", 499);
    frame->IncreaseUseCounter(true);
    EXPECT_EQ(frame->shareThreshold, 600);

    // A click opens the share prompt; the threshold goes to the next band.
    const struct
    {
        long count;
        bool fromMenu;
        bool dontAskAgain;
        long before;
        long after;
    } prompts[] = {
        {99, false, false, 90, 90},     {150, false, false, 100, 500},
        {300, false, false, 100, 1000}, {1299, false, false, 100, 1500},
        {1899, false, false, 10, 2000}, {2500, false, false, 100, 4000},
        {150, true, false, 100, 100},   {150, true, true, 100, 0},
        {150, false, true, 100, 0},     {150, false, false, 0, 0},
    };
    for (const auto& c : prompts) {
        SCOPED_TRACE(std::to_string(c.count) +
                     (c.fromMenu ? " from the menu" : " from the balloon") +
                     (c.dontAskAgain ? ", don't ask again" : ""));
        SetOption("/Stat/CountCopy", c.count);
        SetOption("/Stat/CountPaste", 0);
        SetOption("/Stat/showShareMesageAfteXCount", c.before);
        ShareAnswer answer(c.dontAskAgain);
        frame->ShowSharePrompt(c.fromMenu);
        EXPECT_EQ(answer.shown, 1);
        EXPECT_TRUE(answer.modalFlagWhileShown);
        EXPECT_FALSE(frame->ModalDialogs().AnyOpen());
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(frame->shareThreshold, c.after);
    }
}

TEST_F(MainWindowTest, TheBalloonIsADesktopNotificationWhoseClickAndEndComeBack)
{
    // dunst serves this display's notifications.
    auto displayed = [] {
        return testsupport::CommandOutputLine("dunstctl count displayed 2>/dev/null");
    };
    MainFrame* frame = Start();
    SetOption("/Stat/showShareMesageAfteXCount", 100);
    SetOption("/Stat/CountCopy", 99);
    frame->IncreaseUseCounter(true);
    ASSERT_TRUE(testsupport::WaitFor([&] { return displayed() == "1"; })) << displayed();
    // Closed without a click: the time-out handler runs (at once: +100).
    ASSERT_EQ(testsupport::RunCommand("dunstctl close"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->shareThreshold == 200; }));

    // Clicked: the share prompt comes, and the threshold goes to its band.
    SetOption("/Stat/CountCopy", 199);
    frame->IncreaseUseCounter(true);
    ASSERT_TRUE(testsupport::WaitFor([&] { return displayed() == "1"; }));
    ShareAnswer answer(false);
    ASSERT_EQ(testsupport::RunCommand("dunstctl action 0"), 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return answer.shown == 1; }));
    EXPECT_TRUE(testsupport::WaitFor([&] { return frame->shareThreshold == 500; }));
    EXPECT_EQ(answer.shown, 1);
}
TEST_F(MainWindowTest, HotKeyOnePressedBeforeTheWindowIsOnScreenLeavesItInFront)
{
    // A locked history brings the window up at start, for its password; the
    // user presses hot key 1 in another program before the window manager
    // has put the window on screen. The press waits behind the window's way
    // to the screen and is handled once the window is in front.
    {
        MyDataProvider history;
        ASSERT_TRUE(history.Open(wxString::FromUTF8(sandbox.File("kestri.db")), "key"));
    }
    Receiver entry({TEXT_ENTRY_RECEIVER_PATH, "--title", "Typing here"});
    ASSERT_TRUE(entry.Activate());
    MainFrame* frame = Start();
    // (The toolkit maps the window only once its event loop has heard the
    // window manager's frame sizes: nothing has run it since the start.)
    ASSERT_TRUE(frame->IsShown());
    ASSERT_FALSE(platform::IsWindowViewable(OurWindow()));
    const unsigned long pressedAt = ServerTime();
    ASSERT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }));
    // The press as the hot key delivers it, with the server's time of it.
    wxKeyEvent press(platform::EVT_HOTKEY_PRESSED);
    press.SetId(MainFrame::HOTKEY_MAIN);
    press.SetEventObject(frame);
    press.SetTimestamp(pressedAt);
    frame->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(testsupport::WaitFor([&] { return InFront(frame); }));

    // A press made while it is in front hides it as ever, and the program
    // before it has the keyboard again.
    const std::shared_ptr<int> presses = CountMainHotKeyPresses(frame);
    ASSERT_EQ(testsupport::RunCommand("xdotool key ctrl+d"), 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return *presses == 1 && !frame->IsShown(); }));
    EXPECT_TRUE(testsupport::WaitFor([&] { return ActiveWindow() == entry.window; }));
}
