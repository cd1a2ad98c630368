// The history and snippets lists keep the row the user is on in view: after
// every key that moves it (arrows, Home, End, Page Up, Page Down), after a
// search that selects a clip and after a new clip that the selection
// follows, the row is highlighted whole inside the list, at the row heights
// and fonts the Interface page allows. Checked by what the display shows,
// with the window opened as the hot key opens it. Ctrl+Page Up and
// Ctrl+Page Down go to the other tab without touching either list.
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "App/SnippetsTab/SNFrame.h"
#include "ClipboardTestHelpers.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/SNTreeCtrl.h"
#include "HistoryTabFixture.h"
#include "Platform/Activation.h"
#include "Platform/XConnection.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int clipCount = 60;

// The rows a tree shows, top down: the children of the (hidden) root and of
// every expanded item.
std::vector<wxTreeItemId> ShownRows(const wxTreeCtrl& tree)
{
    std::vector<wxTreeItemId> rows;
    std::function<void(const wxTreeItemId&)> add = [&](const wxTreeItemId& parent) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
             item = tree.GetNextChild(parent, cookie)) {
            rows.push_back(item);
            if (tree.IsExpanded(item))
                add(item);
        }
    };
    if (tree.GetRootItem().IsOk())
        add(tree.GetRootItem());
    return rows;
}

int RowIndex(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    const std::vector<wxTreeItemId> rows = ShownRows(tree);
    const auto found = std::find(rows.begin(), rows.end(), item);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// One colour channel of an X pixel.
unsigned Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    while (!(mask & 1)) {
        mask >>= 1;
        pixel >>= 1;
    }
    return static_cast<unsigned>((pixel & mask) * 255 / mask);
}

// A run of pixel rows, in the tree's client coordinates, first and last.
struct Run
{
    int top;
    int bottom;
    bool operator==(const Run&) const = default;
};

// What the display shows down a column of pixels to the right of every
// row's text, picture and lines, and left of the scroll bar that this
// toolkit draws over the list while it scrolls: the runs in a colour other
// than the column's commonest one (the list's background), which are the
// highlighted rows.
std::vector<Run> HighlightedRuns(const wxWindow& tree)
{
    const int height = tree.GetClientSize().y;
    const wxPoint origin = tree.ClientToScreen(wxPoint(tree.GetClientSize().x - 40, 0));
    Display* display = platform::XConnection::Get()->Display();
    XImage* image = height > 0 ? XGetImage(display, DefaultRootWindow(display), origin.x, origin.y,
                                           1, static_cast<unsigned>(height), AllPlanes, ZPixmap)
                               : nullptr;
    if (!image)
        return {};
    std::vector<wxColour> column;
    std::map<wxUint32, int> counts;
    for (int y = 0; y < height; ++y) {
        const unsigned long pixel = XGetPixel(image, 0, y);
        const wxColour colour(Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                              Channel(pixel, image->blue_mask));
        column.push_back(colour);
        ++counts[colour.GetRGB()];
    }
    XDestroyImage(image);
    const wxUint32 background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    std::vector<Run> runs;
    for (int y = 0; y < height; ++y) {
        if (column[y].GetRGB() == background)
            continue;
        if (!runs.empty() && runs.back().bottom == y - 1)
            runs.back().bottom = y;
        else
            runs.push_back({y, y});
    }
    return runs;
}

// Whether the display shows `item` highlighted, whole, inside the tree:
// where the tree places the row lies within its client area, and the one
// highlighted run on screen covers exactly that row.
bool ShownWhole(const wxTreeCtrl& tree, const wxTreeItemId& item, std::string* why = nullptr)
{
    wxRect row;
    if (!tree.IsShownOnScreen()) {
        if (why)
            *why = "the list is not on screen";
        return false;
    }
    if (!item.IsOk() || !tree.GetBoundingRect(item, row))
        return false;
    const int height = tree.GetClientSize().y;
    const std::vector<Run> runs = HighlightedRuns(tree);
    const bool inside = row.y >= 0 && row.GetBottom() < height;
    const bool drawn = runs.size() == 1 && std::abs(runs[0].top - row.y) <= 1 &&
                       std::abs(runs[0].bottom - row.GetBottom()) <= 1;
    if (why) {
        std::ostringstream text;
        text << "row " << row.y << ".." << row.GetBottom() << " in a view of " << height
             << " px; highlighted on screen:";
        for (const Run& run : runs)
            text << " " << run.top << ".." << run.bottom;
        *why = text.str();
    }
    return inside && drawn;
}

