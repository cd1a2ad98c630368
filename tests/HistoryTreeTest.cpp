// The history tree on a real display: filled from the clip database, added
// to, trimmed and emptied; its pictures, selection helpers, star and swap;
// Tab leaving the list; the text builder over its selection; and clips
// dragged out of it into a drop target by real pointer events.
#include "ClipDatabaseSupport.h"
#include "DragSupport.h"
#include "HistoryFixture.h"
#include "StubHosts.h"
#include "TestSupport.h"

#include "App/MainWindow/MainFrame.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "Base/ClipboardFormats.h"
#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Core/ClipType.h"
#include "Core/DuplicateCheckList.h"
#include "Core/FilterHelper.h"
#include "Core/MultiplePastingTextBuilder.h"
#include "Core/MyDataProvider.h"
#include "GUI/CHTreeCtrl.h"
#include "Platform/TrackingTooltip.h"
#include "Utility/AppFolders.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/imaglist.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace cliptest;
using namespace historytest;

namespace {

using testsupport::RecordingDropTarget;

// The history tab as the tree sees it: a tab that hands out its provider.
class TestTab : public MyTabFrameBase
{
public:
    TestTab(wxWindow* parent, MyDataProvider* provider) : provider(provider)
    {
        Create(parent, wxID_ANY);
    }
    MyDataProviderBase* GetDataProvider() override { return provider; }

private:
    MyDataProvider* provider;
};

MCFormatDataPtr Format(int id, const void* bytes, size_t size)
{
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes, size);
    return format;
}

// Where the X server has the test window's client area; (-1, -1) while it
// is not viewable.
wxPoint XClientOrigin()
{
    FILE* pipe = popen("xwininfo -name 'History tree' 2>/dev/null", "r");
    if (!pipe)
        return wxPoint(-1, -1);
    wxPoint origin(-1, -1);
    bool viewable = false;
    char line[256];
    while (fgets(line, sizeof line, pipe)) {
        sscanf(line, " Absolute upper-left X: %d", &origin.x);
        sscanf(line, " Absolute upper-left Y: %d", &origin.y);
        viewable = viewable || strstr(line, "Map State: IsViewable");
    }
    pclose(pipe);
    return viewable ? origin : wxPoint(-1, -1);
}

class HistoryTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        wxImage::AddHandler(new wxPNGHandler);
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        resourceZipUrl = wxFileSystem::FileNameToURL(wxFileName(KESTRILOG_RESOURCE_BIN));
    }

    void SetUp() override
    {
        PrepareEngine();
        ASSERT_TRUE(provider.Open(":memory:", wxEmptyString));
        // A position of its own, which the window manager keeps.
        frame = new wxFrame(nullptr, wxID_ANY, "History tree", wxPoint(40, 40), wxSize(700, 500));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        tab = new TestTab(frame, &provider);
        auto* column = new wxBoxSizer(wxVERTICAL);
        before = new wxTextCtrl(tab, wxID_ANY, "search");
        tree = new CHTreeCtrl(tab, host);
        after = new wxButton(tab, wxID_ANY, "Go");
        column->Add(before, 0, wxEXPAND);
        column->Add(tree, 1, wxEXPAND);
        column->Add(after, 0, wxEXPAND);
        tab->SetSizer(column);
        dropZone = new wxPanel(frame, wxID_ANY);
        dropZone->SetBackgroundColour(*wxLIGHT_GREY);
        row->Add(tab, 1, wxEXPAND);
        row->Add(dropZone, 1, wxEXPAND);
        frame->SetSizer(row);
        frame->Layout();
        frame->Show();
        // Mapped, known to the toolkit where the X server has it, and laid
        // out in its final sizes, so that pointer events go where the
        // windows are drawn.
        ASSERT_TRUE(testsupport::WaitFor(
            [this] { return frame->ClientToScreen(wxPoint(0, 0)) == XClientOrigin(); }));
        frame->Layout();
        ASSERT_TRUE(testsupport::WaitFor([this] {
            return before->GetSize().y >= before->GetBestSize().y &&
                   tree->GetPosition().y == before->GetRect().GetBottom() + 1;
        }));
    }

    void TearDown() override
    {
        frame->Destroy();
        testsupport::WaitFor([] { return !wxTheApp->GetTopWindow(); });
    }

    // Lets the tree lay out its items as it does between events.
    static void Settle()
    {
        wxYield();
        wxTheApp->ProcessIdle();
    }

    // Clip ids from top to bottom.
    std::vector<int> Listed() const
    {
        std::vector<int> ids;
        wxTreeItemIdValue cookie;
        const wxTreeItemId root = tree->GetRootItem();
        if (!root.IsOk())
            return ids;
        for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk();
             item = tree->GetNextChild(root, cookie))
            ids.push_back(tree->GetMyItemId(item));
        return ids;
    }

    std::vector<int> Selected() const
    {
        wxArrayTreeItemIds items;
        tree->GetSelections(items);
        std::vector<int> ids;
        for (const wxTreeItemId item : items)
            ids.push_back(tree->GetMyItemId(item));
        return ids;
    }

    void Refill(FilterHelperPtr filter, int limit)
    {
        tree->DeleteAllItems();
        ASSERT_TRUE(tree->ListClips(provider, filter, limit));
    }

    void Select(const std::vector<int>& ids)
    {
        tree->UnselectAll();
        for (int id : ids)
            tree->SelectItem(tree->FindItemById(id), true);
    }

    int Store(const MCContentData& clip)
    {
        DuplicateCheckList list(0, &provider);
        return provider.AddNewLogEntry(clip, &list, false);
    }

    int StoreText(const wxString& text, int type = CT_TEXT)
    {
        MCContentData clip = TextClip(text);
        clip.type = type;
        return Store(clip);
    }

    int StorePicture()
    {
        wxImage image(4, 3);
        image.SetRGB(wxRect(0, 0, 4, 3), 200, 10, 20);
        const wxMemoryBuffer dib = platform::EncodeDib(image);
        MCContentData clip;
        clip.AddFormat(Format(CF_DIB, dib.GetData(), dib.GetDataLen()));
        clip.type = CT_BITMAP;
        clip.title = "picture";
        return Store(clip);
    }

    int StoreFiles()
    {
        const wxMemoryBuffer drop = platform::BuildDropFiles({"/tmp/a b.txt", "/tmp/c.txt"});
        MCContentData clip;
        clip.AddFormat(Format(CF_HDROP, drop.GetData(), drop.GetDataLen()));
        clip.type = CT_FILE;
        clip.title = "files";
        clip.description = "/tmp/a b.txt\n/tmp/c.txt";
        return Store(clip);
    }

    // Presses on the item, drags it over the drop zone and lets go there,
    // one step after another as the drag reaches each stage.
    RecordingDropTarget* DragToDropZone(int id, const char* format)
    {
        auto* target = new RecordingDropTarget(format);
        dropZone->SetDropTarget(target);
        const wxTreeItemId item = tree->FindItemById(id);
        tree->EnsureVisible(item);
        Settle();
        wxRect rect;
        if (!tree->GetBoundingRect(item, rect, true))
            return nullptr;
        const wxPoint start = tree->ClientToScreen(wxPoint(rect.x + 8, rect.y + rect.height / 2));
        const wxPoint end = dropZone->ClientToScreen(wxPoint(60, 60));

        if (!testsupport::MovePointerOnto(tree, start)) {
            ADD_FAILURE() << "the pointer never reached the item";
            return target;
        }

        bool started = false;
        auto onBegin = [&started](wxTreeEvent& event) {
            started = true;
            event.Skip();
        };
        tree->Bind(wxEVT_TREE_BEGIN_DRAG, onBegin);
        int stage = 0;
        // The step's xdotool command, run off the drag's loop; the next turn
        // waits for its end.
        std::unique_ptr<testsupport::BackgroundCommand> step;
        const auto run = [&step](const std::string& command) {
            step.reset();
            step = std::make_unique<testsupport::BackgroundCommand>(command);
        };
        wxTimer driver;
        // Runs inside the drag's own event loop, a one-shot timer armed again
        // after each turn.
        bool driving = true;
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (step && !step->Done()) {
                // Still moving.
            } else if (stage == 0 && !started) {
                // One small step per turn of the event loop: steps sent at
                // once arrive as one motion, and a drag needs several.
                run("xdotool mousemove_relative 0 3");
            } else if (stage == 0) {
                stage = 1;
                run(wxString::Format("xdotool mousemove %d %d mousemove_relative 2 2", end.x, end.y)
                        .ToStdString());
            } else if (stage == 1 && target->over) {
                stage = 2;
                run("xdotool mouseup 1");
            } else if (stage == 1) {
                run("xdotool mousemove_relative 1 1");
            }
            if (driving)
                driver.StartOnce(30);
        });
        driver.StartOnce(30);
        testsupport::RunCommand("xdotool mousedown 1");
        testsupport::WaitFor([&] { return target->dropped; });
        if (!target->dropped)
            ADD_FAILURE() << (!started     ? "the drag never started"
                              : stage == 1 ? "the drag never came over the drop zone"
                                           : "the drop zone took nothing");
        driving = false;
        driver.Stop();
        step.reset();
        EXPECT_TRUE(tree->Unbind(wxEVT_TREE_BEGIN_DRAG, onBegin));
        if (stage < 2)
            testsupport::RunCommand("xdotool mouseup 1");
        return target;
    }

    StubHistoryHost host;
    wxFrame* frame = nullptr;
    TestTab* tab = nullptr;
    wxTextCtrl* before = nullptr;
    CHTreeCtrl* tree = nullptr;
    wxButton* after = nullptr;
    wxPanel* dropZone = nullptr;
    Reports reports;
    MyDataProvider provider;
};

