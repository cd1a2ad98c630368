// The HTML message box and the About box built on it, shown modally on a
// display with a window manager and driven as a user drives them: links
// clicked with the pointer, keys typed. Pages opened in the browser reach a
// recording stand-in. With KESTRILOG_SCREENSHOT_DIR set, screenshots of the
// boxes go there.
#include "App/MainWindow/MainFrame.h"
#include "BrowserRecorder.h"
#include "GUI/ShowHtmlBox.h"
#include "MainFrameFixture.h"
#include "Options/COptionsDlg.h"
#include "TestSupport.h"
#include "Utility/AppFolders.h"
#include "Utility/UsageStats.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// A page 300 pixels wide and three lines high, with three links.
const char* const fixedPage =
    "<html><body><table width=\"300\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\">"
    "<tr><td><a href=\"close\">Close</a></td></tr>"
    "<tr><td><a href=\"_choice\">Choose</a></td></tr>"
    "<tr><td><a href=\"http://example.org/page?a=1&amp;b=2\">Visit</a></td></tr>"
    "</table></body></html>";

// The X window of a top-level window.
unsigned long XidOf(wxWindow& window)
{
    GdkWindow* native = gtk_widget_get_window(static_cast<GtkWidget*>(window.GetHandle()));
    return native ? gdk_x11_window_get_xid(native) : 0;
}

// Where the window stands on the display, as the X server has it.
wxRect WindowGeometry(wxWindow& window)
{
    const std::string shell = testsupport::CommandOutput(
        "xdotool getwindowgeometry --shell " + std::to_string(XidOf(window)) + " 2>/dev/null");
    std::map<std::string, int> values;
    std::istringstream in(shell);
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    return wxRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

ShowHtmlBox* FindBox()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<ShowHtmlBox*>(window); box && box->IsShown())
            return box;
    return nullptr;
}

// The first cell below `cell` (itself included) that links to `href`.
const wxHtmlCell* FindLinkCell(const wxHtmlCell* cell, const wxString& href)
{
    for (; cell; cell = cell->GetNext()) {
        if (const wxHtmlCell* child = cell->GetFirstChild()) {
            if (const wxHtmlCell* found = FindLinkCell(child, href))
                return found;
            continue;
        }
        const wxHtmlLinkInfo* link = cell->GetLink();
        if (link && link->GetHref() == href)
            return cell;
    }
    return nullptr;
}

// The screen point in the middle of the first link to `href`.
std::optional<wxPoint> LinkPoint(wxHtmlWindow* html, const wxString& href)
{
    const wxHtmlCell* cell = FindLinkCell(html->GetInternalRepresentation(), href);
    if (!cell)
        return std::nullopt;
    const wxPoint middle = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
    return html->ClientToScreen(html->CalcScrolledPosition(middle));
}

bool Click(const wxPoint& point)
{
    return testsupport::RunCommand("xdotool mousemove --sync " + std::to_string(point.x) + " " +
                                   std::to_string(point.y) + " click 1") == 0;
}

bool Key(const std::string& key)
{
    return testsupport::RunCommand("xdotool key " + key) == 0;
}

// The box has run its fitting (when it fits itself) and stands on screen
// with the keyboard focus in its page.
bool Settled(ShowHtmlBox* box)
{
    if (!box || !box->IsShown() || !box->IsActive() || !box->pHtmlWindow->HasFocus())
        return false;
    if (!box->autoSize)
        return true;
    // The one-shot timer that fits it has run, and the X server agrees on
    // the size.
    return !box->sizeTimer.IsRunning() && WindowGeometry(*box).GetSize() == box->GetSize();
}

