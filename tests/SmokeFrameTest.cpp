// The desktop harness works: a wx frame maps on the private display and is
// seen there by an outside X client, then closes cleanly.
#include "App/MainWindow/MainFrame.h"
#include "TestSupport.h"
#include "Utility/AppFolders.h"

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

TEST(SmokeFrame, OpensOnThePrivateDisplayAndCloses)
{
    ASSERT_TRUE(getenv("DISPLAY") && *getenv("DISPLAY"));

    // The history opens its database in the data folder.
    testsupport::Sandbox sandbox;
    dataDir = wxString::FromUTF8(sandbox.Path().string()) + "/";

    mainFrame = new MainFrame();
    MainFrame* frame = mainFrame;
    ASSERT_TRUE(frame->Create(nullptr));
    frame->Show();
    // The title names the view of the history tab.
    EXPECT_EQ(frame->GetTitle(), "Kestrilog (All clips)");
    EXPECT_TRUE(testsupport::WaitFor([] { return WindowVisibleByName("Kestrilog .All clips."); }));

    frame->Close(true);
    EXPECT_TRUE(testsupport::WaitFor(
        [] { return !wxTheApp->GetTopWindow() && !WindowVisibleByName("Kestrilog.*"); }));
}