FilterHelperPtr View(int mode, const wxString& label = wxString())
{
    auto filter = std::make_shared<FilterHelper>();
    filter->SetListMode(mode, label);
    return filter;
}

} // namespace

TEST_F(HistoryTreeTest, FillTreeListsTheNewestClipsAtTheChosenEnd)
{
    InsertStandard(provider);
    struct Case
    {
        bool newestAtTop;
        int limit;
        std::vector<int> listed;
    };
    const std::vector<Case> cases = {
        {true, 0, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {false, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {true, 3, {10, 9, 8}},
        {false, 3, {8, 9, 10}},
        {false, 50, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newestAtTop << " " << c.limit);
        tree->newestAtTop = c.newestAtTop;
        Refill(std::make_shared<FilterHelper>(), c.limit);
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(tree->GetMyItemId(tree->GetNewestItem()), 10);
        EXPECT_EQ(tree->GetMyItemId(tree->GetOldestItem()),
                  c.listed.front() == 10 ? c.listed.back() : c.listed.front());
    }

    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(tree->GetItemText(root), "Clip List");
    EXPECT_EQ(tree->GetMyItemId(root), 0);
    EXPECT_EQ(tree->GetItemImage(root), -1);

    // Each item carries its clip and shows its type, starred pictures from 10 on.
    const std::vector<FixtureClip> clips = StandardClips();
    for (int id = 1; id <= 10; ++id) {
        const wxTreeItemId item = tree->FindItemById(id);
        const FixtureClip& clip = clips[static_cast<size_t>(id - 1)];
        ASSERT_TRUE(item.IsOk());
        EXPECT_EQ(tree->GetItemText(item), clip.title);
        EXPECT_EQ(tree->GetMyItemType(item), clip.type);
        EXPECT_EQ(tree->GetMyItemData(item)->starred, clip.starred);
        EXPECT_EQ(tree->GetMyItemData(item)->url, clip.url);
        EXPECT_EQ(tree->GetItemImage(item), clip.type + 10 * clip.starred);
    }
}

TEST_F(HistoryTreeTest, FillTreeFollowsTheView)
{
    InsertStandard(provider);
    tree->newestAtTop = false;
    Refill(View(LM_UNSTARRED), 100);
    EXPECT_EQ(Listed(), (std::vector<int>{1, 5, 6, 10}));
    Refill(View(LM_LABEL, "Work"), 0);
    EXPECT_EQ(Listed(), (std::vector<int>{2, 4}));
    auto search = View(LM_STARRED);
    search->AddCondition("(description LIKE ? OR title LIKE ?)", true);
    search->AddStringParam("%e%");
    search->AddStringParam("%e%");
    Refill(search, 2);
    EXPECT_EQ(Listed(), (std::vector<int>{8, 9})); // the two newest starred clips with an "e"
}

TEST_F(HistoryTreeTest, EmptyHistoryAndFailingQuery)
{
    EXPECT_EQ(tree->GetCount(), 0u);
    Refill(std::make_shared<FilterHelper>(), 0);
    EXPECT_TRUE(tree->GetRootItem().IsOk());
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(tree->GetCount(), 0u);
    EXPECT_FALSE(tree->GetNewestItem().IsOk());
    EXPECT_FALSE(tree->SelectNewestItem());
    EXPECT_TRUE(Selected().empty());

    auto broken = std::make_shared<FilterHelper>();
    broken->AddCondition("nosuchcolumn = 1", true);
    tree->DeleteAllItems();
    EXPECT_FALSE(tree->ListClips(provider, broken, 0));
    EXPECT_TRUE(tree->GetRootItem().IsOk());
    EXPECT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(reports.Errors()[0].StartsWith("FillTree error (1): "));
}

TEST_F(HistoryTreeTest, AddedToTrimmedAndEmptied)
{
    InsertStandard(provider);
    DuplicateCheckList list(5, &provider);
    tree->newestAtTop = false;
    Refill(std::make_shared<FilterHelper>(), 5);
    EXPECT_EQ(Listed(), (std::vector<int>{6, 7, 8, 9, 10}));

    // A new clip lands at the newest end, as the capture adds it.
    const int id = StoreCaptured(provider, TextClip("new one"), &list, true);
    ASSERT_EQ(id, 11);
    tree->newestAtTop = !tree->newestAtTop;
    EXPECT_TRUE(tree->ListClipsNear(provider, std::make_shared<FilterHelper>(), id - 1, true, 1));
    tree->newestAtTop = !tree->newestAtTop;
    EXPECT_EQ(Listed(), (std::vector<int>{6, 7, 8, 9, 10, 11}));

    // It is not starred, so the starred view does not take it.
    Refill(View(LM_STARRED), 0);
    const std::vector<int> starred = Listed();
    tree->newestAtTop = !tree->newestAtTop;
    EXPECT_TRUE(tree->ListClipsNear(provider, View(LM_STARRED), id - 1, true, 1));
    tree->newestAtTop = !tree->newestAtTop;
    EXPECT_EQ(Listed(), starred);

    // Deleting listed clips, then extending the list at its oldest end.
    Refill(std::make_shared<FilterHelper>(), 5);
    EXPECT_EQ(Listed(), (std::vector<int>{7, 8, 9, 10, 11}));
    ASSERT_TRUE(provider.DeleteClip({8, 9}, &list));
    tree->Delete(tree->FindItemById(8));
    tree->Delete(tree->FindItemById(9));
    EXPECT_TRUE(tree->ListClipsNear(provider, std::make_shared<FilterHelper>(),
                                    tree->GetMyItemId(tree->GetOldestItem()), false, 2));
    EXPECT_EQ(Listed(), (std::vector<int>{5, 6, 7, 10, 11}));

    // Trimming the oldest unstarred clips, then emptying the history.
    ASSERT_TRUE(provider.DeleteNOldRecord(2, &list)); // clips 1 and 5
    Refill(std::make_shared<FilterHelper>(), 0);
    EXPECT_EQ(Listed(), (std::vector<int>{2, 3, 4, 6, 7, 10, 11}));
    ASSERT_TRUE(provider.EmptyLog(&list));
    Refill(std::make_shared<FilterHelper>(), 0);
    EXPECT_EQ(Listed(), (std::vector<int>{2, 3, 4, 7}));

    tree->SelectNewestItem();
    tree->DeleteAllItems();
    EXPECT_FALSE(tree->GetRootItem().IsOk());
    EXPECT_FALSE(tree->GetFocusedItem().IsOk());
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(HistoryTreeTest, NearestOlderClipsAreAddedNewestFirst)
{
    InsertStandard(provider);
    tree->newestAtTop = true;
    tree->AddRootItem("Clip List", 0);
    EXPECT_TRUE(tree->ListClipsNear(provider, View(LM_STARRED), 500, false, 3));
    EXPECT_EQ(Listed(), (std::vector<int>{9, 8, 7}));
    EXPECT_TRUE(tree->ListClipsNear(provider, View(LM_STARRED), 7, false, 2));
    EXPECT_EQ(Listed(), (std::vector<int>{9, 8, 7, 4, 3}));
}

TEST_F(HistoryTreeTest, SelectionStarAndSwap)
{
    InsertStandard(provider);
    tree->newestAtTop = false;
    Refill(std::make_shared<FilterHelper>(), 0);

    Select({2, 3});
    EXPECT_TRUE(tree->SelectNewestItem());
    EXPECT_EQ(Selected(), (std::vector<int>{10}));
    EXPECT_EQ(tree->GetMyItemId(tree->GetFocusedItem()), 10);

    tree->SelectAndShowItem(tree->FindItemById(1), false);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 10}));
    EXPECT_EQ(tree->GetMyItemId(tree->GetFocusedItem()), 1);
    EXPECT_TRUE(tree->IsVisible(tree->FindItemById(1)));
    tree->SelectAndShowItem(tree->FindItemById(6), true);
    EXPECT_EQ(Selected(), (std::vector<int>{6}));

    const wxTreeItemId text = tree->FindItemById(1);
    tree->SetStarredFlag(text, true);
    EXPECT_EQ(tree->GetItemImage(text), 11);
    EXPECT_EQ(tree->GetMyItemData(text)->starred, 1);
    tree->SetStarredFlag(text, false);
    EXPECT_EQ(tree->GetItemImage(text), 1);
    tree->SetStarredFlag(wxTreeItemId(), true);
    EXPECT_EQ(reports.Asserts().size(), 1u);

    const wxTreeItemId first = tree->FindItemById(4);
    const wxTreeItemId second = tree->FindItemById(5);
    tree->SetItemBold(first, true);
    tree->SetItemTextColour(second, *wxRED);
    tree->SwapItems(first, second);
    EXPECT_EQ(tree->GetItemText(first), "picture");
    EXPECT_EQ(tree->GetItemText(second), "delta 100%");
    EXPECT_EQ(tree->GetMyItemId(first), 5);
    EXPECT_EQ(tree->GetMyItemId(second), 4);
    EXPECT_EQ(tree->GetItemImage(first), 5);
    EXPECT_EQ(tree->GetItemImage(second), 11);
    EXPECT_FALSE(tree->IsBold(first));
    EXPECT_TRUE(tree->IsBold(second));
    EXPECT_EQ(tree->GetItemTextColour(first), *wxRED);
    EXPECT_EQ(tree->FindItemById(4), second);
}