// The colour of a pixel of the window as the display shows it.
std::optional<wxColour> WindowPixel(const testsupport::Sandbox& sandbox, wxWindow& window,
                                    const wxPoint& point)
{
    const std::string file = sandbox.File("window.png");
    if (testsupport::RunCommand("import -window " + std::to_string(XidOf(window)) + " '" + file +
                                "'") != 0)
        return std::nullopt;
    const wxImage image(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
    if (!image.IsOk() || !wxRect(image.GetSize()).Contains(point))
        return std::nullopt;
    return wxColour(image.GetRed(point.x, point.y), image.GetGreen(point.x, point.y),
                    image.GetBlue(point.x, point.y));
}

// Whether the window's pixel shows `colour` once the display has drawn it.
bool ShowsColour(const testsupport::Sandbox& sandbox, wxWindow& window, const wxPoint& point,
                 const wxColour& colour)
{
    std::optional<wxColour> seen;
    const bool shown = testsupport::WaitFor([&] {
        seen = WindowPixel(sandbox, window, point);
        return seen == colour;
    });
    EXPECT_TRUE(shown) << "at " << point.x << "," << point.y << ": "
                       << (seen ? seen->GetAsString(wxC2S_HTML_SYNTAX).utf8_string() : "none")
                       << " instead of " << colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
    return shown;
}

void Screenshot(const std::string& name)
{
    const char* folder = std::getenv("KESTRILOG_SCREENSHOT_DIR");
    if (!folder)
        return;
    wxTheApp->Yield();
    EXPECT_EQ(testsupport::RunCommand("import -window root '" + std::string(folder) + "/" + name +
                                      ".png'"),
              0);
}

class HtmlBoxTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        wxTheApp->SetAppName("Kestrilog");
        UseResources(KESTRILOG_RESOURCE_BIN);
        parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(200, 150), wxSize(600, 500));
        parent->Show();
        // Placed and sized by the window manager: a box centres on what the
        // toolkit knows of its parent.
        ASSERT_TRUE(
            testsupport::WaitFor([&] { return parent->IsActive() && parent->GetSize().x >= 500; }));
    }

    void TearDown() override
    {
        parent->Destroy();
        MainFrameFixture::TearDown();
    }

    // Runs the box modally; `drive` runs once it has settled, inside its
    // modal loop, and must end it.
    int Run(ShowHtmlBox& box, const std::function<void(ShowHtmlBox&)>& drive)
    {
        wxTheApp->CallAfter([&] {
            const bool settled = testsupport::WaitFor([&] { return Settled(&box); });
            EXPECT_TRUE(settled);
            if (settled)
                drive(box);
            else
                box.EndModal(-2);
        });
        return box.ShowModal();
    }

    // Clicks the link and waits until the box has ended.
    void ClickLink(ShowHtmlBox& box, const wxString& href)
    {
        const auto point = LinkPoint(box.pHtmlWindow, href);
        ASSERT_TRUE(point) << href;
        ASSERT_TRUE(Click(*point));
    }

    wxFrame* parent = nullptr;
    BrowserRecorder browser{sandbox.Path()};
};

} // namespace