// A look the Interface page allows: a font ("" is the fallback font) and a
// line height in tenths of the initial row height, 10 to 40.
struct Look
{
    const char* font;
    long lineHeight;
};

std::string Describe(const Look& look)
{
    return std::string(*look.font ? look.font : "default font") + " at " +
           std::to_string(look.lineHeight);
}

class TreesFollowTheKeyboardTest : public historytest::HistoryTabFixture
{
protected:
    void SetUp() override
    {
        HistoryTabFixture::SetUp();
        // No tooltip beside the list while the keys move through it.
        Config().Write("/Options/ShowTooltipInMainWindow", false);
        Config().Write("/Options/AutomaticallyShowTooltipWhenOpen", false);
        Config().Write("/Options/SnippetsPath", wxString::FromUTF8(snippetsFile));
    }

    void TearDown() override
    {
        xclip.reset();
        HistoryTabFixture::TearDown();
    }

    static void ApplyLook(wxConfigBase& config, const Look& look)
    {
        config.Write("/Options/UseCustomInterfaceSettings", true);
        config.Write("/Options/InterfaceFont", wxString::FromUTF8(look.font));
        config.Write("/Options/InterfaceLineHeight", look.lineHeight);
    }

    // 60 clips "clip 01" (oldest) to "clip 60".
    void PrepareClips()
    {
        std::vector<historytest::FixtureClip> clips;
        for (int i = 1; i <= clipCount; ++i) {
            const std::string number = std::to_string(i);
            clips.push_back(
                Clip(("clip " + std::string(number.size() < 2 ? "0" : "") + number).c_str()));
        }
        PrepareDatabase(clips);
    }

    // 54 text snippets, then a folder of 5 more.
    void PrepareSnippets()
    {
        std::vector<std::string> statements{snippetstest::createCommon};
        for (int i = 1; i <= 54; ++i)
            statements.push_back("INSERT INTO common(id, pid, pos, type, name, data) VALUES(" +
                                 std::to_string(i) + ", 0, " + std::to_string(i) +
                                 ", 2, 'snippet " + std::to_string(i) + "', 'text');");
        statements.push_back("INSERT INTO common(id, pid, pos, type, name) VALUES(100, 0, 55, 0, "
                             "'a folder');");
        for (int i = 1; i <= 5; ++i)
            statements.push_back("INSERT INTO common(id, pid, pos, type, name, data) VALUES(" +
                                 std::to_string(100 + i) + ", 100, " + std::to_string(i) +
                                 ", 2, 'inside " + std::to_string(i) + "', 'text');");
        snippetstest::MakeFile(snippetsFile, "", statements);
    }

    // Starts the program hidden, as it starts after its first run, and opens
    // it with the main hot key, as the user does.
    CHFrame* OpenByHotKey()
    {
        Config().Write("/Options/MinimizeOnRun", true);
        MainFrameFixture::Start();
        tab = HistoryTab();
        EXPECT_TRUE(tab && !mainFrame->IsShown());
        if (!tab || !Keys("ctrl+d"))
            return nullptr;
        EXPECT_TRUE(testsupport::WaitFor([] {
            return mainFrame->IsActive() &&
                   testsupport::ActiveWindow() == platform::GetNativeWindow(mainFrame);
        }));
        return tab;
    }

    static bool Focus(wxWindow* window)
    {
        window->SetFocus();
        return testsupport::WaitFor([window] { return wxWindow::FindFocus() == window; });
    }

    // Waits until the focused row is shown whole and its index among the
    // rows shown meets `reached` (told also how many whole rows the view
    // holds).
    static ::testing::AssertionResult
    FocusedShownWhole(const wxTreeCtrl& tree,
                      const std::function<bool(int index, int page)>& reached)
    {
        std::string why = "no focused row";
        int index = -1;
        const bool shown = testsupport::WaitFor([&] {
            const wxTreeItemId focused = tree.GetFocusedItem();
            wxRect row;
            if (!focused.IsOk() || !tree.GetBoundingRect(focused, row) || row.height <= 0)
                return false;
            index = RowIndex(tree, focused);
            const bool whole = ShownWhole(tree, focused, &why);
            return reached(index, tree.GetClientSize().y / row.height) && whole;
        });
        if (shown)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "focused row " << index << ": " << why;
    }

