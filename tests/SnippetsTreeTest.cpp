// The snippets tab without a main window, on a real display: its tree filled
// from a snippets file; subtrees copied, moved and deleted with positions kept
// at 1..n; items dragged inside the tree and out of it by real pointer
// events; the incremental filter typed into the search row; and the commands
// refused where they would harm (the hidden root, reordering a filtered
// tree).
#include "DragSupport.h"
#include "SnippetsSupport.h"
#include "StandInMainWindow.h"
#include "TestSupport.h"

#include "App/SnippetsTab/SNFrame.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "GUI/SNTreeCtrl.h"
#include "Options/MainFrameOptions.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace snippetstest;

namespace {

using testsupport::RecordingDropTarget;

// Answers the message boxes of the code under test without showing them, in
// order; a box without an answer waiting is cancelled and counted.
class MessageAnswers : public wxModalDialogHook
{
public:
    MessageAnswers() { Register(); }
    ~MessageAnswers() override { Unregister(); }
    std::deque<int> answers;
    std::vector<wxString> shown;
    int unexpected = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_NONE;
        shown.push_back(box->GetMessage());
        if (answers.empty()) {
            ++unexpected;
            return wxID_CANCEL;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Exit(wxDialog*) override {}
};

void Xdotool(const std::string& arguments)
{
    testsupport::RunCommand("xdotool " + arguments + " >/dev/null 2>&1");
}

// Folders A (a1, a2, folder B with b1) and E (empty); text snippets x and y
// and a clip snippet c at the top level.
const std::vector<std::string> fixtureRows = {
    createCommon,
    "INSERT INTO common (id, pid, pos, type, name, data) VALUES (1, 0, 1, 0, 'A', '');",
    "INSERT INTO common (id, pid, pos, type, name, data) VALUES (2, 1, 1, 2, 'a1', 'alpha one');",
    "INSERT INTO common (id, pid, pos, type, name, data) VALUES (3, 1, 2, 2, 'a2', 'alpha two');",
    "INSERT INTO common (id, pid, pos, type, name, data) VALUES (4, 1, 3, 0, 'B', '');",
    "INSERT INTO common (id, pid, pos, type, name, data) VALUES (5, 4, 1, 2, 'b1', 'beta');",
    "INSERT INTO common (id, pid, pos, type, name, data) VALUES (6, 0, 2, 2, 'x', 'ex text');",
    "INSERT INTO common (id, pid, pos, type, name, data) VALUES (7, 0, 3, 2, 'y', 'why text');",
    "INSERT INTO common (id, pid, pos, type, name, data) VALUES (8, 0, 4, 0, 'E', '');",
    // A clip snippet whose stored blob is not searched, only its
    // description.
    "INSERT INTO common (id, pid, pos, type, name, data, description) VALUES (9, 0, 5, 4, 'c', "
    "x'00ff00ff616c706861', 'picture of a kestrel');",
};

// The subtree below `pid` as "name[children],...", by pos; `gaps` gets set
// when a folder's positions are not exactly 1..n.
std::string DatabaseShape(SqlDatabase& db, int pid, bool& gaps, int depth = 0)
{
    std::string shape;
    SqlResultSet rows = db.ExecuteQuery(wxString::Format(
        "SELECT id, pos, type, name FROM common WHERE pid = %i ORDER BY pos, id", pid));
    int expected = 1;
    while (rows.NextRow()) {
        if (rows.GetInt(1) != expected++)
            gaps = true;
        if (!shape.empty())
            shape += ",";
        shape += rows.GetAsString(3).utf8_string();
        if (rows.GetInt(2) == 0 && depth < 20) {
            const std::string below = DatabaseShape(db, rows.GetInt(0), gaps, depth + 1);
            if (!below.empty())
                shape += "[" + below + "]";
        }
    }
    return shape;
}

class SnippetsTreeTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        MakeFile(file, "", fixtureRows);
        frame = new wxFrame(nullptr, wxID_ANY, "Snippets tree", wxPoint(40, 40), wxSize(700, 500));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        mainWindow.frame = frame;
        tab = new SNFrame(frame, options, mainWindow, mainWindow, nullptr, wxID_ANY);
        dropZone = new wxPanel(frame, wxID_ANY);
        dropZone->SetBackgroundColour(*wxLIGHT_GREY);
        row->Add(tab, 1, wxEXPAND);
        row->Add(dropZone, 1, wxEXPAND);
        frame->SetSizer(row);
        tab->SetPathToDBFile(wxString::FromUTF8(file));
        tab->LoadDatabase(wxString());
        ASSERT_TRUE(tab->IsDatabaseOpen());
        frame->Layout();
        frame->Show();
        const std::string title = "^Snippets tree$";
        ASSERT_TRUE(testsupport::WaitFor([&] {
            const testsupport::ScreenWindow window = testsupport::FindScreenWindow(title);
            return window.viewable &&
                   frame->ClientToScreen(wxPoint(0, 0)) == wxPoint(window.clientX, window.clientY);
        }));
        Xdotool("search --onlyvisible --name '" + title + "' windowactivate --sync");
        ASSERT_TRUE(testsupport::WaitFor([this] { return frame->IsActive(); }));
        tree = tab->pTree;
    }

