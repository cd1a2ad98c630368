// The desktop harness works: a wx frame maps on the private display and is
// seen there by an outside X client, then closes cleanly.
#include "App/MainWindow/MainFrame.h"
#include "MainFrameFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <string>

namespace {

bool WindowVisibleByName(const std::string& title)
{
    return testsupport::RunCommand("xdotool search --onlyvisible --name '^" + title +
                                   "$' >/dev/null 2>&1") == 0;
}

} // namespace

using SmokeFrameTest = MainFrameFixture;

TEST_F(SmokeFrameTest, OpensOnThePrivateDisplayAndCloses)
{
    ASSERT_TRUE(getenv("DISPLAY") && *getenv("DISPLAY"));

    MainFrame* frame = Start();
    frame->Show();
    // The title names the view of the history tab.
    EXPECT_EQ(frame->GetTitle(), "Kestrilog (All clips)");
    EXPECT_TRUE(testsupport::WaitFor([] { return WindowVisibleByName("Kestrilog .All clips."); }));

    frame->Close(true);
    EXPECT_TRUE(testsupport::WaitFor(
        [] { return !wxTheApp->GetTopWindow() && !WindowVisibleByName("Kestrilog.*"); }));
}