    // Goes through the list with every key that moves in it, as a user
    // does: each goes where it should, and its row is shown whole.
    void MoveThroughWithKeys(const wxTreeCtrl& tree, const std::string& where)
    {
        const int last = static_cast<int>(ShownRows(tree).size()) - 1;
        using Reached = std::function<bool(int from, int to, int page)>;
        const Reached first = [](int, int to, int) {
            return to == 0;
        };
        const Reached end = [last](int, int to, int) {
            return to == last;
        };
        const Reached down = [](int from, int to, int) {
            return to == from + 1;
        };
        const Reached up = [](int from, int to, int) {
            return to == from - 1;
        };
        // A page is at most the whole rows the view holds.
        const Reached pageDown = [](int from, int to, int page) {
            return to > from && to <= from + page;
        };
        const Reached pageUp = [](int from, int to, int page) {
            return to < from && to >= from - page;
        };
        const std::pair<const char*, Reached> steps[] = {
            {"Home", first},   {"Next", pageDown}, {"Next", pageDown}, {"Down", down},
            {"Down", down},    {"End", end},       {"Prior", pageUp},  {"Up", up},
            {"Prior", pageUp}, {"Down", down},     {"Up", up},         {"Home", first},
            {"Down", down},    {"End", end},
        };
        int at = RowIndex(tree, tree.GetFocusedItem());
        for (const auto& [key, reached] : steps) {
            ASSERT_TRUE(Keys(key));
            const int from = at;
            EXPECT_TRUE(FocusedShownWhole(tree,
                                          [&, &reached = reached](int to, int page) {
                                              at = to;
                                              return reached(from, to, page);
                                          }))
                << where << ": " << key << " from row " << from << " of " << last + 1;
        }
    }

    std::string snippetsFile = sandbox.File("notes.sdb");
    std::unique_ptr<cliptest::XclipOwner> xclip;
};

} // namespace

// In a history of 60 clips opened with the hot key, and in the snippets
// tab, every key that moves in the list leaves the row it reaches whole on
// screen, at the smallest and largest line height and with a font larger and
// smaller than the rows; newest clips at the bottom and at the top.
TEST_F(TreesFollowTheKeyboardTest, EveryKeyThatMovesInAListLeavesItsRowOnScreen)
{
    PrepareClips();
    PrepareSnippets();
    struct Case
    {
        Look look;
        bool newestAtTop;
    };
    const Case cases[] = {
        {{"", 10}, false},
        {{"", 40}, true},
        // Rows that grow to the text once it is measured, and rows far
        // higher than their text.
        {{"DejaVu Sans 26", 10}, false},
        {{"DejaVu Sans 6", 40}, true},
    };
    for (const Case& c : cases) {
        const std::string where = Describe(c.look) + (c.newestAtTop ? ", newest at the top" : "");
        ApplyLook(Config(), c.look);
        Config().Write("/Options/NewestClipsAtTheTop", c.newestAtTop);
        CHFrame* history = OpenByHotKey();
        ASSERT_TRUE(history) << where;
        // The window comes back on the tab it was left on.
        Notebook()->SetSelection(0);
        ASSERT_EQ(HistoryList()->GetCount(), static_cast<unsigned>(clipCount)) << where;

        // Opened, the list shows the newest clip, which Enter would paste.
        CHTreeCtrl& clips = *HistoryList();
        const int newest = c.newestAtTop ? 0 : clipCount - 1;
        EXPECT_TRUE(FocusedShownWhole(clips, [&](int index, int) { return index == newest; }))
            << where << " at opening";
        ASSERT_TRUE(Focus(&clips)) << where;
        MoveThroughWithKeys(clips, where + " history");
        if (&c == cases) {
            // Shift extends the selection from the focused clip as the keys
            // move, Ctrl adds the clip reached, a plain key selects it alone.
            const auto selected = [this](size_t count) {
                return testsupport::WaitFor([&] { return SelectedIds().size() == count; });
            };
            ASSERT_TRUE(Keys("Home shift+Down shift+Down"));
            EXPECT_TRUE(selected(3)) << SelectedIds().size();
            ASSERT_TRUE(Keys("shift+Next"));
            EXPECT_TRUE(testsupport::WaitFor([&] { return SelectedIds().size() > 3; }));
            ASSERT_TRUE(Keys("shift+End"));
            EXPECT_TRUE(selected(clipCount)) << SelectedIds().size();
            ASSERT_TRUE(Keys("Home ctrl+End"));
            EXPECT_TRUE(selected(2)) << SelectedIds().size();
            ASSERT_TRUE(Keys("Up"));
            EXPECT_TRUE(selected(1)) << SelectedIds().size();
        }

        Notebook()->SetSelection(1);
        SNTreeCtrl& snippets = *SnippetsTree();
        const wxTreeItemId folder = snippets.FindItemById(100);
        ASSERT_TRUE(folder.IsOk()) << where;
        snippets.Expand(folder);
        ASSERT_TRUE(Focus(&snippets)) << where;
        EXPECT_TRUE(FocusedShownWhole(snippets, [](int index, int) { return index == 0; }))
            << where << " snippets";
        MoveThroughWithKeys(snippets, where + " snippets");
        Close();
    }
}