    void TearDown() override
    {
        frame->Destroy();
        testsupport::WaitFor([] { return !wxTheApp->GetTopWindow(); });
    }

    SNDataProvider& Provider() { return *tab->pDataProvider; }

    // The tree as "name[children],..." (children of collapsed folders too).
    std::string TreeShape(wxTreeItemId parent = wxTreeItemId()) const
    {
        if (!parent.IsOk())
            parent = tree->GetRootItem();
        std::string shape;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
             item = tree->GetNextChild(parent, cookie)) {
            if (!shape.empty())
                shape += ",";
            shape += tree->GetItemText(item).utf8_string();
            if (tree->ItemHasChildren(item))
                shape += "[" + TreeShape(item) + "]";
        }
        return shape;
    }

    // The file's shape once the provider has written what it holds; fails
    // the test when a folder's positions have gaps or repeats.
    std::string Shape()
    {
        EXPECT_TRUE(Provider().SaveDatabase());
        SqlDatabase db;
        db.Open(wxString::FromUTF8(file), wxString());
        bool gaps = false;
        const std::string shape = DatabaseShape(db, 0, gaps);
        EXPECT_FALSE(gaps) << "positions not 1..n in " << shape;
        return shape;
    }

    int RowCount()
    {
        EXPECT_TRUE(Provider().SaveDatabase());
        SqlDatabase db;
        db.Open(wxString::FromUTF8(file), wxString());
        return db.ExecuteScalar("SELECT count(*) FROM common");
    }

    // Back to the file as the fixture makes it, without writing anything.
    void Reset()
    {
        Provider().modified = false;
        std::filesystem::remove(file);
        MakeFile(file, "", fixtureRows);
        tab->LoadDatabase(wxString());
    }

    wxTreeItemId Item(int id) const { return tree->FindItemById(id); }

    void Focus(int id)
    {
        const wxTreeItemId item = Item(id);
        ASSERT_TRUE(item.IsOk());
        tree->SelectItem(item);
        tree->SetFocusedItem(item);
    }

    // Runs a command of the tab as the menu would.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        tab->GetEventHandler()->ProcessEvent(event);
    }

    // Whether the update-UI rule leaves the command enabled.
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        tab->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }

    void Settle()
    {
        wxYield();
        wxTheApp->ProcessIdle();
    }

    // The screen point in the middle of an item's row.
    wxPoint ItemPoint(int id, int dy = 0)
    {
        const wxTreeItemId item = Item(id);
        tree->EnsureVisible(item);
        Settle();
        wxRect rect;
        EXPECT_TRUE(tree->GetBoundingRect(item, rect, true));
        return tree->ClientToScreen(wxPoint(rect.x + 8, rect.y + rect.height / 2 + dy));
    }

    // Presses on the item, drags it in small steps until the drag runs, then
    // to `end`, and lets go once `overEnd` says the pointer has arrived
    // there for the drop target; `keys` are pressed then, and left down.
    // Returns whether the drag came that far.
    bool Drag(int id, const wxPoint& end, const std::function<bool()>& overEnd,
              const std::string& keys = "")
    {
        const wxPoint start = ItemPoint(id);
        if (!testsupport::MovePointerOnto(tree, start)) {
            ADD_FAILURE() << "the pointer never reached the item";
            return false;
        }

        bool started = false;
        bool ended = false;
        auto onBegin = [&started](wxTreeEvent& event) {
            started = true;
            event.Skip();
        };
        tree->Bind(wxEVT_TREE_BEGIN_DRAG, onBegin);
        int stage = 0;
        bool driving = true;
        // The step's xdotool command, run off the drag's loop; the next turn
        // waits for its end.
        std::unique_ptr<testsupport::BackgroundCommand> step;
        const auto run = [&step](const std::string& arguments) {
            step.reset();
            step = std::make_unique<testsupport::BackgroundCommand>("xdotool " + arguments +
                                                                    " >/dev/null 2>&1");
        };
        wxTimer driver;
        // Runs inside the drag's own event loop; a one-shot timer armed again
        // after each step, one small step per turn of the loop.
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (step && !step->Done()) {
                // Still moving.
            } else if (stage == 0 && !started) {
                run("mousemove_relative 0 3");
            } else if (stage == 0) {
                stage = 1;
                run(wxString::Format("mousemove %d %d", end.x, end.y - 1).ToStdString());
            } else if (stage == 1 && wxGetMousePosition().y != end.y) {
                run("mousemove_relative 0 1");
            } else if (stage == 1 && overEnd()) {
                stage = 2;
                // The keys stay down until the caller lets them go: the drop
                // reads them once its data has come.
                run((keys.empty() ? "" : "keydown " + keys + " ") + "mouseup 1");
            } else if (stage == 2) {
                ended = true;
            } else if (stage == 1) {
                // Stir the pointer so that the drop target hears of it.
                run("mousemove_relative 1 0 mousemove_relative -- -1 0");
            }
            if (driving && !ended)
                driver.StartOnce(30);
        });
        driver.StartOnce(30);
        Xdotool("mousedown 1");
        testsupport::WaitFor([&] { return ended; });
        driving = false;
        driver.Stop();
        step.reset();
        tree->Unbind(wxEVT_TREE_BEGIN_DRAG, onBegin);
        if (!ended) {
            Xdotool("mouseup 1");
            ADD_FAILURE() << (!started ? "the drag never started"
                                       : "the drag never came over its end");
        }
        return ended;
    }

    KestrilogSNTreeDropTarget* DropTarget()
    {
        return dynamic_cast<KestrilogSNTreeDropTarget*>(tree->GetDropTarget());
    }

    // Types into the search field as a user does and waits for the filter.
    void Search(const std::string& text)
    {
        tab->pSearchText->SetFocus();
        ASSERT_TRUE(testsupport::WaitFor([this] { return tab->pSearchText->HasFocus(); }));
        Xdotool("type --delay 20 '" + text + "'");
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return tab->filterText.utf8_string() == text && tab->pResetButton->IsEnabled();
        }));
    }

    testsupport::Sandbox sandbox;
    std::string file = sandbox.File("tree.sdb");
    // The live options the tab reads: all off, but folders of fewer than 25
    // items open as the tree fills, as by default.
    StubHistoryHost history;
    MainFrameOptions options = [] {
        MainFrameOptions defaults;
        defaults.autoExpandSNTreeCount = 25;
        return defaults;
    }();
    wxFrame* frame = nullptr;
    StandInMainWindow mainWindow;
    SNFrame* tab = nullptr;
    SNTreeCtrl* tree = nullptr;
    wxPanel* dropZone = nullptr;
};

} // namespace