TEST_F(HistoryTreeTest, ItemLookupsOnInvalidItems)
{
    EXPECT_FALSE(tree->FindItemById(1).IsOk());
    EXPECT_EQ(tree->GetMyItemId(wxTreeItemId()), 0);
    EXPECT_TRUE(reports.Asserts().empty());
    EXPECT_EQ(tree->GetMyItemType(wxTreeItemId()), 0);
    ASSERT_EQ(reports.Asserts().size(), 1u);
    EXPECT_NE(reports.Asserts()[0].Find("GetMyItemType: current item is not OK"), wxNOT_FOUND);
}

TEST_F(HistoryTreeTest, PicturesComeFromTheResourceArchive)
{
    wxImageList* images = tree->GetImageList();
    ASSERT_TRUE(images);
    ASSERT_EQ(images->GetImageCount(), 16);
    int width = 0;
    int height = 0;
    images->GetSize(0, width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    // Every picture is drawn (some pixels are not transparent), and the
    // starred one of a type differs from the plain one.
    auto opaque = [](const wxImage& image) {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                count += !image.HasAlpha() || image.GetAlpha(x, y) > 0;
        return count;
    };
    for (int index : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(index);
        EXPECT_GT(opaque(images->GetBitmap(index).ConvertToImage()), 0);
    }
    const wxImage plain = images->GetBitmap(1).ConvertToImage();
    const wxImage starred = images->GetBitmap(11).ConvertToImage();
    EXPECT_NE(std::memcmp(plain.GetData(), starred.GetData(), 16 * 16 * 3), 0);
}

TEST_F(HistoryTreeTest, ItemHeightOutlastsFontChanges)
{
    const int initial = tree->GetItemHeight();
    EXPECT_GT(initial, 0);
    tree->SetItemHeight(initial * 16 / 10);
    EXPECT_EQ(tree->GetItemHeight(), initial * 16 / 10);
    tree->SetFont(wxFont(wxFontInfo(20)));
    EXPECT_EQ(tree->GetItemHeight(), initial * 16 / 10);
    tree->SetItemHeight(0);
    EXPECT_GT(tree->GetItemHeight(), initial); // computed again, for the bigger font

    // Rows really are that high: the second item starts one height below the first.
    InsertStandard(provider);
    Refill(std::make_shared<FilterHelper>(), 0);
    tree->SetItemHeight(41);
    Settle();
    wxRect first;
    wxRect second;
    ASSERT_TRUE(tree->GetBoundingRect(tree->FindItemById(10), first));
    ASSERT_TRUE(tree->GetBoundingRect(tree->FindItemById(9), second));
    EXPECT_EQ(second.y - first.y, 41);
}

// A long list holds every clip's title in order, whatever part of it is in
// view; the rows in view carry their titles into the drawing, and so do rows
// that an edit or a swap changed.
TEST_F(HistoryTreeTest, LongListKeepsEveryTitle)
{
    constexpr int count = 600;
    for (int n = 1; n <= count; ++n)
        ASSERT_EQ(StoreText(wxString::Format("clip number %d", n)), n);
    const auto title = [](int id) {
        return wxString::Format("clip number %d", id);
    };
    // What the toolkit itself holds to draw an item.
    const auto drawn = [this](const wxTreeItemId& item) {
        return tree->wxTreeCtrl::GetItemText(item);
    };
    const auto inView = [this](const wxTreeItemId& item) {
        wxRect row;
        return tree->GetBoundingRect(item, row) && row.GetBottom() >= 0 &&
               row.y < tree->GetClientSize().y;
    };
    const auto viewDrawsTitles = [&] {
        tree->Update();
        Settle();
        wxTreeItemIdValue cookie;
        int shown = 0;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            if (!inView(item))
                continue;
            if (drawn(item) != title(tree->GetMyItemId(item)))
                return false;
            ++shown;
        }
        return shown > 0;
    };

    for (bool newestAtTop : {true, false}) {
        SCOPED_TRACE(newestAtTop);
        tree->newestAtTop = newestAtTop;
        Refill(std::make_shared<FilterHelper>(), 0);
        std::vector<int> expected;
        for (int n = 1; n <= count; ++n)
            expected.push_back(newestAtTop ? count + 1 - n : n);
        ASSERT_EQ(Listed(), expected);
        EXPECT_EQ(tree->GetCount(), static_cast<unsigned>(count));
        EXPECT_EQ(tree->GetCount(), tree->wxTreeCtrl::GetCount());
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            ASSERT_EQ(tree->GetItemText(item), title(tree->GetMyItemId(item)));

        for (int id : {count, 300, 1}) {
            SCOPED_TRACE(id);
            tree->SelectAndShowItem(tree->FindItemById(id), true);
            EXPECT_TRUE(testsupport::WaitFor(viewDrawsTitles));
            wxRect text;
            ASSERT_TRUE(tree->GetBoundingRect(tree->FindItemById(id), text, true));
            EXPECT_GT(text.width, tree->GetTextExtent(title(id)).x);
        }

        // Far from the view: an edited title and two swapped clips.
        const wxTreeItemId edited = tree->FindItemById(250);
        tree->SetItemText(edited, "edited");
        EXPECT_EQ(tree->GetItemText(edited), "edited");
        EXPECT_EQ(drawn(edited), "edited");
        tree->SwapItems(tree->FindItemById(200), tree->FindItemById(201));
        EXPECT_EQ(tree->GetItemText(tree->FindItemById(200)), title(200));
        EXPECT_EQ(tree->GetItemText(tree->FindItemById(201)), title(201));
        EXPECT_EQ(drawn(tree->FindItemById(201)), title(201));
    }
}