TEST_F(HtmlBoxTest, AnExplicitSizeIsKeptAndCentredOnTheParent)
{
    ShowHtmlBox box(parent, fixedPage, wxSize(420, 260), 0, *wxBLACK, "Box");
    ASSERT_TRUE(box.created);
    EXPECT_FALSE(box.autoSize);
    EXPECT_EQ(box.GetName(), "dialog");
    EXPECT_EQ(box.pHtmlWindow->GetName(), "htmlWindow");
    // Where the box asks to stand; the window manager has the last word.
    const wxRect frame = parent->GetScreenRect();
    EXPECT_EQ(box.GetSize(), wxSize(420, 260));
    EXPECT_EQ(box.GetScreenPosition(),
              frame.GetPosition() + (frame.GetSize() - wxSize(420, 260)) / 2);
    const int result = Run(box, [&](ShowHtmlBox& shown) {
        // It does not fit itself to the page.
        EXPECT_FALSE(testsupport::WaitFor([&] { return shown.GetClientSize().x < 400; }, 200ms));
        shown.EndModal(wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
}

TEST_F(HtmlBoxTest, TheDefaultSizeFitsThePageAndItsMargin)
{
    for (const int border : {0, 10}) {
        ShowHtmlBox box(parent, fixedPage, wxDefaultSize, border, wxColour(200, 30, 40), wxString(),
                        wxID_ANY, wxDefaultPosition, wxBORDER_NONE);
        ASSERT_TRUE(box.created);
        EXPECT_TRUE(box.autoSize);
        Run(box, [&](ShowHtmlBox& shown) {
            // The page is 300 pixels wide and about three lines high.
            const wxSize page = shown.pHtmlWindow->GetClientSize();
            EXPECT_EQ(page.x, 300);
            EXPECT_GT(page.y, 30);
            EXPECT_LT(page.y, 150);
            EXPECT_EQ(shown.GetClientSize(), page + wxSize(2 * border, 2 * border));
            EXPECT_EQ(shown.pHtmlWindow->GetPosition(), wxPoint(border, border));
            // The margin in its colour, or the page itself edge to edge.
            ShowsColour(sandbox, shown, wxPoint(3, 3),
                        border > 0 ? wxColour(200, 30, 40) : *wxWHITE);
            if (border > 0)
                Screenshot("html-box");
            shown.EndModal(wxID_CANCEL);
        });
    }
}

TEST_F(HtmlBoxTest, LinksEndTheBoxOrOpenTheBrowser)
{
    struct Case
    {
        const char* href;
        int result;
    };
    const Case cases[] = {
        {"close", wxID_CANCEL},
        {"_choice", wxID_OK},
    };
    for (const Case& c : cases) {
        ShowHtmlBox box(parent, fixedPage, wxDefaultSize, 1, *wxLIGHT_GREY, wxString(), wxID_ANY,
                        wxDefaultPosition, wxBORDER_NONE);
        EXPECT_EQ(Run(box, [&](ShowHtmlBox& shown) { ClickLink(shown, c.href); }), c.result)
            << c.href;
        EXPECT_EQ(box.GetClickedLink(), c.href);
    }

    // Any other link opens in the browser, and the box stays.
    ShowHtmlBox box(parent, fixedPage, wxDefaultSize, 1, *wxLIGHT_GREY, wxString(), wxID_ANY,
                    wxDefaultPosition, wxBORDER_NONE);
    const int result = Run(box, [&](ShowHtmlBox& shown) {
        ClickLink(shown, "http://example.org/page?a=1&b=2");
        EXPECT_TRUE(browser.WaitForPage("http://example.org/page?a=1&b=2"));
        EXPECT_TRUE(shown.IsModal());
        EXPECT_EQ(shown.GetClickedLink(), "http://example.org/page?a=1&b=2");
        EXPECT_TRUE(Key("Escape"));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(box.GetClickedLink(), "http://example.org/page?a=1&b=2");
}

TEST_F(HtmlBoxTest, EnterAndEscapeInThePageCloseTheBox)
{
    for (const char* key : {"Escape", "Return", "KP_Enter"}) {
        ShowHtmlBox box(parent, fixedPage, wxDefaultSize, 1, *wxLIGHT_GREY, wxString(), wxID_ANY,
                        wxDefaultPosition, wxBORDER_NONE);
        EXPECT_EQ(Run(box, [&](ShowHtmlBox&) { EXPECT_TRUE(Key(key)); }), wxID_CANCEL) << key;
        EXPECT_EQ(box.GetClickedLink(), "") << key;
    }
    // Other keys leave it open.
    ShowHtmlBox box(parent, fixedPage, wxDefaultSize, 1, *wxLIGHT_GREY, wxString(), wxID_ANY,
                    wxDefaultPosition, wxBORDER_NONE);
    const int result = Run(box, [&](ShowHtmlBox& shown) {
        EXPECT_TRUE(Key("a space Down"));
        wxTheApp->Yield();
        EXPECT_FALSE(testsupport::WaitFor([&] { return !shown.IsModal(); }, 300ms));
        shown.EndModal(wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
}

TEST_F(HtmlBoxTest, TheAboutBox)
{
    SetWebPageAddresses("utm_nooverride=1&ver=5.1&days=1&runs=1&lng=en_GB", false);
    MainFrame* frame = Start();
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->IsShown() && frame->IsActive(); }));

    // The logo the page shows is in the archive.
    wxFileSystem files;
    std::unique_ptr<wxFSFile> logo(files.OpenFile(resourceZipUrl + "#zip:logo.png"));
    ASSERT_TRUE(logo);
    EXPECT_TRUE(wxImage(*logo->GetStream(), wxBITMAP_TYPE_PNG).IsOk());

    bool ran = false;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(testsupport::WaitFor([&] { return Settled(FindBox()); }));
        ShowHtmlBox* box = FindBox();
        ran = true;
        EXPECT_TRUE(frame->ModalDialogs().AnyOpen());
        EXPECT_TRUE(box->HasFlag(wxBORDER_NONE));
        EXPECT_EQ(box->GetParent(), frame);
        const wxString text = box->pHtmlWindow->ToText();
        EXPECT_NE(text.Find("5.1"), wxNOT_FOUND) << text;
        EXPECT_NE(text.Find("July 24, 2017"), wxNOT_FOUND) << text;
        EXPECT_NE(text.Find(wxString::Format("2005 - %d", wxDateTime::Now().GetYear())),
                  wxNOT_FOUND)
            << text;
        EXPECT_EQ(text.Find("%"), wxNOT_FOUND) << text;
        // The frame: one pixel of grey 153 round the page.
        ShowsColour(sandbox, *box, wxPoint(0, 0), wxColour(153, 153, 153));
        Screenshot("about-box");

        // The support link opens the feedback page with the About box's tag.
        ClickLink(*box, feedbackUrl + "&s=qka");
        EXPECT_TRUE(browser.WaitForPage((feedbackUrl + "&s=qka").utf8_string()));
        EXPECT_TRUE(box->IsModal());
        ClickLink(*box, "close");
    });
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    frame->GetEventHandler()->ProcessEvent(about);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(frame->ModalDialogs().AnyOpen());
    EXPECT_FALSE(FindBox());
}

// A dialog of ours over another one (the About box over the options, from a
// command that reaches the main window while they run): when it closes, the
// one below still runs, and the main window does not hide under it.
TEST_F(HtmlBoxTest, TheOptionsStillCountAsRunningOnceTheAboutBoxOverThemCloses)
{
    MainFrame* frame = Start();
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->IsShown() && frame->IsActive(); }));

    bool ran = false;
    wxTheApp->CallAfter([&] {
        COptionsDlg* options = nullptr;
        const bool shown = testsupport::WaitFor([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<COptionsDlg*>(window); dialog && dialog->IsModal())
                    options = dialog;
            return options != nullptr;
        });
        ASSERT_TRUE(shown);
        wxTheApp->CallAfter([&] {
            const bool settled = testsupport::WaitFor([&] { return Settled(FindBox()); });
            EXPECT_TRUE(settled);
            if (settled)
                ClickLink(*FindBox(), "close");
            else if (ShowHtmlBox* box = FindBox())
                box->EndModal(wxID_CANCEL);
        });
        wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
        frame->GetEventHandler()->ProcessEvent(about);
        ran = true;
        EXPECT_FALSE(FindBox());
        EXPECT_TRUE(frame->ModalDialogs().AnyOpen());
        frame->MinimizeToTray();
        EXPECT_TRUE(frame->IsShown());
        options->EndModal(wxID_CANCEL);
    });
    wxCommandEvent preferences(wxEVT_MENU, wxID_PREFERENCES);
    frame->GetEventHandler()->ProcessEvent(preferences);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(frame->ModalDialogs().AnyOpen());
}
