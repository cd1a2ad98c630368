// Window layout memory: the placement rule, what a start reads back from the
// store, and which moves and resizes of a real window are remembered.
#include "TestSupport.h"
#include "Utility/ConfigStore.h"
#include "Utility/Helpers.h"
#include "Utility/WindowManagerHelper.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <wx/fileconf.h>
#include <wx/frame.h>

namespace {

// A window's outer frame as another X client sees it on screen; empty while
// the window is not shown or not framed yet.
wxRect ScreenFrame(const std::string& title)
{
    const testsupport::ScreenWindow window = testsupport::FindScreenWindow("^" + title + "$");
    if (!window.viewable || !window.framed)
        return wxRect();
    return wxRect(window.frameX, window.frameY, window.frameWidth, window.frameHeight);
}

struct ClampCase
{
    const char* name;
    wxPoint position;
    wxSize size;
    wxSize screen;
    wxSize minSize;
    wxPoint expectedPosition;
    wxSize expectedSize;
};

const ClampCase clampCases[] = {
    {"nothing stored", {-1, -1}, {450, 730}, {1280, 800}, {}, {-1, 0}, {450, 730}},
    {"far right and below", {5000, 3000}, {400, 500}, {1920, 1080}, {}, {1820, 980}, {400, 500}},
    {"wider than the screen", {0, 0}, {3000, 500}, {1920, 1080}, {}, {0, 0}, {1920, 500}},
    {"too far left", {-3000, 10}, {3000, 500}, {1920, 1080}, {}, {200 - 1920, 10}, {1920, 500}},
    {"left edge keeps 200 pixels",
     {-400, 10},
     {450, 500},
     {1920, 1080},
     {},
     {-250, 10},
     {450, 500}},
    {"below the minimum", {10, 10}, {10, 20}, {1920, 1080}, {400, 450}, {10, 10}, {400, 450}},
    {"minimum, then the screen",
     {250, 10},
     {10, 20},
     {300, 300},
     {400, 450},
     {200, 10},
     {300, 300}},
    {"no screen: only the minimum",
     {5000, -7},
     {10, 900},
     {0, 0},
     {400, 450},
     {5000, -7},
     {400, 900}},
};

TEST(WindowLayout, ClampRule)
{
    for (const ClampCase& c : clampCases) {
        SCOPED_TRACE(c.name);
        wxPoint position = c.position;
        wxSize size = c.size;
        ClampWindowLayout(position, size, c.screen, c.minSize);
        EXPECT_EQ(position, c.expectedPosition);
        EXPECT_EQ(size, c.expectedSize);
    }
}

class WindowLayoutStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallConfigStore(OpenConfigStore(wxString::FromUTF8(sandbox.File("kestrilog.cfg")),
                                           "Kestrilog", "QuellmarDorvent"));
    }
    void TearDown() override { CloseConfigStore(false); }

    void Store(const wxString& name, long x, long y, long w, long h, bool maximized)
    {
        wxConfigBase* config = wxConfigBase::Get();
        config->Write("/Layout/" + name + "/PosX", x);
        config->Write("/Layout/" + name + "/PosY", y);
        config->Write("/Layout/" + name + "/SizeW", w);
        config->Write("/Layout/" + name + "/SizeH", h);
        config->Write("/Layout/" + name + "/IsMaximized", maximized);
    }

    long Stored(const wxString& name, const wxString& key)
    {
        return wxConfigBase::Get()->ReadLong("/Layout/" + name + "/" + key, -12345);
    }

    testsupport::Sandbox sandbox;
};