TEST_F(SnippetsTreeTest, FillShowsEveryRowInOrderAndSelectsTheFirst)
{
    EXPECT_EQ(TreeShape(), "A[a1,a2,B[b1]],x,y,E,c");
    EXPECT_EQ(Shape(), "A[a1,a2,B[b1]],x,y,E,c");
    EXPECT_EQ(tree->GetSelection(), Item(1));
    EXPECT_EQ(tree->FindItemById(0), tree->GetRootItem());
    EXPECT_FALSE(tree->FindItemById(42).IsOk());
    EXPECT_EQ(tree->FindFirstSnippet(), Item(2));
    EXPECT_EQ(tree->FindFirstSnippet(Item(4)), Item(5));
}

TEST_F(SnippetsTreeTest, SubtreesAreCopiedMovedAndDeletedWithPositionsOneToN)
{
    struct Case
    {
        const char* what;
        std::function<bool(SnippetsTreeTest&)> run; // whether it claims to have changed
        bool changes;
        const char* shape;
        int rows;
    };
    auto moveOrCopy = [](int id, int parent, int after, bool move) {
        return [=](SnippetsTreeTest& t) {
            return t.tree
                ->MoveOrCopySnippet(t.Item(id), t.Item(parent),
                                    after ? t.Item(after) : wxTreeItemId(), move)
                .IsOk();
        };
    };
    const Case cases[] = {
        {"copy a folder with two levels into an empty folder", moveOrCopy(1, 8, 0, false), true,
         "A[a1,a2,B[b1]],x,y,E[A[a1,a2,B[b1]]],c", 14},
        {"copy a snippet to the end of a folder", moveOrCopy(6, 1, 0, false), true,
         "A[a1,a2,B[b1],x],x,y,E,c", 10},
        {"move a snippet into a folder, after its first item", moveOrCopy(7, 1, 2, true), true,
         "A[a1,y,a2,B[b1]],x,E,c", 9},
        {"move a snippet to the end of the top level", moveOrCopy(6, 0, 0, true), true,
         "A[a1,a2,B[b1]],y,E,c,x", 9},
        {"move a folder out to the top level", moveOrCopy(4, 0, 7, true), true,
         "A[a1,a2],x,y,B[b1],E,c", 9},
        {"move a folder into its own child", moveOrCopy(1, 4, 0, true), false,
         "A[a1,a2,B[b1]],x,y,E,c", 9},
        {"copy a folder into its own child",
         [](SnippetsTreeTest& t) { return t.Provider().CopySnippet(1, 4) != 0; }, false,
         "A[a1,a2,B[b1]],x,y,E,c", 9},
        {"copy a folder into itself",
         [](SnippetsTreeTest& t) { return t.Provider().CopySnippet(1, 1) != 0; }, false,
         "A[a1,a2,B[b1]],x,y,E,c", 9},
        {"set a folder's parent to its grandchild",
         [](SnippetsTreeTest& t) { return t.Provider().SetParentID(1, 4); }, false,
         "A[a1,a2,B[b1]],x,y,E,c", 9},
        {"delete the second of four siblings",
         [](SnippetsTreeTest& t) { return t.Provider().DeleteSnippet(6); }, true,
         "A[a1,a2,B[b1]],y,E,c", 8},
        {"delete a folder with everything below it",
         [](SnippetsTreeTest& t) { return t.Provider().DeleteSnippet(1); }, true, "x,y,E,c", 4},
        {"delete the hidden root",
         [](SnippetsTreeTest& t) { return t.Provider().DeleteSnippet(0); }, false,
         "A[a1,a2,B[b1]],x,y,E,c", 9},
        {"copy the hidden root",
         [](SnippetsTreeTest& t) { return t.Provider().CopySnippet(0, 8) != 0; }, false,
         "A[a1,a2,B[b1]],x,y,E,c", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        ASSERT_EQ(TreeShape(), "A[a1,a2,B[b1]],x,y,E,c");
        EXPECT_EQ(c.run(*this), c.changes);
        EXPECT_EQ(Provider().modified, c.changes);
        EXPECT_EQ(Shape(), c.shape);
        EXPECT_EQ(RowCount(), c.rows);
        // The tree moved along (deleting from the tree is its caller's).
        if (c.changes && std::string(c.what).rfind("delete", 0) != 0) {
            EXPECT_EQ(TreeShape(), c.shape);
        }
    }
}

TEST_F(SnippetsTreeTest, ASnippetDraggedOntoAnItemOfAnOpenFolderMovesThere)
{
    tree->Expand(Item(1));
    KestrilogSNTreeDropTarget* target = DropTarget();
    ASSERT_NE(target, nullptr);
    const wxTreeItemId a1 = Item(2);
    ASSERT_TRUE(Drag(7, ItemPoint(2), [&] { return target->dropItem == a1; }));
    ASSERT_TRUE(testsupport::WaitFor([this] { return TreeShape() == "A[a1,y,a2,B[b1]],x,E,c"; }))
        << TreeShape();
    // The move waits to be written back with the rest.
    EXPECT_TRUE(Provider().modified);
    EXPECT_EQ(Shape(), "A[a1,y,a2,B[b1]],x,E,c");
    EXPECT_EQ(tree->GetSelection(), Item(7));
    EXPECT_FALSE(target->draggedItem.IsOk());
}

TEST_F(SnippetsTreeTest, ACtrlDropCopiesAFolderWithEverythingBelowIt)
{
    KestrilogSNTreeDropTarget* target = DropTarget();
    const wxTreeItemId y = Item(7);
    // Onto y: right after it, at the top level.
    ASSERT_TRUE(Drag(
        1, ItemPoint(7), [&] { return target->dropItem == y; }, "ctrl"));
    const bool copied = testsupport::WaitFor([this] { return TreeShape().size() > 30; });
    Xdotool("keyup ctrl");
    ASSERT_TRUE(copied) << TreeShape();
    EXPECT_EQ(RowCount(), 14);
    EXPECT_EQ(Shape(), "A[a1,a2,B[b1]],x,y,A[a1,a2,B[b1]],E,c");
    EXPECT_EQ(TreeShape(), "A[a1,a2,B[b1]],x,y,A[a1,a2,B[b1]],E,c");
    // The copy is the new folder, selected; the source stays.
    const SNTreeCtrl::MyItemData* selected = tree->GetMyItemData(tree->GetSelection());
    ASSERT_NE(selected, nullptr);
    EXPECT_GT(selected->id, 9);
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "A");
}

