// The shared test helpers that drive the event loop and the desktop: waiting
// keeps its deadline whatever a handler does, and commands started from
// inside the loop leave it running.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(WaitFor, KeepsItsDeadlineWhileATimerOutlastsItsPeriod)
{
    // A window on screen gives the loop something pending at each turn,
    // and a periodic timer whose handler outlasts its period is due again
    // when it returns: a yield that runs until nothing is pending never
    // comes back.
    std::unique_ptr<wxFrame, void (*)(wxFrame*)> frame(new wxFrame(nullptr, wxID_ANY, "Shown"),
                                                       [](wxFrame* shown) { shown->Destroy(); });
    new wxTextCtrl(frame.get(), wxID_ANY, "text");
    frame->Show();
    wxTimer slow;
    int ticks = 0;
    slow.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) {
        ++ticks;
        std::this_thread::sleep_for(60ms);
    });
    slow.Start(20);
    const auto start = Clock::now();
    EXPECT_FALSE(testsupport::WaitFor([] { return false; }, 500ms));
    slow.Stop();
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_GT(ticks, 1);
}

TEST(BackgroundCommand, RunsWhileTheLoopGoesOn)
{
    testsupport::Sandbox sandbox;
    const std::string go = sandbox.File("go");
    // Ends once the loop has run on and made the file it waits for.
    testsupport::BackgroundCommand command("while [ ! -e '" + go +
                                           "' ]; do sleep 0.01; done; echo ended; exit 3");
    EXPECT_FALSE(command.Done());
    EXPECT_EQ(command.Status(), -1);
    bool ran = false;
    wxTheApp->CallAfter([&] {
        ran = true;
        testsupport::WriteFile(go, "");
    });
    ASSERT_TRUE(testsupport::WaitFor([&] { return command.Done(); }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(command.Status(), 3);
    EXPECT_EQ(command.Output(), "ended\n");
}

TEST(BoxAnswerer, PressesReturnInEachBoxOfItsTitlesOnce)
{
    testsupport::BoxAnswerer answerer({"First box", "Second box"});
    // Counted by a timer of the modal loops meanwhile: the loop never waits
    // for the answerer's commands.
    int ticks = 0;
    wxTimer counter;
    counter.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; });
    counter.Start(20);
    for (const char* title : {"Second box", "First box"}) {
        wxMessageDialog box(nullptr, "Answered from outside", title, wxYES_NO | wxNO_DEFAULT);
        const int before = ticks;
        EXPECT_EQ(box.ShowModal(), wxID_NO) << title;
        EXPECT_GT(ticks, before) << title;
    }
    counter.Stop();
    EXPECT_EQ(answerer.Answered(), (std::vector<std::string>{"Second box", "First box"}));
}

} // namespace
