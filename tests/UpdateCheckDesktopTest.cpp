// The main window's Help commands: the maker's pages opened in the browser
// (a recording stand-in) and the update check against a local web server
// (fixtures/update-server.py), with the message boxes that tell its outcome
// found by their titles and answered from the keyboard, as a user would.
#include "App/MainWindow/MainFrame.h"
#include "BrowserRecorder.h"
#include "MainFrameFixture.h"
#include "TestSupport.h"
#include "UpdateServer.h"
#include "Utility/LocalDates.h"
#include "Utility/UsageStats.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The program's titles of the outcome boxes.
const char* const newerTitle = "Kestrilog";
const char* const latestTitle = "Kestrilog Check for new version";
const char* const errorTitle = "Kestrilog: Error";

// The visible windows of this process whose title is exactly `title`.
bool WindowShown(const std::string& title)
{
    return testsupport::RunCommand("xdotool search --all --onlyvisible --pid " +
                                   std::to_string(getpid()) + " --name '^" + title +
                                   "$' >/dev/null 2>&1") == 0;
}

// The outcome boxes, answered as they come by a testsupport::BoxAnswerer.
const std::vector<std::string> boxTitles = {errorTitle, latestTitle, newerTitle};

class UpdateCheckDesktopTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        ASSERT_TRUE(server.Ready());
        wxTheApp->SetAppName("Kestrilog");
    }

    void TearDown() override
    {
        MainFrameFixture::TearDown();
        unsetenv("KESTRILOG_TEST_UPDATE_SITE");
    }

    // The pages' addresses, with the update page on the test server's site
    // for `mode`.
    void UseServer(const std::string& mode)
    {
        setenv("KESTRILOG_TEST_UPDATE_SITE", server.Site(mode).c_str(), 1);
        SetWebPageAddresses(query, false);
    }

    MainFrame* StartShown()
    {
        MainFrame* frame = Start();
        EXPECT_TRUE(testsupport::WaitFor([&] { return frame->IsShown(); }));
        return frame;
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        mainFrame->GetEventHandler()->ProcessEvent(event);
    }

    long Long(const char* key) { return Config().ReadLong(key, -1); }

    const wxString query = "utm_nooverride=1&ver=5.1&days=3&runs=7&lng=en_GB";
    BrowserRecorder browser{sandbox.Path()};
    UpdateServer server{sandbox.Path()};
};

} // namespace

TEST_F(UpdateCheckDesktopTest, HelpPagesOpenInTheBrowser)
{
    UseServer("same");
    StartShown();
    struct Case
    {
        int id;
        const wxString& page;
    };
    const Case cases[] = {
        {wxID_HELP, helpCenterUrl},
        {wxID_HOME, homePageUrl},
        {MainFrame::ID_SEND_FEEDBACK, feedbackUrl},
    };
    for (const Case& c : cases) {
        Command(c.id);
        EXPECT_TRUE(browser.WaitForPage((c.page + "&s=qkmemu").utf8_string())) << c.page;
    }
    EXPECT_EQ(browser.Pages().size(), 3u);
}

TEST_F(UpdateCheckDesktopTest, TheCommandTellsEveryOutcome)
{
    struct Case
    {
        const char* mode;
        const char* title;
        bool marked;
        long errors;
    };
    const Case cases[] = {
        {"newer", newerTitle, true, 0},    {"same", latestTitle, true, 0},
        {"older", latestTitle, true, 0},   {"comma", errorTitle, false, 1},
        {"missing", errorTitle, false, 2},
    };
    StartShown();
    for (const Case& c : cases) {
        UseServer(c.mode);
        Config().DeleteEntry("/updates/LastUpdate");
        testsupport::BoxAnswerer answerer(boxTitles);
        Command(MainFrame::ID_CHECK_FOR_UPDATES);
        ASSERT_TRUE(testsupport::WaitFor([&] { return !answerer.Answered().empty(); }, 30s))
            << c.mode;
        EXPECT_EQ(answerer.Answered().front(), c.title) << c.mode;
        EXPECT_TRUE(server.Logged("/" + std::string(c.mode) +
                                  "/download/updates.php?utm_nooverride=1&ver=5.1&days=3&runs=7&"
                                  "lng=en_GB&s=qkunc"))
            << c.mode;
        EXPECT_EQ(Config().HasEntry("/updates/LastUpdate"), c.marked) << c.mode;
        EXPECT_EQ(Long("/updates/ErrorCount"), c.errors) << c.mode;
    }
    // Yes in the box of a newer version opened the web site, with the tag of
    // the command.
    EXPECT_TRUE(browser.WaitForPage((homePageUrl + "&s=qkunc").utf8_string()));
}