TEST_F(WindowLayoutStore, LoadReadsClampsAndLeavesTheStorePathAlone)
{
    EXPECT_EQ(GetVirtualScreenSize(), wxSize(1280, 800)) << "the test display";
    wxConfigBase::Get()->SetPath("/Options");

    WindowManagerHelper fresh(nullptr, "Fresh");
    wxPoint position = wxDefaultPosition;
    wxSize size(450, 730);
    fresh.LoadWindowLayout(position, size);
    EXPECT_EQ(position, wxPoint(-1, 0));
    EXPECT_EQ(size, wxSize(450, 730));
    EXPECT_FALSE(fresh.IsMaximized());

    // Kept on the screen, and then wholly inside its work area (the test
    // display's whole screen: it has no panel).
    Store("Away", 5000, 3000, 400, 500, true);
    WindowManagerHelper away(nullptr, "Away");
    away.LoadWindowLayout(position, size);
    EXPECT_EQ(position, wxPoint(880, 300));
    EXPECT_EQ(size, wxSize(400, 500));
    EXPECT_TRUE(away.IsMaximized());

    // Values that no screen has and no int holds, as an edited file may
    // have them.
    Store("Extreme", -99999999999L, 99999999999L, -500, 99999999999L, false);
    WindowManagerHelper extreme(nullptr, "Extreme");
    size = wxSize(450, 730);
    extreme.LoadWindowLayout(position, size, wxSize(400, 450));
    EXPECT_EQ(position, wxPoint(0, 0));
    EXPECT_EQ(size, wxSize(400, 800));

    Store("Tiny", 20, 30, 5, 0, false);
    WindowManagerHelper tiny(nullptr, "Tiny");
    size = wxSize(450, 730);
    tiny.LoadWindowLayout(position, size, wxSize(400, 450));
    EXPECT_EQ(position, wxPoint(20, 30));
    EXPECT_EQ(size, wxSize(400, 450)) << "a damaged size is raised to the window's minimum";

    EXPECT_EQ(wxConfigBase::Get()->GetPath(), "/Options");
}

TEST_F(WindowLayoutStore, RemembersTheLastNormalPlacementOfARealWindow)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Layout test");
    WindowManagerHelper helper(frame, "LayoutTest");
    frame->PushEventHandler(&helper);
    frame->Show();
    ASSERT_TRUE(testsupport::WaitFor([&] { return !ScreenFrame("Layout test").IsEmpty(); }));
    frame->SetSize(150, 120, 500, 600);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return ScreenFrame("Layout test") == wxRect(150, 120, 500, 600); }));
    helper.SaveWindowLayout();
    const wxPoint normalPosition(150, 120);
    EXPECT_EQ(Stored("LayoutTest", "SizeW"), 500);
    EXPECT_EQ(Stored("LayoutTest", "SizeH"), 600);
    EXPECT_EQ(Stored("LayoutTest", "PosX"), normalPosition.x);
    EXPECT_EQ(Stored("LayoutTest", "PosY"), normalPosition.y);
    EXPECT_EQ(Stored("LayoutTest", "IsMaximized"), 0);

    // Maximized: the state is kept, the normal size and position stay.
    frame->Maximize();
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->IsMaximized(); }));
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->GetSize() != wxSize(500, 600); }));
    wxMoveEvent move(wxPoint(3, 4), frame->GetId());
    frame->GetEventHandler()->ProcessEvent(move);
    helper.SaveWindowLayout();
    EXPECT_EQ(Stored("LayoutTest", "IsMaximized"), 1);
    EXPECT_EQ(Stored("LayoutTest", "SizeW"), 500);
    EXPECT_EQ(Stored("LayoutTest", "SizeH"), 600);
    EXPECT_EQ(Stored("LayoutTest", "PosX"), normalPosition.x);
    EXPECT_EQ(Stored("LayoutTest", "PosY"), normalPosition.y);

    // The file was flushed by the save.
    wxFileConfig onDisk(wxEmptyString, wxEmptyString,
                        wxString::FromUTF8(sandbox.File("kestrilog.cfg")), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(onDisk.ReadLong("/Layout/LayoutTest/IsMaximized", 0), 1);

    frame->PopEventHandler();
    frame->Destroy();
    EXPECT_TRUE(testsupport::WaitFor([] { return wxTopLevelWindows.empty(); }));
}