// What a list has selected: its selected rows and the focused one.
std::vector<void*> SelectionOf(const wxTreeCtrl& tree)
{
    wxArrayTreeItemIds selected;
    tree.GetSelections(selected);
    std::vector<void*> rows{tree.GetFocusedItem().GetID()};
    for (size_t i = 0; i < selected.size(); ++i)
        rows.push_back(selected[i].GetID());
    return rows;
}

// Ctrl+Page Down and Ctrl+Page Up go to the other tab (there are two, so
// either key does) from every control of both tabs that takes the keyboard:
// the lists, the search fields and the row of tabs, also after a click on a
// tab. No list's selection changes on the way.
TEST_F(TreesFollowTheKeyboardTest, CtrlPageKeysSwitchTabsFromEveryControlAndSelectNothing)
{
    PrepareClips();
    PrepareSnippets();
    // With the advanced search row and its fields.
    Config().Write("/Options/AdvancedSearch", true);
    ASSERT_TRUE(OpenByHotKey());
    Notebook()->SetSelection(0);
    // Several clips selected, as Ctrl+Page Down toggled one in.
    const std::vector<int> ids = TreeIds();
    ASSERT_GE(ids.size(), 10u);
    std::vector<void*> clips;
    std::vector<void*> snippets;
    const auto selectClips = [&] {
        Select({ids[3], ids[5], ids[8]});
        clips = SelectionOf(*HistoryList());
        snippets = SelectionOf(*SnippetsTree());
    };

    struct Start
    {
        const char* name;
        wxWindow* control;
        int page;
    };
    const Start starts[] = {
        {"the clip list", HistoryList(), 0},
        {"the search field", HistoryTab()->pSearchText, 0},
        {"the title field", WindowById<wxWindow>(CHFrame::ID_TITLE_URL_TEXT), 0},
        {"the program field", WindowById<wxWindow>(CHFrame::ID_APP_NAME_TEXT), 0},
        {"the format choice", WindowById<wxWindow>(CHFrame::ID_FORMAT_CHOICE), 0},
        {"the history's tab", Notebook(), 0},
        {"the snippets list", SnippetsTree(), 1},
        {"the snippets search field", SnippetsTab()->pSearchText, 1},
        {"the snippets' tab", Notebook(), 1},
    };
    for (const Start& start : starts) {
        for (const char* key : {"ctrl+Next", "ctrl+Prior"}) {
            SCOPED_TRACE(std::string(key) + " in " + start.name);
            ASSERT_TRUE(start.control);
            Notebook()->SetSelection(start.page);
            selectClips();
            ASSERT_TRUE(Focus(start.control));
            ASSERT_TRUE(Keys(key));
            EXPECT_TRUE(
                testsupport::WaitFor([&] { return Notebook()->GetSelection() == 1 - start.page; }));
            testsupport::HandleWhatTheDisplaySent();
            EXPECT_EQ(SelectionOf(*HistoryList()), clips);
            EXPECT_EQ(SelectionOf(*SnippetsTree()), snippets);
        }
    }

    // A click on a tab, and the keys go back from there.
    const auto clickTab = [](int page) {
        wxNotebook& notebook = *Notebook();
        for (int y = 1; y < 60; y += 3) {
            for (int x = 1; x < notebook.GetSize().x; x += 3) {
                if (notebook.HitTest(wxPoint(x, y)) == page) {
                    const wxPoint at = notebook.ClientToScreen(wxPoint(x + 6, y + 6));
                    return testsupport::RunCommand("xdotool mousemove " + std::to_string(at.x) +
                                                   " " + std::to_string(at.y) + " click 1") == 0;
                }
            }
        }
        return false;
    };
    for (const int page : {1, 0}) {
        SCOPED_TRACE("after a click on tab " + std::to_string(page));
        selectClips();
        ASSERT_TRUE(clickTab(page));
        ASSERT_TRUE(testsupport::WaitFor([&] { return Notebook()->GetSelection() == page; }));
        ASSERT_TRUE(Keys(page == 1 ? "ctrl+Prior" : "ctrl+Next"));
        EXPECT_TRUE(testsupport::WaitFor([&] { return Notebook()->GetSelection() == 1 - page; }));
        testsupport::HandleWhatTheDisplaySent();
        EXPECT_EQ(SelectionOf(*HistoryList()), clips);
        EXPECT_EQ(SelectionOf(*SnippetsTree()), snippets);
    }
}