TEST_F(SnippetsTreeTest, DropsThatWouldGoNowhereOrIntoTheirOwnSubtreeAreRefused)
{
    KestrilogSNTreeDropTarget* target = DropTarget();
    tree->Expand(Item(1));
    tree->Expand(Item(4));
    Settle();
    struct Case
    {
        const char* what;
        int dragged;
        int under; // the item under the pointer
        bool allowed;
    };
    const Case cases[] = {
        {"onto itself", 6, 6, false},
        {"onto the item right before it", 7, 6, false},
        {"a folder into its own subtree", 1, 5, false},
        {"a folder onto its own child", 1, 2, false},
        {"after another item", 6, 7, true},
        {"into an open folder's last place", 6, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxRect rect;
        ASSERT_TRUE(tree->GetBoundingRect(Item(c.under), rect, true));
        target->draggedItem = Item(c.dragged);
        target->UpdateDropPosition(rect.x + 8, rect.y + rect.height / 2, false);
        EXPECT_EQ(target->IsDropAllowed(target->draggedItem), c.allowed);
    }
    // No drag of this tree runs: nothing is taken.
    target->draggedItem = wxTreeItemId();
    EXPECT_FALSE(target->IsDropAllowed(target->draggedItem));
}

TEST_F(SnippetsTreeTest, ASnippetDraggedOutGivesItsText)
{
    auto* received = new RecordingDropTarget("UTF8_STRING");
    dropZone->SetDropTarget(received);
    const wxPoint end = dropZone->ClientToScreen(wxPoint(60, 60));
    ASSERT_TRUE(Drag(6, end, [&] { return received->over; }));
    ASSERT_TRUE(testsupport::WaitFor([&] { return received->dropped; }));
    EXPECT_EQ(received->received, "ex text");
    // Nothing moved in the tree.
    EXPECT_EQ(TreeShape(), "A[a1,a2,B[b1]],x,y,E,c");
}

TEST_F(SnippetsTreeTest, TheFilterShowsMatchesAndRefusesReorderingUntilCleared)
{
    // A text snippet's text, a clip's description; a clip's stored bytes
    // ("alpha" is in c's blob) are never searched.
    Search("alpha");
    EXPECT_EQ(TreeShape(), "A[a1,a2]");
    tab->pSearchText->Clear();
    ASSERT_TRUE(testsupport::WaitFor([this] { return !tab->pResetButton->IsEnabled(); }));
    Search("kestrel");
    EXPECT_EQ(TreeShape(), "c");
    EXPECT_EQ(tree->GetSelection(), Item(9));
    tab->pSearchText->Clear();
    ASSERT_TRUE(testsupport::WaitFor([this] { return !tab->pResetButton->IsEnabled(); }));

    Search("a2");
    EXPECT_EQ(TreeShape(), "A[a2]");
    Focus(3);
    // Ctrl+Up in the tree: refused while filtered, as the commands are.
    tree->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] { return tree->HasFocus(); }));
    Xdotool("key ctrl+Up");
    for (int id : {SNFrame::ID_SN_MOVE_UP, SNFrame::ID_SN_MOVE_DOWN, SNFrame::ID_SN_ADD_NEW})
        EXPECT_FALSE(Enabled(id)) << id;
    Command(SNFrame::ID_SN_MOVE_UP);
    Command(SNFrame::ID_SN_MOVE_DOWN);
    Settle();
    EXPECT_EQ(Shape(), "A[a1,a2,B[b1]],x,y,E,c");

    // F9 clears the filter: the exact order again.
    Xdotool("key F9");
    ASSERT_TRUE(testsupport::WaitFor([this] { return tab->filterText.empty(); }));
    EXPECT_EQ(TreeShape(), "A[a1,a2,B[b1]],x,y,E,c");
    EXPECT_TRUE(tab->pSearchText->IsEmpty());
    EXPECT_FALSE(tab->pResetButton->IsEnabled());
    Focus(3);
    EXPECT_TRUE(Enabled(SNFrame::ID_SN_MOVE_UP));
}