// The end of the session comes as a signal, which can be handled before the
// toolkit has seen a resize that the display already shows: the save takes
// the window as it is on screen.
TEST_F(WindowLayoutStore, AResizeNotYetSeenAsAnEventIsSavedAsTheScreenShowsIt)
{
    auto* frame =
        new wxFrame(nullptr, wxID_ANY, "Resized from outside", wxPoint(100, 50), wxSize(450, 500));
    WindowManagerHelper helper(frame, "Outside");
    frame->PushEventHandler(&helper);
    frame->Show();
    // Shown, and the toolkit has seen it at the size it asked for.
    wxRect shown;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        shown = ScreenFrame("Resized from outside");
        return shown.GetSize() == wxSize(450, 500) && frame->GetScreenRect() == shown;
    }));

    // No event is processed between the resize and the save.
    std::string window =
        testsupport::CommandOutput("xdotool search --onlyvisible --name '^Resized from outside$'");
    window = window.substr(0, window.find('\n'));
    ASSERT_EQ(testsupport::RunCommand("xdotool windowsize --sync " + window + " 520 610"), 0);
    helper.SaveWindowLayout();
    EXPECT_EQ(Stored("Outside", "SizeW"), 520 + 450 - frame->GetClientSize().x);
    EXPECT_EQ(Stored("Outside", "SizeH"), 610 + 500 - frame->GetClientSize().y);
    EXPECT_EQ(Stored("Outside", "PosX"), shown.x);
    EXPECT_EQ(Stored("Outside", "PosY"), shown.y);

    frame->PopEventHandler();
    frame->Destroy();
    EXPECT_TRUE(testsupport::WaitFor([] { return wxTopLevelWindows.empty(); }));
}

// The window manager places new windows itself unless told otherwise: a
// remembered position must still be where the window appears.
TEST_F(WindowLayoutStore, ARememberedPositionIsWhereTheWindowAppears)
{
    wxConfigBase::Get()->Write("/Layout/Placed/PosX", 300L);
    wxConfigBase::Get()->Write("/Layout/Placed/PosY", 200L);
    wxConfigBase::Get()->Write("/Layout/Placed/SizeW", 400L);
    wxConfigBase::Get()->Write("/Layout/Placed/SizeH", 300L);

    auto* frame = new wxFrame();
    WindowManagerHelper helper(frame, "Placed");
    wxPoint position = wxDefaultPosition;
    wxSize size(450, 730);
    helper.LoadWindowLayout(position, size, wxSize(100, 100));
    ASSERT_EQ(position, wxPoint(300, 200));
    ASSERT_TRUE(frame->Create(nullptr, wxID_ANY, "Placed window", position, size));
    frame->PushEventHandler(&helper);
    frame->Show();

    // Where an outside X client sees the window's client area: just inside
    // the remembered outer position.
    const auto clientOrigin = [] {
        FILE* pipe = popen("xwininfo -name 'Placed window' 2>/dev/null", "r");
        if (!pipe)
            return wxPoint(-1, -1);
        int x = -1;
        int y = -1;
        char line[256];
        while (fgets(line, sizeof line, pipe)) {
            sscanf(line, " Absolute upper-left X: %d", &x);
            sscanf(line, " Absolute upper-left Y: %d", &y);
        }
        pclose(pipe);
        return wxPoint(x, y);
    };
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const wxPoint origin = clientOrigin();
        return origin.x >= 300 && origin.x < 340 && origin.y >= 200 && origin.y < 260;
    })) << "client area at "
        << clientOrigin().x << "," << clientOrigin().y;

    frame->PopEventHandler();
    frame->Destroy();
    EXPECT_TRUE(testsupport::WaitFor([] { return wxTopLevelWindows.empty(); }));
}

TEST(WindowLayout, SavingWithoutAStoreDoesNothing)
{
    ASSERT_EQ(wxConfigBase::Get(false), nullptr);
    WindowManagerHelper helper(nullptr, "Nothing");
    helper.SaveWindowLayout();
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
}

} // namespace
