// How the main window goes at the end of a session: its state is saved while
// the store is open, a forced quit never destroys it under a running modal
// dialog, and a hidden window goes as surely as a shown one.
#include "App/MainWindow/MainFrame.h"
#include "MainFrameFixture.h"
#include "TestSupport.h"
#include "Utility/ConfigStore.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <string>
#include <unistd.h>

namespace {

// The window is not at the first start (no first-run wizard over it), and
// shown.
using MainFrameExitTest = MainFrameFixture;

TEST_F(MainFrameExitTest, ForcedQuitEndsTheModalDialogBeforeTheWindowGoes)
{
    MainFrame* const frame = Start();
    // On screen at its size: a window manager that maps it at its minimum
    // first, before the toolkit's own size arrives, would otherwise have the
    // toolkit and the screen disagree for a moment.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const testsupport::ScreenWindow shown = testsupport::FindScreenWindow("^Kestrilog");
        return shown.framed && shown.frameWidth == 450 && shown.frameHeight == 730 &&
               frame->GetSize() == wxSize(450, 730);
    }));

    wxDialog dialog(nullptr, wxID_ANY, "Some dialog");
    bool quitRan = false;
    dialog.CallAfter([&] {
        frame->SaveState();
        frame->Quit(true);
        quitRan = true;
    });
    ModalScope modal(&frame->ModalDialogs());
    const int result = dialog.ShowModal();
    modal.End();

    EXPECT_TRUE(quitRan);
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(mainFrame, frame) << "the window outlives the dialog's return";
    EXPECT_EQ(Config().ReadLong("/Layout/SelDlg/SizeW", 0), frame->GetSize().x);

    // Closed store: the destructor must not save (nor create a store).
    CloseConfigStore(true);
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame == nullptr; }));
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
}

// Runs an event loop until the toolkit's own idle handling has run, so that
// no idle time is left pending.
void RunLoopUntilIdle()
{
    wxGUIEventLoop loop;
    auto onIdle = [&loop](wxIdleEvent& event) {
        loop.ScheduleExit();
        event.Skip();
    };
    wxTheApp->Bind(wxEVT_IDLE, onIdle);
    // Should nothing be pending, the loop goes idle at the timer's call.
    wxTimer wake;
    wake.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxWakeUpIdle(); });
    wake.StartOnce(10);
    loop.Run();
    wake.Stop();
    wxTheApp->Unbind(wxEVT_IDLE, onIdle);
}

TEST_F(MainFrameExitTest, AHiddenWindowGoesWithoutAnyEventOfItsOwn)
{
    MainFrame* const frame = Start();
    const std::string ourWindows =
        "xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null";
    std::string window;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        window = testsupport::CommandOutput(ourWindows + " | head -1");
        return !window.empty();
    }));
    window.pop_back(); // the line's end
    // The toolkit takes a window that it sees mapped for shown again.
    RunLoopUntilIdle();

    // Hidden as the tray hides it. What hiding brings about is over once the
    // window manager has let the window go (it removes WM_STATE, and with it
    // the minimized mark, which the hiding puts back).
    frame->Show(false);
    frame->Iconize(true);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return testsupport::CommandOutput(ourWindows).empty() &&
               testsupport::CommandOutput("xprop -id " + window + " WM_STATE 2>&1")
                       .find("not found") != std::string::npos;
    }));
    RunLoopUntilIdle();
    frame->Iconize(true);
    RunLoopUntilIdle();
    ASSERT_FALSE(frame->IsShown());

    // The end of the session, then a plain event loop: nothing happens to a
    // hidden window that would make the toolkit go idle and delete it, so
    // the way out must get there by itself before the loop gives up.
    frame->SaveState();
    frame->Quit(true);
    wxGUIEventLoop loop;
    bool gaveUp = false;
    bool deletedInTime = false;
    auto onDestroy = [&](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame && loop.IsRunning()) {
            deletedInTime = !gaveUp;
            loop.ScheduleExit();
        }
        event.Skip();
    };
    frame->Bind(wxEVT_DESTROY, onDestroy);
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        gaveUp = true;
        loop.ScheduleExit();
    });
    giveUp.StartOnce(5000);
    loop.Run();
    giveUp.Stop();
    if (mainFrame)
        frame->Unbind(wxEVT_DESTROY, onDestroy);

    EXPECT_TRUE(deletedInTime);
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame == nullptr; }));
}

} // namespace