TEST_F(SnippetsTreeTest, AFilterThatMatchesNothingLeavesNoItemToDeleteOrEdit)
{
    MessageAnswers answers;
    answers.answers = {wxID_OK, wxID_OK};
    Search("nothing like this");
    // Only folders with matches stay: none. The hidden root is all there is.
    EXPECT_EQ(TreeShape(), "");
    tree->SetFocusedItem(tree->GetRootItem());
    EXPECT_FALSE(Enabled(SNFrame::ID_SN_DELETE));
    EXPECT_FALSE(Enabled(SNFrame::ID_SN_EDIT));
    Command(SNFrame::ID_SN_DELETE);
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_EQ(RowCount(), 9);
}

TEST_F(SnippetsTreeTest, DeleteAsksAndTakesTheFolderWithItsItems)
{
    MessageAnswers answers;
    Focus(1);
    answers.answers = {wxID_CANCEL};
    Command(SNFrame::ID_SN_DELETE);
    EXPECT_EQ(RowCount(), 9);
    answers.answers = {wxID_OK};
    Command(SNFrame::ID_SN_DELETE);
    EXPECT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(answers.unexpected, 0);
    EXPECT_EQ(RowCount(), 4);
    EXPECT_EQ(TreeShape(), "x,y,E,c");
    EXPECT_EQ(Shape(), "x,y,E,c");
}

