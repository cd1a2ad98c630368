// The main window's tooltips on a private display with a window manager: the
// text tooltip beside the window and at the screen's edge, the picture
// preview beside the window or scaled, the hide timer, and the events that
// hide both; neither ever takes the focus from the main window.
//
// With KESTRILOG_SCREENSHOT_DIR set, the screen with both tooltips up is
// saved there as tooltips.png.
#include "ClipDatabaseSupport.h"
#include "MainFrameFixture.h"

#include "App/MainWindow/MyImageToolTip.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MyDataProvider.h"
#include "Platform/Activation.h"
#include "Platform/TrackingTooltip.h"
#include "Platform/Windows.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

namespace {

// A picture with something to see: a colour gradient with a frame.
wxBitmap Picture(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
            image.SetRGB(x, y, edge ? 20 : static_cast<unsigned char>(255 * x / width),
                         edge ? 20 : static_cast<unsigned char>(255 * y / height), edge ? 20 : 160);
        }
    }
    return wxBitmap(image);
}

// Keeps the display's window manager from running while it lives, as a
// window manager busy with something else for a while would: what is asked
// of it waits.
class WindowManagerAsleep
{
public:
    WindowManagerAsleep()
    {
        // "_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x400001"
        const std::string line =
            testsupport::CommandOutputLine("xprop -root _NET_SUPPORTING_WM_CHECK");
        const size_t at = line.find("# ");
        if (at != std::string::npos)
            pid = platform::GetWindowPid(std::stoul(line.substr(at + 2), nullptr, 16));
        if (pid > 0)
            stopped = kill(static_cast<pid_t>(pid), SIGSTOP) == 0;
    }
    ~WindowManagerAsleep()
    {
        if (stopped)
            kill(static_cast<pid_t>(pid), SIGCONT);
    }
    WindowManagerAsleep(const WindowManagerAsleep&) = delete;
    WindowManagerAsleep& operator=(const WindowManagerAsleep&) = delete;

    bool Asleep() const { return stopped; }

private:
    long pid = 0;
    bool stopped = false;
};

class TooltipDesktopTest : public MainFrameFixture
{
protected:
    // The window shown and active where the window manager put it. (Moving
    // it would leave a move event on its way that hides what comes next.)
    // Active for the toolkit, which learns it from the focus, and for the
    // window manager, which says so a moment later (until then it may still
    // name the window of the test before).
    MainFrame* StartActive()
    {
        MainFrame* frame = Start();
        EXPECT_TRUE(testsupport::WaitFor([frame] {
            return frame->IsActive() &&
                   platform::GetWindowTitle(platform::GetActiveWindow()).StartsWith("Kestrilog");
        }));
        wxTheApp->Yield();
        return frame;
    }

    bool Tracking() { return TextTooltip() && TextTooltip()->IsTracking(); }

    // Shows another window of the program and has the window manager give it
    // the keyboard, as a click on it does. (Asked without waiting: --sync
    // would wait for this very process to take the focus while it is
    // blocked.)
    static bool ShowInFront(wxTopLevelWindow* window)
    {
        window->Show();
        const std::string title = window->GetTitle().utf8_string();
        return testsupport::WaitFor([&] {
            if (window->IsActive())
                return true;
            testsupport::RunCommand("xdotool search --name '^" + title +
                                    "$' windowactivate >/dev/null 2>&1");
            return false;
        });
    }

    // The focus stayed with the main window, whatever the tooltips did.
    void ExpectMainWindowActive()
    {
        wxTheApp->Yield();
        EXPECT_TRUE(mainFrame->IsActive());
        const platform::XWindowId active = platform::GetActiveWindow();
        EXPECT_TRUE(platform::GetWindowTitle(active).StartsWith("Kestrilog"))
            << platform::GetWindowTitle(active);
    }
};

