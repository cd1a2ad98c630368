// Where the tooltips go: the text tooltip kept inside the work area, the
// picture preview beside the main window (right, left, or scaled), and how
// the text tooltip lays out its lines and links; where the main window opens
// at the mouse pointer or on the caret's monitor.
#include "Utility/TooltipPlacement.h"
#include "Platform/TrackingTooltip.h"
#include "Utility/MainWindowPlacement.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <ostream>

namespace {

const wxRect screen(0, 0, 1280, 800);

struct TextCase
{
    const char* name;
    wxPoint at;
    wxSize bubble;
    int xLimit;
    wxRect workArea;
    wxPoint expected;
};

TEST(PlaceTextTooltip, KeepsTheBubbleInsideTheRightAndBottomEdges)
{
    const TextCase cases[] = {
        {"fits", {100, 100}, {200, 50}, 0, screen, {100, 100}},
        {"ends exactly 10 before the edge", {1070, 100}, {200, 50}, 0, screen, {1070, 100}},
        {"one pixel more moves it back", {1071, 100}, {200, 50}, 0, screen, {1070, 100}},
        {"crosses the edge, no limit", {1200, 100}, {200, 50}, 0, screen, {1070, 100}},
        {"ends at the limit", {1200, 100}, {250, 50}, 300, screen, {50, 100}},
        // Room on neither side: over the window, never cut by the edge.
        {"no room left of the limit ends 10 before the edge",
         {1200, 100},
         {250, 50},
         200,
         screen,
         {1020, 100}},
        {"a limit that leaves x at 0 is no room", {1200, 100}, {250, 50}, 250, screen, {1020, 100}},
        {"beside the window at its default place", {865, 60}, {469, 300}, 414, screen, {801, 60}},
        {"wider than the work area begins at its left edge",
         {865, 60},
         {1300, 300},
         414,
         screen,
         {0, 60}},
        {"no room on a monitor left of the first",
         {-100, 100},
         {250, 50},
         -400,
         wxRect(-1280, 0, 1280, 1024),
         {-260, 100}},
        {"the limit only counts when it does not fit",
         {100, 100},
         {250, 50},
         300,
         screen,
         {100, 100}},
        {"crosses the bottom", {100, 780}, {200, 50}, 0, screen, {100, 740}},
        {"both edges", {1200, 780}, {200, 50}, 0, screen, {1070, 740}},
        {"left and top are not checked", {-50, -20}, {200, 50}, 0, screen, {-50, -20}},
        {"no size stays where asked", {5000, 5000}, {0, 0}, 0, screen, {5000, 5000}},
        {"second monitor", {2500, 100}, {200, 50}, 0, wxRect(1280, 0, 1280, 1024), {2350, 100}},
        {"work area less a panel", {100, 770}, {200, 50}, 0, wxRect(0, 0, 1280, 770), {100, 710}},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(PlaceTextTooltip(c.at, c.bubble, c.xLimit, c.workArea), c.expected) << c.name;
}

struct ImageCase
{
    const char* name;
    wxSize picture;
    wxPoint at;
    int xLimit;
    bool show;
    wxPoint position;
    wxSize size;
};

TEST(PlaceImageTooltip, RightOfTheWindowElseLeftOfItElseScaled)
{
    // spaceRight = 1280 - x - 10, spaceLeft = xLimit - 200.
    const ImageCase cases[] = {
        {"fits right", {500, 300}, {670, 40}, 1100, true, {670, 40}, {500, 300}},
        {"exactly fills the right", {600, 300}, {670, 40}, 1100, true, {670, 40}, {600, 300}},
        {"fits left", {1000, 500}, {670, 40}, 1400, true, {400, 40}, {1000, 500}},
        {"scaled to the wider left", {1000, 500}, {670, 40}, 1100, true, {200, 40}, {900, 450}},
        {"scaled to the wider right", {1000, 500}, {470, 40}, 500, true, {470, 40}, {800, 400}},
        {"equal spaces scale to the right",
         {1000, 500},
         {570, 40},
         900,
         true,
         {570, 40},
         {700, 350}},
        {"a thin picture keeps a pixel", {5000, 3}, {1170, 40}, 600, true, {200, 40}, {400, 1}},
        {"no room anywhere keeps it whole",
         {1000, 500},
         {1300, 40},
         150,
         true,
         {1300, 40},
         {1000, 500}},
        {"no limit: no placement", {3000, 2000}, {1200, 700}, 0, true, {1200, 700}, {3000, 2000}},
        {"8000 is shown", {8000, 10}, {0, 0}, 0, true, {0, 0}, {8000, 10}},
        {"9000 high is never shown", {100, 9000}, {0, 0}, 0, false, {0, 0}, {0, 0}},
        {"9000 wide is never shown", {9000, 100}, {0, 0}, 1100, false, {0, 0}, {0, 0}},
        {"an empty picture is not shown", {0, 0}, {0, 0}, 1100, false, {0, 0}, {0, 0}},
    };
    for (const ImageCase& c : cases) {
        const ImageTooltipPlacement placement =
            PlaceImageTooltip(c.picture, c.at, c.xLimit, screen);
        EXPECT_EQ(placement.show, c.show) << c.name;
        if (!c.show)
            continue;
        EXPECT_EQ(placement.position, c.position) << c.name;
        EXPECT_EQ(placement.size, c.size) << c.name;
        EXPECT_EQ(placement.beside, c.xLimit != 0) << c.name;
    }
}

TEST(PlaceImageTooltip, UsesTheWorkAreaOfItsMonitor)
{
    // A second monitor right of the first: the right space counts from its edge.
    const ImageTooltipPlacement placement =
        PlaceImageTooltip({1000, 100}, {1900, 0}, 1700, wxRect(1280, 0, 1920, 1080));
    EXPECT_EQ(placement.position, wxPoint(1900, 0));
    EXPECT_EQ(placement.size, wxSize(1000, 100));
}

using platform::LayoutTooltipText;
using platform::TooltipLine;
using platform::TooltipRun;

// Ten pixels per character, links as wide as plain text.
int TenPerChar(const wxString& text, bool)
{
    return static_cast<int>(text.length()) * 10;
}

struct LayoutCase
{
    const char* name;
    wxString text;
    bool parseLinks;
    int maxWidth;
    std::vector<TooltipLine> expected;
};

std::string Show(const std::vector<TooltipLine>& lines)
{
    std::string out;
    for (const TooltipLine& line : lines) {
        out += "[";
        for (const TooltipRun& run : line) {
            out += run.link ? '<' : '\'';
            out += run.text.utf8_str().data();
            out += run.link ? '>' : '\'';
        }
        out += "]";
    }
    return out;
}

TEST(MainWindowPlacement, AtThePointerInsideTheWorkAreaOfItsMonitor)
{
    // A 400 x 600 window: centred across the pointer, the pointer two thirds
    // of the way down; 5 pixels inside any edge it would cross. Work areas:
    // the primary monitor less a 24-pixel panel at the top, and a second
    // monitor to its right.
    const wxRect primary(0, 24, 1280, 776);
    const wxRect second(1280, 0, 1920, 1080);
    const wxSize size(400, 600);
    const struct
    {
        const char* name;
        wxPoint pointer;
        wxRect workArea;
        wxPoint expected;
    } cases[] = {
        {"in the middle", {640, 500}, primary, {440, 100}},
        {"odd sizes divide down", {641, 501}, primary, {441, 101}},
        {"near the left edge", {100, 500}, primary, {5, 100}},
        {"near the right edge", {1200, 500}, primary, {875, 100}},
        {"under the panel", {640, 300}, primary, {440, 29}},
        {"10 px above the bottom", {640, 790}, primary, {440, 195}},
        {"on the second monitor", {1300, 1000}, second, {1285, 475}},
        {"right edge of the second monitor", {3190, 600}, second, {2795, 200}},
        // Larger than the work area: the title bar stays on it.
        {"wider than the work area begins at its left edge",
         {640, 500},
         {0, 0, 300, 800},
         {0, 100}},
        {"taller than the work area begins at its top edge",
         {640, 400},
         {0, 24, 1280, 500},
         {440, 24}},
        {"larger on the second monitor", {1400, 300}, {1280, 0, 300, 400}, {1280, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PopupPositionAtPointer(c.pointer, size, c.workArea), c.expected);
    }
}

TEST(MainWindowPlacement, ARememberedWindowComesUpWhollyInsideTheWorkArea)
{
    // Work areas: a 1280 x 1024 screen less a 24-pixel panel at the top, and
    // a second monitor to its right.
    const wxRect primary(0, 24, 1280, 1000);
    const wxRect second(1280, 0, 1920, 1080);
    const struct
    {
        const char* name;
        wxRect window;
        wxRect workArea;
        wxRect expected;
    } cases[] = {
        {"inside stays", {100, 100, 450, 730}, primary, {100, 100, 450, 730}},
        {"filling it stays", {0, 24, 1280, 1000}, primary, {0, 24, 1280, 1000}},
        {"under the panel comes down", {100, 0, 450, 730}, primary, {100, 24, 450, 730}},
        {"off the left edge", {-198, 100, 400, 600}, primary, {0, 100, 400, 600}},
        {"off the right and bottom edges", {1100, 900, 400, 600}, primary, {880, 424, 400, 600}},
        {"far away", {5000, -3000, 400, 500}, primary, {880, 24, 400, 500}},
        {"taller than the work area fills its height",
         {-200, 924, 400, 1024},
         primary,
         {0, 24, 400, 1000}},
        {"wider than the work area fills its width",
         {300, 50, 2000, 500},
         primary,
         {0, 50, 1280, 500}},
        {"on the second monitor", {3000, 700, 450, 730}, second, {2750, 350, 450, 730}},
        {"no work area known", {-200, 924, 400, 1024}, wxRect(), {-200, 924, 400, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepInWorkArea(c.window, c.workArea), c.expected);
    }
}

TEST(MainWindowPlacement, CentredOnTheMonitor)
{
    EXPECT_EQ(PointCentredOnMonitor(wxRect(0, 0, 1920, 1080)), wxPoint(760, 440));
    EXPECT_EQ(PointCentredOnMonitor(wxRect(1920, 0, 1280, 1024)), wxPoint(2360, 412));
    EXPECT_EQ(PointCentredOnMonitor(wxRect(-1280, -200, 1281, 801)), wxPoint(-840, 100));
}

TEST(LayoutTooltipText, WrapsAtBlanksBreaksLongWordsAndShowsLinks)
{
    using L = TooltipLine;
    const LayoutCase cases[] = {
        {"one line", "hello world", false, 500, {L{{"hello world"}}}},
        {"wraps before the word that does not fit",
         "aaa bbb ccc",
         false,
         70,
         {L{{"aaa bbb"}}, L{{"ccc"}}}},
        {"no limit", "aaa bbb ccc", false, 0, {L{{"aaa bbb ccc"}}}},
        {"a long word goes in pieces",
         "abcdefghij",
         false,
         40,
         {L{{"abcd"}}, L{{"efgh"}}, L{{"ij"}}}},
        {"a long word after a short one",
         "ab cdefghij",
         false,
         40,
         {L{{"ab"}}, L{{"cdef"}}, L{{"ghij"}}}},
        {"line feeds, carriage returns dropped", "x\r\ny", false, 500, {L{{"x"}}, L{{"y"}}}},
        {"empty lines stay", "\nx\n ", false, 500, {L{}, L{{"x"}}, L{}}},
        {"tabs to stops of eight", "a\tb", false, 500, {L{{"a       b"}}}},
        {"links parsed",
         "see <a href=\"u\">here</a> now",
         true,
         500,
         {L{{"see "}, {"here", true}, {" now"}}}},
        {"bare anchor, any case", "<A>x</A>", true, 500, {L{{"x", true}}}},
        {"links as plain text when off", "see <a>here</a>", false, 500, {L{{"see <a>here</a>"}}}},
        {"an unclosed link is plain text", "<a>here", true, 500, {L{{"<a>here"}}}},
        {"other tags are plain text", "<abbr>x</a>", true, 500, {L{{"<abbr>x</a>"}}}},
        {"a link wraps like text",
         "aaa <a>bbb ccc</a>",
         true,
         70,
         {L{{"aaa "}, {"bbb", true}}, L{{"ccc", true}}}},
    };
    for (const LayoutCase& c : cases) {
        const auto lines = LayoutTooltipText(c.text, c.parseLinks, c.maxWidth, TenPerChar);
        EXPECT_EQ(Show(lines), Show(c.expected)) << c.name;
    }
}

} // namespace