TEST_F(SnippetsTreeTest, CtrlArrowsMoveTheFocusedItemAmongItsSiblings)
{
    Focus(7);
    tree->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] { return tree->HasFocus(); }));
    Xdotool("key ctrl+Up");
    ASSERT_TRUE(testsupport::WaitFor([this] { return TreeShape() == "A[a1,a2,B[b1]],y,x,E,c"; }))
        << TreeShape();
    EXPECT_EQ(Shape(), "A[a1,a2,B[b1]],y,x,E,c");
    EXPECT_EQ(tree->GetSelection(), Item(7));
    Xdotool("key ctrl+Down ctrl+Down");
    ASSERT_TRUE(testsupport::WaitFor([this] { return TreeShape() == "A[a1,a2,B[b1]],x,E,y,c"; }))
        << TreeShape();
    EXPECT_EQ(Shape(), "A[a1,a2,B[b1]],x,E,y,c");
}

TEST_F(SnippetsTreeTest, TypingInTheTreeStartsASearch)
{
    tree->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] { return tree->HasFocus(); }));
    Xdotool("type --delay 20 'why'");
    ASSERT_TRUE(testsupport::WaitFor([this] { return tab->pResetButton->IsEnabled(); }));
    EXPECT_EQ(tab->pSearchText->GetValue(), "why");
    EXPECT_EQ(TreeShape(), "y");
    // Typing on after the search went on at the end of the text.
    Xdotool("type --delay 20 ' t'");
    ASSERT_TRUE(testsupport::WaitFor([this] { return tab->filterText == "why t"; }))
        << tab->pSearchText->GetValue();
}