TEST_F(TooltipDesktopTest, TheTextTooltipStandsBesideTheWindowAndInsideTheScreen)
{
    MainFrame* frame = StartActive();
    ASSERT_TRUE(TextTooltip());
    EXPECT_FALSE(Tracking());

    frame->ShowTextTooltip("\nA clip\nin two lines\n ", 600, 60, 98, 0);
    ASSERT_TRUE(Tracking());
    EXPECT_TRUE(TextTooltip()->IsShown());
    EXPECT_EQ(TextTooltip()->GetScreenPosition(), wxPoint(600, 60));
    const wxSize bubble = TextTooltip()->GetBubbleSize();
    EXPECT_EQ(TextTooltip()->GetSize(), bubble);
    EXPECT_GT(bubble.y, 4 * TextTooltip()->GetCharHeight());

    // Too wide for the right: with a limit it ends there (left of the main
    // window), without one 10 pixels before the screen's edge.
    const wxString wide(wxString('w', 60));
    frame->ShowTextTooltip(wide, 1200, 60, 700, 0);
    const int width = TextTooltip()->GetBubbleSize().x;
    ASSERT_GT(width, 100);
    ASSERT_LT(width, 700);
    EXPECT_EQ(TextTooltip()->GetScreenPosition(), wxPoint(700 - width, 60));
    frame->ShowTextTooltip(wide, 1200, 790, 0, 0);
    EXPECT_EQ(TextTooltip()->GetScreenPosition(),
              wxPoint(1280 - width - 10, 800 - TextTooltip()->GetBubbleSize().y - 10));

    // Long lines wrap at 500 pixels.
    frame->ShowTextTooltip(wxString('m', 400), 10, 10, 0, 0);
    EXPECT_LE(TextTooltip()->GetBubbleSize().x, 500 + 20);
    EXPECT_GT(TextTooltip()->GetBubbleSize().y, 2 * TextTooltip()->GetCharHeight());

    // Beside a window in the middle of the screen (x 416, 448 wide) there is
    // room on neither side: the tooltip goes over the window, whole.
    frame->ShowTextTooltip(wxString('m', 400), 865, 60, 414, 0);
    const int wrapped = TextTooltip()->GetBubbleSize().x;
    ASSERT_GT(wrapped, 414);
    EXPECT_EQ(TextTooltip()->GetScreenPosition(), wxPoint(1280 - wrapped - 10, 60));

    ExpectMainWindowActive();
    frame->HideTooltip();
    EXPECT_FALSE(Tracking());
    EXPECT_FALSE(TextTooltip()->IsShown());

    // An empty text shows nothing.
    frame->ShowTextTooltip("", 600, 60, 0, 0);
    EXPECT_FALSE(TextTooltip()->IsShown());
}

TEST_F(TooltipDesktopTest, ThePicturePreviewGoesRightThenLeftThenScaled)
{
    MainFrame* frame = StartActive();
    // Right of the window: room for 1280 - 760 - 10 = 510 pixels.
    frame->ShowImageTooltip(Picture(400, 300), 760, 60, 298, 0);
    ASSERT_TRUE(frame->pImageToolTip);
    EXPECT_TRUE(testsupport::WaitFor(
        [frame] { return frame->pImageToolTip->GetScreenPosition() == wxPoint(760, 60); }));
    EXPECT_EQ(frame->pImageToolTip->GetSplashWindow()->GetSize(), wxSize(400, 300));
    // Framed by a simple border of one pixel.
    EXPECT_EQ(frame->pImageToolTip->GetClientSize(), wxSize(402, 302));
    EXPECT_EQ(frame->pImageToolTip->GetParent(), frame);
    ExpectMainWindowActive();
    ASSERT_TRUE(frame->pImageToolTip) << "the preview must stay up";

    // Too wide for the right, fits left of the limit (298 - 200 = 98: no).
    // With a wider main window's left edge at 1100: left room 900.
    frame->ShowImageTooltip(Picture(800, 200), 760, 60, 1100, 0);
    ASSERT_TRUE(frame->pImageToolTip);
    EXPECT_TRUE(testsupport::WaitFor(
        [frame] { return frame->pImageToolTip->GetScreenPosition() == wxPoint(300, 60); }));

    // Too wide for both: scaled to the wider side (the right, 510 pixels).
    frame->ShowImageTooltip(Picture(1020, 400), 760, 60, 298, 0);
    ASSERT_TRUE(frame->pImageToolTip);
    EXPECT_EQ(frame->pImageToolTip->GetSplashWindow()->GetSize(), wxSize(510, 200));

    // A preview too large is never shown, and the earlier one is gone.
    frame->ShowImageTooltip(Picture(10, 9000), 760, 60, 298, 0);
    EXPECT_FALSE(frame->pImageToolTip);
    // A picture near the caret (no limit) has no parent and no placement.
    frame->ShowImageTooltip(Picture(200, 100), 1200, 700, 0, 0);
    ASSERT_TRUE(frame->pImageToolTip);
    EXPECT_EQ(frame->pImageToolTip->GetParent(), nullptr);
    ExpectMainWindowActive();
    frame->CloseImageToolTip();
    EXPECT_FALSE(frame->pImageToolTip);
}