// A search selects the newest clip it finds, and a new clip that the
// selection follows is selected as it comes: each is shown whole, wherever
// the list was scrolled to, with the newest clips at either end.
TEST_F(TreesFollowTheKeyboardTest, ASearchAndANewClipShowTheClipTheySelect)
{
    for (const bool newestAtTop : {false, true}) {
        SCOPED_TRACE(newestAtTop ? "newest at the top" : "newest at the bottom");
        Close();
        std::filesystem::remove(DatabaseFile());
        // Notes and other clips in turn, the newest a note.
        std::vector<historytest::FixtureClip> clips;
        for (int i = 1; i <= clipCount; ++i)
            clips.push_back(Clip(((i % 2 ? "clip " : "note ") + std::to_string(i)).c_str()));
        PrepareDatabase(clips);
        Config().Write("/Options/NewestClipsAtTheTop", newestAtTop);
        // Each opening as the first: no capture of what the clipboard holds,
        // and the selection follows a new clip only when it is on the newest.
        Config().Write("/Options/MonitorClipBoard", false);
        Config().Write("/Options/AlwaysMoveFocusToNewCatchedClip", false);
        CHFrame* history = OpenByHotKey();
        ASSERT_TRUE(history);
        CHTreeCtrl& tree = *HistoryList();
        const auto newestShown = [&](const wxString& title) {
            return FocusedShownWhole(tree, [&](int index, int) {
                const int newest = newestAtTop ? 0 : static_cast<int>(tree.GetCount()) - 1;
                return index == newest && tree.GetItemText(tree.GetFocusedItem()) == title;
            });
        };
        ASSERT_TRUE(Focus(&tree));

        // From the far end of the list, a search for the notes: the newest
        // note is selected, at the other end.
        const int farEnd = newestAtTop ? clipCount - 1 : 0;
        ASSERT_TRUE(Keys(newestAtTop ? "End" : "Home"));
        ASSERT_TRUE(FocusedShownWhole(tree, [&](int index, int) { return index == farEnd; }));
        ASSERT_TRUE(Type("note"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return tree.GetCount() == clipCount / 2; }));
        EXPECT_TRUE(newestShown("note 60"));

        // Back in the list, a new note is listed and selected, as the
        // selection was on the newest one.
        ASSERT_TRUE(Keys("Down"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return wxWindow::FindFocus() == &tree; }));
        SetOption("/Options/MonitorClipBoard", true);
        const std::string file = sandbox.File("clip.txt");
        cliptest::WriteFile(file, "note 61");
        xclip = std::make_unique<cliptest::XclipOwner>(file);
        ASSERT_TRUE(xclip->Ready());
        EXPECT_TRUE(newestShown("note 61"));

        // With the selection elsewhere it follows only when told to always.
        SetOption("/Options/AlwaysMoveFocusToNewCatchedClip", true);
        ASSERT_TRUE(Keys(newestAtTop ? "End" : "Home"));
        ASSERT_TRUE(FocusedShownWhole(tree, [&](int index, int) {
            return index == (newestAtTop ? static_cast<int>(tree.GetCount()) - 1 : 0);
        }));
        cliptest::WriteFile(file, "note 62");
        xclip = std::make_unique<cliptest::XclipOwner>(file);
        ASSERT_TRUE(xclip->Ready());
        EXPECT_TRUE(newestShown("note 62"));
    }
}