// A title comes back from its item exactly as it was given, whatever its
// length and characters, before and after the toolkit is handed it.
TEST_F(HistoryTreeTest, TitlesComeBackAsGiven)
{
    const wxString titles[] = {
        wxString(),
        "a",
        wxString('x', 127),
        wxString('y', 128),
        wxString('z', 16384),
        wxString::FromUTF8("na\xc3\xafve \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x93\x8b"),
        wxString("a\0b", 3),
    };
    tree->AddRootItem("Clip List", 0);
    std::vector<wxTreeItemId> items;
    for (const wxString& title : titles)
        items.push_back(tree->AddClipItem(title, 1, CT_TEXT, 0, wxString()));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tree->GetItemText(items[i]), titles[i]);
    }
    // All of them in view: drawn once the tree has painted.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        tree->Update();
        Settle();
        for (size_t i = 0; i < items.size(); ++i) {
            if (tree->wxTreeCtrl::GetItemText(items[i]) != titles[i])
                return false;
        }
        return true;
    }));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tree->GetItemText(items[i]), titles[i]);
    }
}

TEST_F(HistoryTreeTest, TabLeavesTheList)
{
    InsertStandard(provider);
    Refill(std::make_shared<FilterHelper>(), 0);
    // Keys go to the window that has the keyboard focus of the display, which
    // the window manager gives a new window some time after it appears. (The
    // toolkit names a control focused as soon as it is asked to focus it.)
    // Asked of the window manager without --sync, which would wait for this
    // process while it is blocked.
    ASSERT_TRUE(testsupport::WaitFor([] {
        return testsupport::RunCommand("xdotool search --onlyvisible --name '^History tree$' "
                                       "windowactivate >/dev/null 2>&1") == 0;
    }));
    ASSERT_TRUE(testsupport::WaitFor([this] { return frame->IsActive(); }));
    tree->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == tree; }));
    testsupport::RunCommand("xdotool key Tab");
    EXPECT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == after; }));
    tree->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == tree; }));
    testsupport::RunCommand("xdotool key shift+Tab");
    EXPECT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == before; }));

    // Other keys still move through the list.
    tree->SetFocus();
    tree->SelectAndShowItem(tree->FindItemById(10), true);
    ASSERT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == tree; }));
    testsupport::RunCommand("xdotool key Down");
    EXPECT_TRUE(testsupport::WaitFor([this] { return Selected() == std::vector<int>{9}; }));
}