TEST_F(TooltipDesktopTest, TheTimerHidesBothAndZeroKeepsThemUp)
{
    MainFrame* frame = StartActive();
    frame->ShowTextTooltip("kept", 600, 60, 98, 0);
    frame->ShowImageTooltip(Picture(100, 100), 600, 200, 98, 0);
    EXPECT_FALSE(frame->tooltipTimer.IsRunning());

    frame->ShowTextTooltip("for a moment", 600, 60, 98, 300);
    EXPECT_TRUE(frame->tooltipTimer.IsRunning());
    EXPECT_TRUE(Tracking());
    EXPECT_TRUE(testsupport::WaitFor([&] { return !Tracking() && !frame->pImageToolTip; }));
    EXPECT_FALSE(frame->tooltipTimer.IsRunning()) << "one-shot";
}

TEST_F(TooltipDesktopTest, MovingOrLeavingTheWindowHidesBoth)
{
    MainFrame* frame = StartActive();
    frame->ShowTextTooltip("text", 600, 60, 98, 0);
    frame->ShowImageTooltip(Picture(100, 100), 600, 200, 98, 0);
    // What the window manager reports while it frames a window: a move to
    // the frame's corner that leaves the window where it is.
    wxMoveEvent none(frame->GetPosition() - wxPoint(1, 20), frame->GetId());
    none.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(none);
    EXPECT_TRUE(Tracking() && frame->pImageToolTip);

    // Moved from outside (as by the user), then by the program itself.
    EXPECT_EQ(testsupport::RunCommand("xdotool search --name '^Kestrilog' windowmove 200 100"), 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !Tracking() && !frame->pImageToolTip; }));
    frame->ShowTextTooltip("text", 600, 60, 98, 0);
    frame->ShowImageTooltip(Picture(100, 100), 600, 200, 98, 0);
    frame->Move(120, 60);
    EXPECT_TRUE(!Tracking() && !frame->pImageToolTip);

    // Another window of the program becomes active.
    frame->ShowTextTooltip("text", 600, 60, 98, 0);
    frame->ShowImageTooltip(Picture(100, 100), 600, 200, 98, 0);
    ASSERT_TRUE(Tracking() && frame->pImageToolTip);
    auto* other = new wxFrame(nullptr, wxID_ANY, "Other", wxPoint(700, 400), wxSize(300, 200));
    EXPECT_TRUE(ShowInFront(other));
    EXPECT_TRUE(testsupport::WaitFor([&] { return !Tracking() && !frame->pImageToolTip; }));
    other->Destroy();
}