TEST_F(SnippetsTreeTest, AFileWhoseRowsRepeatIdsShowsEachRowOnceAndNothingChangesIt)
{
    // Repeated ids make the rows a graph: a folder holds folders of its own
    // id, or folders that hold it again. The filling went round such a loop
    // until memory ran out. Each row is shown once, and neither a command
    // nor a drop changes a row: any of them could act on several.
    const std::string table =
        "CREATE TABLE common(id INTEGER, pid INTEGER not null default 0, pos INTEGER not null "
        "default 1000, type INTEGER not null default 2, name TEXT not null default '', data TEXT "
        "not null default '', description TEXT not null default '');";
    const struct
    {
        const char* name;
        const char* rows;
        const char* shape;
    } cases[] = {
        {"a folder holding two folders of its own id",
         "(3, 0, 1, 0, 'loop'), (3, 3, 1, 0, 'a'), (3, 3, 2, 0, 'b')", "loop[a,b]"},
        {"a loop through two folders",
         "(5, 0, 1, 0, 'x'), (5, 5, 1, 2, 'y'), (6, 5, 2, 0, 'z'), (5, 6, 1, 0, 'w'), "
         "(6, 0, 2, 2, 't')",
         "x[y,z[w]],t"},
    };
    const std::string other = sandbox.File("elsewhere.sdb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(other);
        MakeFile(other, "",
                 {table, std::string("INSERT INTO common (id, pid, pos, type, name) VALUES ") +
                             c.rows + ";"});
        const std::string before = testsupport::ReadFile(other);
        tab->SetPathToDBFile(wxString::FromUTF8(other));
        tab->LoadDatabase(wxString());
        ASSERT_TRUE(tab->IsDatabaseOpen());
        EXPECT_TRUE(Provider().readOnly);
        EXPECT_EQ(TreeShape(), c.shape);

        MessageAnswers answers;
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
        const wxTreeItemId inner = tree->GetFirstChild(first, cookie);
        ASSERT_TRUE(inner.IsOk());
        tree->SelectItem(inner);
        tree->SetFocusedItem(inner);
        for (int id : {SNFrame::ID_SN_ADD_NEW, SNFrame::ID_SN_EDIT, SNFrame::ID_SN_DELETE,
                       SNFrame::ID_SN_MOVE_DOWN})
            EXPECT_FALSE(Enabled(id)) << "command " << id;
        Command(SNFrame::ID_SN_DELETE);
        Command(SNFrame::ID_SN_MOVE_DOWN);
        EXPECT_TRUE(answers.shown.empty());
        KestrilogSNTreeDropTarget* target = DropTarget();
        target->dropParent = tree->GetRootItem();
        target->dropItem = wxTreeItemId();
        EXPECT_FALSE(target->IsDropAllowed(inner));
        target->dropParent = wxTreeItemId();
        EXPECT_FALSE(tree->MoveOrCopySnippet(inner, tree->GetRootItem(), wxTreeItemId(), true));
        EXPECT_FALSE(tree->MoveOrCopySnippet(inner, tree->GetRootItem(), wxTreeItemId(), false));
        EXPECT_EQ(TreeShape(), c.shape);

        // Closing writes nothing.
        tab->SetPathToDBFile(wxString::FromUTF8(file));
        tab->LoadDatabase(wxString());
        EXPECT_EQ(testsupport::ReadFile(other), before);
    }
}

TEST_F(SnippetsTreeTest, ATitleOfMegabytesShowsItsStart)
{
    // The whole name in the control took gigabytes and froze its drawing.
    Provider().ExecuteUpdateHelper(
        "INSERT INTO common (id, pid, pos, type, name, data) VALUES (10, 0, 6, 2, "
        "'long' || replace(hex(zeroblob(1000000)), '0', 'n'), 'text');",
        "Can't insert");
    const wxString start = "long" + wxString('n', SNDataProvider::maxTitleChars - 4);
    tab->LoadDatabase(wxString());
    EXPECT_EQ(tree->GetItemText(Item(10)), start);
    // The item that a move or a copy puts in place shows the same.
    const wxTreeItemId copy =
        tree->MoveOrCopySnippet(Item(10), tree->GetRootItem(), wxTreeItemId(), false);
    ASSERT_TRUE(copy.IsOk());
    EXPECT_EQ(tree->GetItemText(copy), start);
    EXPECT_EQ(SNDataProvider::TitleOf("short"), "short");
    EXPECT_TRUE(Provider().SaveDatabase());
}

TEST_F(SnippetsTreeTest, AFileOfMoreRowsThanATreeCanShowFillsItsFirstOnes)
{
    Provider().ExecuteUpdateHelper(
        wxString::Format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                         "< %zu) INSERT INTO common (pid, pos, type, name) SELECT 0, 100 + i, 2, "
                         "'row ' || i FROM n;",
                         SNDataProvider::maxTreeItems),
        "Can't insert");
    ASSERT_TRUE(Provider().SaveDatabase());
    tab->LoadDatabase(wxString());
    EXPECT_EQ(tree->GetCount(), SNDataProvider::maxTreeItems);
    EXPECT_EQ(TreeShape().substr(0, 22), "A[a1,a2,B[b1]],x,y,E,c");
}