TEST_F(HistoryTreeTest, TextBuilderJoinsTheSelectedClips)
{
    const int a = StoreText("a");
    const int b = StoreText(wxString::FromUTF8("b\nzwei Zeilen ü"), CT_HTML);
    const int pic = StorePicture();
    const int files = StoreFiles();
    const int c = StoreText("c", CT_RTF);
    const int unknown = StoreText("u", CT_UNKNOWN);
    const int gone = StoreText("gone");
    tree->newestAtTop = false;
    Refill(std::make_shared<FilterHelper>(), 0);
    ASSERT_TRUE(
        provider.DeleteClip({gone}, std::make_unique<DuplicateCheckList>(0, &provider).get()));

    struct Case
    {
        const char* name;
        std::vector<int> selected;
        std::function<void(MultiplePastingTextBuilder&)> set;
        wxString expected;
    };
    const wxString bText = wxString::FromUTF8("b\nzwei Zeilen ü");
    const std::vector<Case> cases = {
        {"nothing selected", {}, [](MultiplePastingTextBuilder&) {}, ""},
        {"defaults: texts, no separator",
         {a, b, c},
         [](MultiplePastingTextBuilder&) {},
         "a" + bText + "c"},
        {"separator after each, the last too",
         {a, b, c},
         [](MultiplePastingTextBuilder& m) { m.separator = "\r\n"; },
         "a\r\n" + bText + "\r\nc\r\n"},
        {"reverse",
         {a, b, c},
         [](MultiplePastingTextBuilder& m) {
             m.separator = "\r\n";
             m.isReverse = true;
         },
         "c\r\n" + bText + "\r\na\r\n"},
        {"file list gives its files on lines",
         {a, files},
         [](MultiplePastingTextBuilder& m) {
             m.separator = "|";
             m.isFiles = true;
         },
         "a|/tmp/a b.txt\r\n/tmp/c.txt|"},
        {"file list left out",
         {files, c},
         [](MultiplePastingTextBuilder& m) { m.separator = "|"; },
         "c|"},
        {"picture without text gives nothing, not even a separator",
         {a, pic, c},
         [](MultiplePastingTextBuilder& m) {
             m.separator = "|";
             m.isImages = true;
         },
         "a|c|"},
        {"texts off", {a, b}, [](MultiplePastingTextBuilder& m) { m.isTexts = false; }, ""},
        {"unknown kind never",
         {unknown, a},
         [](MultiplePastingTextBuilder& m) {
             m.isImages = true;
             m.isFiles = true;
         },
         "a"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Select(test.selected);
        MultiplePastingTextBuilder builder(tree->GetDataProvider(), tree->GetSelectedClips());
        EXPECT_EQ(builder.selection.size(), test.selected.size());
        test.set(builder);
        EXPECT_EQ(builder.Build(), test.expected);
        EXPECT_EQ(builder.Build(), test.expected); // again from the first item
    }

    // A listed clip that is no longer stored is skipped; the failure is logged.
    tree->AddClipItem("gone", gone, CT_TEXT, 0, "");
    Select({a, gone, c});
    MultiplePastingTextBuilder builder(tree->GetDataProvider(), tree->GetSelectedClips());
    builder.separator = "|";
    reports.Clear();
    EXPECT_EQ(builder.Build(), "a|c|");
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(reports.Errors()[0].StartsWith(
        "Can't get clipboard content from database.\n Error (100): "));
}

TEST_F(HistoryTreeTest, DraggingOneClipOffersItsFormats)
{
    const int pic = StorePicture();
    const int files = StoreFiles();
    const int text = StoreText(wxString::FromUTF8("drag me ü"));
    tree->newestAtTop = true;
    Refill(std::make_shared<FilterHelper>(), 0);

    RecordingDropTarget* target = DragToDropZone(pic, "image/png");
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->dropped);
    wxMemoryInputStream png(target->received.data(), target->received.size());
    wxImage image(png, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(image.GetRed(1, 1), 200);

    target = DragToDropZone(files, "text/uri-list");
    ASSERT_TRUE(target && target->dropped);
    EXPECT_EQ(target->received, "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n");

    target = DragToDropZone(text, "UTF8_STRING");
    ASSERT_TRUE(target && target->dropped);
    EXPECT_EQ(target->received, "drag me \xc3\xbc");
    // Each drag took clips to another program, as a paste does.
    EXPECT_EQ(host.pastes, 3);
    EXPECT_EQ(host.copies, 0);
}

TEST_F(HistoryTreeTest, DraggingSeveralClipsOffersTheirJoinedText)
{
    const int a = StoreText("first");
    StorePicture();
    const int b = StoreText("second", CT_HTML);
    const int c = StoreText("third");
    tree->newestAtTop = false;
    Refill(std::make_shared<FilterHelper>(), 0);
    Select({a, a + 1, b, c});

    RecordingDropTarget* target = DragToDropZone(b, "UTF8_STRING");
    ASSERT_TRUE(target && target->dropped);
    EXPECT_EQ(target->received, "first\r\n\r\nsecond\r\n\r\nthird\r\n\r\n");
    EXPECT_EQ(Selected(), (std::vector<int>{a, a + 1, b, c})); // the drag selects nothing
    EXPECT_EQ(host.pastes, 1);
}

TEST_F(HistoryTreeTest, DraggingHidesTheTooltipOfTheMainWindowAndCountsAPaste)
{
    // A list made for the main window, in the place of the fixture's, and
    // the main window with a text tooltip shown, as over the selected clip;
    // the drag takes its place. It counts in the main window's usage
    // counters as a paste.
    MainFrame hub;
    CHTreeCtrl* unhosted = tree;
    tree = new CHTreeCtrl(tab, hub);
    ASSERT_TRUE(tab->GetSizer()->Replace(unhosted, tree));
    unhosted->Destroy();
    tab->Layout();
    const int text = StoreText("drag me");
    Refill(std::make_shared<FilterHelper>(), 0);
    hub.tooltipWindow = new platform::TrackingTooltip(frame, false);
    hub.ShowTextTooltip("the clip's text", 600, 300, 0, 0);
    ASSERT_TRUE(hub.tooltipWindow->IsTracking());
    const long copies = hub.countCopy;
    const long pastes = hub.countPaste;

    RecordingDropTarget* target = DragToDropZone(text, "UTF8_STRING");
    ASSERT_TRUE(target && target->dropped);
    EXPECT_FALSE(hub.tooltipWindow->IsTracking());
    EXPECT_EQ(hub.countPaste, pastes + 1);
    EXPECT_EQ(hub.countCopy, copies);
}