TEST_F(TooltipDesktopTest, ADialogOfOursTakingTheKeyboardHidesBothWhereverTheyStand)
{
    // Shown while another window is in front (as Quick Copy shows them): no
    // deactivation of the main window is left to hide them.
    MainFrame* frame = StartActive();
    auto* other = new wxFrame(nullptr, wxID_ANY, "Other", wxPoint(700, 400), wxSize(300, 200));
    ASSERT_TRUE(ShowInFront(other));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !frame->IsActive(); }));
    frame->ShowTextTooltip("text", 600, 60, 0, 0);
    frame->ShowImageTooltip(Picture(100, 100), 600, 200, 0, 0);
    ASSERT_TRUE(Tracking() && frame->pImageToolTip);

    // A wizard of the program comes up and takes the keyboard.
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Wizard", wxPoint(300, 300), wxSize(300, 200));
    EXPECT_TRUE(ShowInFront(dialog));
    EXPECT_TRUE(testsupport::WaitFor([&] { return !Tracking() && !frame->pImageToolTip; }));
    dialog->Destroy();
    other->Destroy();
}

TEST_F(TooltipDesktopTest, AKeyPressedInTheProgramClosesThePreview)
{
    MainFrame* frame = StartActive();
    frame->ShowImageTooltip(Picture(100, 100), 600, 200, 98, 0);
    ASSERT_TRUE(frame->pImageToolTip);
    ExpectMainWindowActive();
    EXPECT_EQ(testsupport::RunCommand("xdotool key shift"), 0);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !frame->pImageToolTip; }));
}

TEST_F(TooltipDesktopTest, LinksAreShownAsLinksOnlyWhileTheOptionIsOn)
{
    // The link markup takes no room when it is parsed.
    auto bubbleWidth = [](const wxString& text) {
        mainFrame->ShowTextTooltip(text, 600, 60, 0, 0);
        return TextTooltip()->GetBubbleSize().x;
    };
    Start();
    EXPECT_EQ(bubbleWidth("<a>link</a>"), bubbleWidth("link"));
    Close();

    Config().Write("/Options/ToolTipParseLinks", false);
    Start();
    EXPECT_GT(bubbleWidth("<a>link</a>"), bubbleWidth("link"));
}