TEST_F(UpdateCheckDesktopTest, TheAutomaticCheckIsSilentUnlessItFails)
{
    struct Case
    {
        const char* mode;
        // The box that comes, if any.
        const char* box;
    };
    const Case cases[] = {{"same", nullptr}, {"missing", errorTitle}, {"newer", newerTitle}};
    for (const Case& c : cases) {
        UseServer(c.mode);
        // Due: the last check was 40 days ago.
        const wxDateTime longAgo = wxDateTime::Now() - wxDateSpan::Days(40);
        Config().Write("/updates/LastUpdate", static_cast<long>(LocalMidnightSeconds(longAgo)));
        Config().Write("/updates/ErrorCount", 0L);
        auto answerer = std::make_unique<testsupport::BoxAnswerer>(boxTitles);
        MainFrame* frame = StartShown();
        EXPECT_TRUE(frame->pUpdateCheckTimer);
        // Five seconds after the start.
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                return server.Logged("/" + std::string(c.mode) + "/download/updates.php?") &&
                       (Long("/updates/ErrorCount") == 1 ||
                        Long("/updates/LastUpdate") == LocalMidnightSeconds(wxDateTime::Now()));
            },
            30s))
            << c.mode;
        EXPECT_TRUE(server.Logged(c.mode + std::string("/download/updates.php?") +
                                  query.utf8_string() + "&s=qkau"));
        if (c.box) {
            EXPECT_TRUE(testsupport::WaitFor([&] { return !answerer->Answered().empty(); }));
            EXPECT_EQ(answerer->Answered(), std::vector<std::string>{c.box});
        } else {
            // No box comes.
            EXPECT_FALSE(testsupport::WaitFor([&] { return !answerer->Answered().empty(); }, 1s));
        }
        EXPECT_TRUE(testsupport::WaitFor([&] { return !frame->pUpdateCheckTimer; }));
        answerer.reset();
        if (std::string(c.mode) == "newer") {
            // Nobody asked for the question: Return, which may have been
            // meant for the window below, answers No. The command's own
            // question, asked for, takes Return as Yes.
            testsupport::BoxAnswerer asked(boxTitles);
            Command(MainFrame::ID_CHECK_FOR_UPDATES);
            EXPECT_TRUE(browser.WaitForPage((homePageUrl + "&s=qkunc").utf8_string()));
            EXPECT_FALSE(browser.Opened((homePageUrl + "&s=qkau").utf8_string()))
                << testing::PrintToString(browser.Pages());
        }
        Close();
    }
}

TEST_F(UpdateCheckDesktopTest, ASilentServerNeitherHoldsTheWindowNorItsEnd)
{
    UseServer("hang");
    MainFrame* frame = StartShown();
    Command(MainFrame::ID_CHECK_FOR_UPDATES);
    ASSERT_TRUE(testsupport::WaitFor([&] { return server.Logged("/hang/"); }));
    // A second request while the first waits asks nothing more.
    Command(MainFrame::ID_CHECK_FOR_UPDATES);

    // The window handles its events meanwhile.
    bool handled = false;
    frame->CallAfter([&] { handled = true; });
    EXPECT_TRUE(testsupport::WaitFor([&] { return handled; }));
    EXPECT_FALSE(WindowShown(errorTitle));
    size_t requests = 0;
    for (const std::string& line : server.Requests())
        requests += line.find("\"path\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(requests, 1u);

    // Its end does not wait for the request: the request is still open once
    // the window is gone (waited for, it would have been given up, closing
    // its connection).
    Close();
    EXPECT_FALSE(server.Logged("\"closed\"")) << "the end waited for the request";
}