// "Automatically show tooltip when main window is opened": the selected
// clip's tooltip comes once the window manager has made the window active,
// however long it takes, after the start, after each showing by the hot key
// and after a tab change made while another window had the keyboard; never
// for a showing that a hiding overtook.
TEST_F(TooltipDesktopTest, TheSelectedClipsTooltipComesOnceTheOpenedWindowIsActive)
{
    {
        MyDataProvider history;
        ASSERT_TRUE(history.Open(wxString::FromUTF8(sandbox.File("kestri.db")), wxString()));
        DuplicateCheckList none(0, &history);
        ASSERT_GT(history.AddNewLogEntry(cliptest::TextClip("the older clip"), &none, false), 0);
        ASSERT_GT(history.AddNewLogEntry(cliptest::TextClip("the newest clip"), &none, false), 0);
    }
    MainFrame* frame = Start();
    const auto newestShown = [frame] {
        return InFront(frame) && TextTooltip() && TextTooltip()->IsTracking() &&
               TextTooltip()->GetTipText().Contains("the newest clip");
    };
    const auto hotKey = [] {
        return testsupport::RunCommand("xdotool key ctrl+d") == 0;
    };
    const auto hideByHotKey = [&] {
        return hotKey() && testsupport::WaitFor([frame] { return !frame->IsShown(); });
    };

    // The start shows the window with the history in front.
    EXPECT_TRUE(testsupport::WaitFor(newestShown));

    // Hot key 1 hides the window (the tooltip with it) and brings it back.
    ASSERT_TRUE(hideByHotKey());
    EXPECT_FALSE(TextTooltip()->IsTracking());
    ASSERT_TRUE(hotKey());
    EXPECT_TRUE(testsupport::WaitFor(newestShown));

    // A window manager that takes its time: nothing while it has not made
    // the window active, the tooltip once it has.
    ASSERT_TRUE(hideByHotKey());
    {
        WindowManagerAsleep asleep;
        ASSERT_TRUE(asleep.Asleep());
        ASSERT_TRUE(hotKey());
        ASSERT_TRUE(testsupport::WaitFor([frame] { return frame->IsShown(); }));
        EXPECT_FALSE(testsupport::WaitFor([] { return TextTooltip()->IsTracking(); },
                                          std::chrono::seconds(1)));
    }
    EXPECT_TRUE(testsupport::WaitFor(newestShown));

    // Hidden again (as the tray icon or a paste hides it) before the window
    // manager made it active: no tooltip then, nor when the window manager
    // has caught up. Until another window of ours is active, it has handled
    // the window's showing and hiding, and the program what it heard of them.
    ASSERT_TRUE(hideByHotKey());
    const wxString untouched = "no tooltip shown since";
    TextTooltip()->UpdateTipText(untouched);
    auto* other = new wxFrame(nullptr, wxID_ANY, "Other", wxPoint(700, 400), wxSize(300, 200));
    {
        WindowManagerAsleep asleep;
        ASSERT_TRUE(asleep.Asleep());
        ASSERT_TRUE(hotKey());
        ASSERT_TRUE(testsupport::WaitFor([frame] { return frame->IsShown(); }));
        frame->MinimizeToTray();
        ASSERT_FALSE(frame->IsShown());
    }
    EXPECT_TRUE(ShowInFront(other));
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield();
    EXPECT_EQ(TextTooltip()->GetTipText(), untouched);
    EXPECT_FALSE(TextTooltip()->IsTracking());

    // A tab change while another window has the keyboard (a dialog of ours
    // that has just closed, say): the tooltip comes once the main window is
    // active again.
    ASSERT_TRUE(hotKey());
    ASSERT_TRUE(testsupport::WaitFor(newestShown));
    ASSERT_TRUE(ShowInFront(other));
    ASSERT_TRUE(testsupport::WaitFor([] { return !TextTooltip()->IsTracking(); }));
    Notebook()->SetSelection(1);
    Notebook()->SetSelection(0);
    // As a click on it does (the toolkit may have activated it already).
    EXPECT_TRUE(platform::ActivateWindow(platform::GetNativeWindow(frame), 0));
    EXPECT_TRUE(testsupport::WaitFor(newestShown));
    other->Destroy();
}

TEST_F(TooltipDesktopTest, Screenshot)
{
    const char* folder = std::getenv("KESTRILOG_SCREENSHOT_DIR");
    MainFrame* frame = StartActive();
    const wxRect window = frame->GetScreenRect();
    frame->ShowTextTooltip(
        "\nA copied sentence from an editor, long enough that the tooltip wraps it at its "
        "maximal width of five hundred pixels.\n\tIndented by a tab.\nA <a href=\"x\">link</a> "
        "in the text.\n \n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n Application: "
        "gedit\n Title: notes.txt - gedit\n URL: \n Created: 2018-03-02 09:05:07\n"
        "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
        window.GetRight() + 1, window.y + 30, window.x - 2, 0);
    frame->ShowImageTooltip(Picture(320, 200), window.GetRight() + 1, window.y + 380, window.x - 2,
                            0);
    // A second preview, near a caret, over the light window: its border keeps
    // it apart. The first one (a child of the window) goes with the window.
    wxImage light(160, 100);
    light.SetRGB(wxRect(0, 0, 160, 100), 250, 250, 250);
    frame->pImageToolTip = nullptr;
    frame->ShowImageTooltip(wxBitmap(light), window.x + 60, window.y + 300, 0, 0);
    ASSERT_TRUE(Tracking() && frame->pImageToolTip);
    ExpectMainWindowActive();
    if (!folder)
        return;
    wxTheApp->Yield();
    const std::string file = std::string(folder) + "/tooltips.png";
    EXPECT_EQ(testsupport::RunCommand("import -window root '" + file + "'"), 0);
}

} // namespace
