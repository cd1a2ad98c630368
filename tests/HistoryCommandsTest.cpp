// The history tab's clip commands, run as a user runs them (the menu's
// command, its keys through the X server, the context menu) in the real tab
// over a clip database, each checked in the database afterwards; the rules
// that enable their items; moving clips when the database fails; the
// context menu, the item tooltip and the statistics.
#include "App/SnippetsTab/SNFrame.h"
#include "BrowserRecorder.h"
#include "Core/CaptureGate.h"
#include "Core/MyDataProvider.h"
#include "Core/SNData.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlResultSet.h"
#include "Core/Sql/SqlStatement.h"
#include "Core/TickCount.h"
#include "DialogAnswers.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/ClipViewerDlg.h"
#include "GUI/PasswordFrame.h"
#include "HistoryTabFixture.h"
#include "LogRecorder.h"
#include "Platform/Activation.h"
#include "Platform/TrackingTooltip.h"
#include "Platform/Windows.h"
#include "Utility/AppFolders.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using historytest::FixtureClip;
using historytest::ModalAnswer;
using historytest::StoredClip;
namespace fs = std::filesystem;

class HistoryCommandsTest : public historytest::HistoryTabFixture
{
protected:
    // Runs `action` once, when the tab's context menu has opened.
    void WhenMenuOpens(std::function<void()> action)
    {
        auto once = std::make_shared<bool>(false);
        tab->Bind(wxEVT_MENU_OPEN, [once, action](wxMenuEvent& event) {
            event.Skip();
            if (*once)
                return;
            *once = true;
            action();
        });
    }

    // Opens the context menu with Shift+F10 and chooses from it with `keys`
    // (mnemonics); the choice has run when `done` holds.
    bool ChooseFromContextMenu(const std::string& keys, const std::function<bool()>& done)
    {
        WhenMenuOpens([keys] { historytest::RunInBackground("xdotool key --delay 150 " + keys); });
        return Keys("shift+F10") && testsupport::WaitFor(done);
    }

    // Focuses the list and waits until it has the focus, for keys.
    void FocusList()
    {
        HistoryList()->SetFocus();
        ASSERT_TRUE(
            testsupport::WaitFor([this] { return wxWindow::FindFocus() == HistoryList(); }));
    }

    StoredClip Row(int id)
    {
        for (const StoredClip& row : Stored()) {
            if (row.id == id)
                return row;
        }
        return {0, wxString(), -1, wxString()};
    }

    bool Exists(int id) { return Row(id).id == id; }
};

// One way to give a command: its menu command, a key, or the context menu.
struct Way
{
    const char* name;
    int menuId;              // the command itself, or 0
    const char* keys;        // keys in the list, or null
    const char* contextKeys; // mnemonics in the context menu, or null
};

TEST_F(HistoryCommandsTest, EachCommandWorksFromItsMenuItsKeysAndTheContextMenu)
{
    std::vector<FixtureClip> clips;
    for (int i = 0; i < 40; ++i)
        clips.push_back(Clip(wxString::Format("clip %02d", i).utf8_str()));
    const std::vector<int> ids = PrepareDatabase(clips, ",Work,Home,");
    ASSERT_TRUE(Start());
    Command(CHFrame::ID_SHOW_ALL);
    SetOption("/Options/PastingClipIsDefaultAction", false);
    // Copies made here are not captured again; the listener's own tests
    // cover that.
    mainFrame->captureClipboardChange = [] {
    };

    // Each command, the ways to give it, and what each does to a clip of
    // its own (target), checked in the database.
    struct Case
    {
        const char* command;
        std::vector<Way> ways;
        std::function<void(int target)> prepare;
        std::function<bool(int target)> done;
    };
    const auto starred = [this](int id) {
        return Row(id).starred == 1;
    };
    const std::vector<Case> cases = {
        {"delete",
         {{"menu", CHFrame::ID_DELETE, nullptr, nullptr},
          {"Ctrl+Delete", 0, "ctrl+Delete", nullptr},
          {"Ctrl+KP_Delete", 0, "ctrl+KP_Delete", nullptr},
          {"context", 0, nullptr, "d"}},
         nullptr,
         [this](int id) {
             return !Exists(id);
         }},
        {"add star",
         {{"menu", CHFrame::ID_ADD_STAR, nullptr, nullptr},
          {"Alt+1", 0, "alt+1", nullptr},
          {"context", 0, nullptr, "l a"}},
         nullptr,
         starred},
        {"remove star",
         {{"menu", CHFrame::ID_REMOVE_STAR, nullptr, nullptr},
          {"Alt+2", 0, "alt+2", nullptr},
          {"context", 0, nullptr, "l r"}},
         [this](int id) { HistoryData()->SetStarredFlag({id}, true, "Work"); },
         [this](int id) {
             return Row(id).starred == 0 && Row(id).tags == ",";
         }},
        {"label",
         {{"menu", CHFrame::ID_ADD_LABEL_FIRST + 1, nullptr, nullptr},
          {"Alt+5", 0, "alt+5", nullptr}},
         nullptr,
         [this](int id) {
             return Row(id).starred == 1 && Row(id).tags == ",Home,";
         }},
        {"copy",
         {{"menu", CHFrame::ID_COPY, nullptr, nullptr},
          {"Ctrl+C", 0, "ctrl+c", nullptr},
          {"Ctrl+Insert", 0, "ctrl+Insert", nullptr},
          {"Left", 0, "Left", nullptr},
          {"context", 0, nullptr, "c"}},
         nullptr,
         [this](int id) {
             return ClipboardText() == Row(id).title.utf8_string();
         }},
        {"copy as plain text",
         {{"menu", CHFrame::ID_COPY_PLAIN, nullptr, nullptr},
          {"Ctrl+Shift+C", 0, "ctrl+shift+c", nullptr},
          {"Ctrl+Shift+Insert", 0, "ctrl+shift+Insert", nullptr},
          {"Shift+Enter", 0, "shift+Return", nullptr},
          {"context", 0, nullptr, "o"}},
         nullptr,
         [this](int id) {
             return ClipboardText() == Row(id).title.utf8_string();
         }},
    };

    size_t next = 0;
    for (const Case& c : cases) {
        for (const Way& way : c.ways) {
            SCOPED_TRACE(std::string(c.command) + " by " + way.name);
            // A clip of its own, selected alone in the focused list.
            ASSERT_LT(next, ids.size());
            const int target = ids[next++];
            if (c.prepare)
                c.prepare(target);
            Command(CHFrame::ID_SHOW_ALL);
            Select({target});
            FocusList();
            const std::vector<StoredClip> before = Stored();
            if (way.menuId != 0) {
                Command(way.menuId);
                EXPECT_TRUE(c.done(target));
            } else if (way.keys) {
                ASSERT_TRUE(Keys(way.keys));
                // A copy waits for the user's modifiers to be released first,
                // which a loaded machine may take seconds to report.
                EXPECT_TRUE(testsupport::WaitFor([&] { return c.done(target); }));
            } else {
                EXPECT_TRUE(ChooseFromContextMenu(way.contextKeys, [&] { return c.done(target); }));
            }
            // Only the target changed (copies change no row).
            std::vector<StoredClip> after = Stored();
            std::vector<StoredClip> others = before;
            std::erase_if(others, [target](const StoredClip& row) { return row.id == target; });
            std::erase_if(after, [target](const StoredClip& row) { return row.id == target; });
            EXPECT_EQ(after, others);
        }
    }
}

TEST_F(HistoryCommandsTest, RenameByF2AndTheContextMenuKeepsBlanksAndRefusesABlankTitle)
{
    const std::vector<int> ids = PrepareDatabase({Clip("old one"), Clip("old two")});
    ASSERT_TRUE(Start());
    const wxString caption = wxTheApp->GetAppDisplayName();

    struct Rename
    {
        const char* typed;
        const char* stored;
        bool byContextMenu;
    };
    const Rename renames[] = {
        {" spaced ", " spaced ", false},
        {"   ", " spaced ", false},
        {"from the menu", "from the menu", true},
    };
    for (const Rename& rename : renames) {
        SCOPED_TRACE(rename.typed);
        Select({ids[0]});
        FocusList();
        // Typed into the dialog once it is up, over its whole text.
        const std::string typed = rename.typed;
        historytest::WhenWindowShows dialog(caption, [typed] {
            historytest::RunInBackground(
                "xdotool key --delay 60 ctrl+a && xdotool type --delay 40 '" + typed +
                "' && xdotool key Return");
        });
        if (rename.byContextMenu) {
            WhenMenuOpens([] { historytest::RunInBackground("xdotool key --delay 150 r"); });
            ASSERT_TRUE(Keys("shift+F10"));
        } else {
            ASSERT_TRUE(Keys("F2"));
        }
        ASSERT_TRUE(testsupport::WaitFor([&] { return dialog.Done(); }));
        EXPECT_TRUE(testsupport::WaitFor([&] { return Row(ids[0]).title == rename.stored; }));
        EXPECT_EQ(HistoryList()->GetItemText(HistoryList()->FindItemById(ids[0])), rename.stored);
    }
    EXPECT_EQ(Row(ids[1]).title, "old two");
    EXPECT_FALSE(mainFrame->ModalDialogs().AnyOpen());
}

TEST_F(HistoryCommandsTest, ItemsAreEnabledExactlyWhenTheirRulesSay)
{
    FixtureClip picture = Clip("a picture");
    picture.type = 5;
    FixtureClip linked = Clip("a page");
    linked.type = 3;
    linked.url = "https://example.org/page";
    const std::vector<int> ids = PrepareDatabase(
        {Clip("plain"), Clip("starred", 1, ",Work,"), picture, linked, Clip("another")},
        ",Work,Home,");
    ASSERT_TRUE(Start());

    // What each selection enables, command by command.
    const int commands[] = {
        CHFrame::ID_PASTE,
        CHFrame::ID_COPY,
        CHFrame::ID_PASTE_PLAIN,
        CHFrame::ID_COPY_PLAIN,
        CHFrame::ID_RENAME,
        CHFrame::ID_DELETE,
        CHFrame::ID_SAVE_TO_FILE,
        CHFrame::ID_MULTIPLE_PASTING,
        CHFrame::ID_OPEN_IN_BROWSER,
        CHFrame::ID_OPEN_URL,
        CHFrame::ID_VIEW_CLIP,
        CHFrame::ID_MOVE_UP,
        CHFrame::ID_MOVE_DOWN,
        CHFrame::ID_ADD_STAR,
        CHFrame::ID_REMOVE_STAR,
        CHFrame::ID_CREATE_SNIPPET,
        CHFrame::ID_CREATE_TEXT_SNIPPET,
    };
    struct Selection
    {
        const char* name;
        std::vector<int> selected;
        const char* enabled; // one letter per command above: 1 enabled, 0 not
    };
    const Selection selections[] = {
        {"none", {}, "11110110000110011"},
        {"one text", {ids[0]}, "11111110100111011"},
        {"several", {ids[0], ids[4]}, "11110111000111011"},
        {"a picture", {ids[2]}, "11111110101111011"},
        {"a clip with a URL", {ids[3]}, "11111110110111011"},
        {"a starred clip", {ids[1]}, "11111110100110111"},
        {"starred and not", {ids[1], ids[4]}, "11110111000111111"},
    };
    for (const Selection& selection : selections) {
        SCOPED_TRACE(selection.name);
        Select(selection.selected);
        if (selection.selected.empty())
            HistoryList()->ClearFocusedItem();
        std::string states;
        for (int id : commands)
            states += UiState(id).enabled ? '1' : '0';
        EXPECT_EQ(states, selection.enabled);
    }

    // An empty list enables none of the clip commands.
    Command(CHFrame::ID_VIEW_LABEL_FIRST + 1);
    ASSERT_TRUE(TreeIds().empty());
    for (int id : {CHFrame::ID_COPY, CHFrame::ID_DELETE, CHFrame::ID_MOVE_UP,
                   CHFrame::ID_SAVE_TO_FILE, CHFrame::ID_CREATE_SNIPPET})
        EXPECT_FALSE(UiState(id).enabled) << id;
    EXPECT_TRUE(UiState(CHFrame::ID_MANAGE_LABELS).enabled);
    EXPECT_TRUE(UiState(CHFrame::ID_DATABASE_OPTIONS).enabled);
}

TEST_F(HistoryCommandsTest, LabelItemsShowTheLabelsOfTheSelectionAndRemoveExactlyOne)
{
    const std::vector<int> ids = PrepareDatabase(
        {Clip("both", 1, ",Work,R&D,"), Clip("one", 1, ",R&D,"), Clip("none")}, ",Work,R&D,Home,");
    ASSERT_TRUE(Start());
    wxMenuBar& bar = *mainFrame->GetMenuBar();
    const auto checks = [&] {
        std::string marks;
        for (int i = 0; i < 3; ++i) {
            const wxMenuItem* item = bar.FindItem(CHFrame::ID_ADD_LABEL_FIRST + i);
            marks += !item->IsEnabled() ? '-' : item->IsChecked() ? 'x' : 'o';
        }
        return marks;
    };
    const auto removeItems = [&] {
        std::vector<std::pair<int, wxString>> items;
        for (const wxMenuItem* item : tab->pRemoveLabelItem->GetSubMenu()->GetMenuItems()) {
            if (!item->IsSeparator())
                items.emplace_back(item->GetId(), item->GetItemLabel());
        }
        return items;
    };

    Select({ids[0]});
    UiState(CHFrame::ID_ADD_STAR);
    EXPECT_EQ(checks(), "xxo");
    UiState(CHFrame::ID_REMOVE_STAR);
    EXPECT_TRUE(tab->pRemoveLabelItem->IsEnabled());
    using Items = std::vector<std::pair<int, wxString>>;
    EXPECT_EQ(removeItems(), (Items{{CHFrame::ID_REMOVE_ALL_LABELS, "Remove a&ll"},
                                    {CHFrame::ID_REMOVE_LABEL_FIRST + 1, "Work"},
                                    {CHFrame::ID_REMOVE_LABEL_FIRST + 2, "R&&D"}}));

    // Several selected: enabled, never checked.
    Select({ids[0], ids[1]});
    UiState(CHFrame::ID_ADD_STAR);
    EXPECT_EQ(checks(), "ooo");
    // The ampersand label goes from both clips, the other label stays.
    UiState(CHFrame::ID_REMOVE_STAR);
    Command(CHFrame::ID_REMOVE_LABEL_FIRST + 2);
    EXPECT_EQ(Row(ids[0]).tags, ",Work,");
    EXPECT_EQ(Row(ids[1]).tags, ",");
    EXPECT_EQ(Row(ids[1]).starred, 1) << "the star stays";

    // Nothing selected: the label items are disabled.
    Select({});
    UiState(CHFrame::ID_ADD_STAR);
    EXPECT_EQ(checks(), "---");
    UiState(CHFrame::ID_REMOVE_STAR);
    EXPECT_FALSE(tab->pRemoveLabelItem->IsEnabled());
}

TEST_F(HistoryCommandsTest, MoreLabelsThanTheIdRangesHoldAreCountedNotMisrouted)
{
    wxString labels = ",";
    for (int i = 0; i < 105; ++i)
        labels += wxString::Format("L%03d,", i);
    const std::vector<int> ids =
        PrepareDatabase({Clip("all labels", 1, labels.utf8_str())}, labels);
    ASSERT_TRUE(Start());
    wxMenuBar& bar = *mainFrame->GetMenuBar();
    // 101 label items and views; the menus say that four more exist.
    EXPECT_EQ(tab->pLabelsMenu->GetMenuItemCount(), 5u + 101u + 1u);
    EXPECT_EQ(bar.GetMenu(2)->GetMenuItemCount(), 5u + 101u + 1u);
    EXPECT_EQ(tab->pSmartCaptureMenu->GetMenuItemCount(), 2u + 101u + 1u);
    EXPECT_EQ(tab->pLabelsMenu->FindItemByPosition(106)->GetItemLabelText(), "(4 more labels)");
    EXPECT_FALSE(tab->pLabelsMenu->FindItemByPosition(106)->IsEnabled());
    EXPECT_EQ(bar.FindItem(CHFrame::ID_VIEW_LABEL_LAST)->GetItemLabelText(), "L100");
    // The command after the last view is still the one it is.
    EXPECT_EQ(bar.FindItem(CHFrame::ID_CREATE_SNIPPET), bar.FindItem(11339));

    // Remove label lists the first hundred (its ids end before the label
    // manager's) and says how many more there are.
    Select({ids[0]});
    UiState(CHFrame::ID_REMOVE_STAR);
    wxMenu* remove = tab->pRemoveLabelItem->GetSubMenu();
    EXPECT_EQ(remove->GetMenuItemCount(), 2u + 100u + 1u);
    EXPECT_EQ(remove->FindItemByPosition(101)->GetId(), CHFrame::ID_REMOVE_LABEL_LAST);
    EXPECT_EQ(remove->FindItemByPosition(102)->GetItemLabelText(), "(5 more)");
    EXPECT_EQ(remove->FindItem(CHFrame::ID_MANAGE_LABELS), nullptr);
}

TEST_F(HistoryCommandsTest, MovingExchangesContentsAndAFailureLeavesListAndDatabaseAlike)
{
    const std::vector<int> ids =
        PrepareDatabase({Clip("a"), Clip("b"), Clip("poison"), Clip("c"), Clip("d")});
    ASSERT_TRUE(Start());
    const auto titles = [this] {
        std::vector<wxString> stored;
        for (const StoredClip& row : Stored())
            stored.push_back(row.title);
        return stored;
    };
    using Titles = std::vector<wxString>;

    // Two adjacent clips move down together and stay selected; the ids keep
    // their places.
    Select({ids[0], ids[1]});
    Command(CHFrame::ID_MOVE_DOWN);
    EXPECT_EQ(titles(), (Titles{"poison", "a", "b", "c", "d"}));
    EXPECT_EQ(TreeTitles(), titles());
    EXPECT_EQ(TreeIds(), ids);
    EXPECT_EQ(SelectedIds(), (std::vector<int>{ids[1], ids[2]}));
    // With the first clip selected, up does nothing (and by its key too).
    historytest::CommandWatcher commands;
    Select({ids[0], ids[3]});
    FocusList();
    ASSERT_TRUE(Keys("ctrl+Up"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return commands.Count(CHFrame::ID_MOVE_UP) > 0; }));
    Command(CHFrame::ID_MOVE_UP);
    EXPECT_EQ(titles(), (Titles{"poison", "a", "b", "c", "d"}));
    // Ctrl+Down from the search field moves the list's selection.
    Select({ids[3]});
    WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT)->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] {
        return wxWindow::FindFocus() == WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT);
    }));
    ASSERT_TRUE(Keys("ctrl+Down"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return titles() == Titles{"poison", "a", "b", "d", "c"};
    }));
    EXPECT_EQ(TreeTitles(), titles());

    // A failure in the middle (the database refuses the second exchange)
    // undoes the first too, and the list shows the database's order with
    // the same clips selected.
    {
        SqlDatabase db;
        db.Open(wxString::FromUTF8(DatabaseFile()));
        db.ExecuteUpdate("CREATE TRIGGER refuse BEFORE UPDATE OF title ON log WHEN NEW.title = "
                         "'poison' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    const Titles before = titles();
    ASSERT_EQ(before, (Titles{"poison", "a", "b", "d", "c"}));
    // Down, bottom first: "b" and "d" change places, then "poison" would
    // go where "a" is.
    Select({ids[0], ids[2]});
    Command(CHFrame::ID_MOVE_DOWN);
    EXPECT_EQ(titles(), before);
    EXPECT_EQ(TreeTitles(), before);
    EXPECT_EQ(SelectedIds(), (std::vector<int>{ids[0], ids[2]}));
    EXPECT_FALSE(tab->IsFrozen());
    EXPECT_FALSE(tab->refreshing);

    // A commit that cannot take place (another program reads the history
    // meanwhile) leaves everything as it was too.
    {
        SqlDatabase reader;
        reader.Open(wxString::FromUTF8(DatabaseFile()));
        reader.ExecuteUpdate("BEGIN;");
        reader.ExecuteScalar("SELECT count(*) FROM log;");
        Select({ids[3]});
        Command(CHFrame::ID_MOVE_DOWN);
        reader.ExecuteUpdate("COMMIT;");
    }
    EXPECT_EQ(titles(), before);
    EXPECT_EQ(TreeTitles(), before);
    EXPECT_FALSE(tab->IsFrozen());
    // ... and the next move works.
    Select({ids[3]});
    Command(CHFrame::ID_MOVE_DOWN);
    EXPECT_EQ(titles(), (Titles{"poison", "a", "b", "c", "d"}));
    EXPECT_EQ(TreeTitles(), titles());
}

TEST_F(HistoryCommandsTest, DeleteKeepsStarredClipsAndKeepsALimitedListFull)
{
    Config().Write("/Options/countLastClipsToShowLess", 4L);
    const std::vector<int> ids = PrepareDatabase(
        {Clip("1"), Clip("2"), Clip("3"), Clip("4", 1), Clip("5"), Clip("6"), Clip("7", 1)});
    ASSERT_TRUE(Start());
    ASSERT_EQ(TreeIds(), (std::vector<int>{ids[3], ids[4], ids[5], ids[6]}));

    // A mixed selection: only the unstarred clips go, without a word, and
    // older clips take their places. The tooltip waiting for the selection
    // to rest is not shown for an item that has gone.
    SetOption("/Options/ShowTooltipInMainWindow", true);
    Select({ids[4], ids[6]});
    ASSERT_TRUE(tab->tooltipDelayTimer.IsRunning());
    ASSERT_TRUE(tab->tooltipItem.IsOk());
    ASSERT_EQ(HistoryList()->GetMyItemId(tab->tooltipItem), ids[6]);
    Select({ids[6], ids[4]});
    ASSERT_EQ(HistoryList()->GetMyItemId(tab->tooltipItem), ids[4]);
    Command(CHFrame::ID_DELETE);
    EXPECT_FALSE(tab->tooltipItem.IsOk());
    EXPECT_FALSE(tab->tooltipDelayTimer.IsRunning());
    EXPECT_FALSE(Exists(ids[4]));
    EXPECT_TRUE(Exists(ids[6]));
    EXPECT_EQ(TreeIds(), (std::vector<int>{ids[2], ids[3], ids[5], ids[6]}));

    // Starred clips alone: a message, nothing deleted.
    Select({ids[3], ids[6]});
    historytest::WhenWindowShows message(
        "Message", [] { historytest::RunInBackground("xdotool key Return"); });
    Command(CHFrame::ID_DELETE);
    EXPECT_TRUE(message.Done());
    EXPECT_TRUE(Exists(ids[3]) && Exists(ids[6]));

    // Every clip of the list: listed again from the database.
    Command(CHFrame::ID_VIEW_UNSTARRED);
    ASSERT_EQ(TreeIds(), (std::vector<int>{ids[0], ids[1], ids[2], ids[5]}));
    HistoryList()->SelectChildren(HistoryList()->GetRootItem());
    Command(CHFrame::ID_DELETE);
    EXPECT_TRUE(TreeIds().empty());
    EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(HistoryCommandsTest, CopyJoinsSelectedClipsOldestFirstAndThePlainCopyOfAPictureIsNone)
{
    std::vector<int> ids = PrepareDatabase({Clip("first"), Clip("second")});
    ids.push_back(AddPicture("a picture"));
    ids.push_back(PrepareDatabase({Clip("third")}).front());
    ASSERT_TRUE(Start());
    mainFrame->captureClipboardChange = [] {
    };

    for (bool newestAtTop : {false, true}) {
        SCOPED_TRACE(newestAtTop);
        mainFrame->SetHistoryNewestAtTop(newestAtTop);
        Select({ids[3], ids[0], ids[1]});
        Command(CHFrame::ID_COPY);
        EXPECT_EQ(ClipboardText(), "first\r\n\r\nsecond\r\n\r\nthird\r\n\r\n");
    }
    // A picture has no plain text: the clipboard keeps what it holds.
    Select({ids[2]});
    EXPECT_FALSE(tab->CopyItemToClipboard(ids[2], true));
    EXPECT_EQ(ClipboardText(), "first\r\n\r\nsecond\r\n\r\nthird\r\n\r\n");
    // Nor do pictures alone make a joined text.
    mainFrame->SetHistoryNewestAtTop(false);
    Select({ids[2], ids[2]});
    EXPECT_FALSE(tab->CopyItemToClipboard(-1, false));
    EXPECT_FALSE(tab->CopyItemToClipboard(12345, false)) << "no such clip";
    EXPECT_TRUE(mainFrame->Gate().IsOpen());

    // With "hide after copying" the copy puts the window away.
    SetOption("/Options/HideWindowAfter", true);
    Select({ids[0]});
    Command(CHFrame::ID_COPY);
    EXPECT_EQ(ClipboardText(), "first");
    EXPECT_TRUE(
        testsupport::WaitFor([] { return !mainFrame->IsShown() || mainFrame->IsIconized(); }));
}

TEST_F(HistoryCommandsTest, AnOwnCopyComesBackAsTheCatchModeSays)
{
    const std::vector<int> ids = PrepareDatabase({Clip("older"), Clip("newest")});
    ASSERT_TRUE(Start());
    SetOption("/Options/MonitorClipBoard", true);
    Command(CHFrame::ID_SHOW_ALL);

    struct Mode
    {
        long mode;
        size_t rowsAfter; // after the copy of "older" and a marker text
    };
    // Mode 1: "older" is among the newest clips, so the duplicate check
    // refuses it; 0: stored again all the same; 2: never captured.
    const Mode modes[] = {{1, 3}, {0, 5}, {2, 6}};
    int marker = 0;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.mode);
        SetOption("/Options/CatchDataCopiedFromKestrilog", mode.mode);
        // Changes within the quiet window after a capture are taken as one
        // burst: the copy comes after it.
        ASSERT_TRUE(testsupport::WaitFor([] {
            return GetTickCount() - mainFrame->Gate().LastChangeTick() > CaptureGate::quietWindowMs;
        }));
        Select({ids[0]});
        Command(CHFrame::ID_COPY);
        // Another program's copy after it: once that is stored, the notice
        // of ours has been dealt with.
        const std::string text = "marker " + std::to_string(++marker);
        testsupport::RunCommand("printf '%s' '" + text + "' | xclip -selection clipboard");
        EXPECT_TRUE(testsupport::WaitFor(
            [&] { return !Stored().empty() && Stored().back().title == text; }));
        EXPECT_EQ(Stored().size(), mode.rowsAfter);
    }
}

TEST_F(HistoryCommandsTest, SmartCaptureShowsItsMenuForTheCapturedClipAndGivesTheFocusBack)
{
    PrepareDatabase({Clip("older")});
    ASSERT_TRUE(Start());
    SetOption("/Options/MonitorClipBoard", false);
    const platform::XWindowId ours = platform::GetNativeWindow(mainFrame);
    ASSERT_TRUE(testsupport::WaitFor([ours] { return platform::GetActiveWindow() == ours; }));

    // What the test types once the menu is up; typed again while it stays
    // up (a key that comes before the menu holds the keyboard is lost).
    std::string keys;
    int opened = 0;
    bool open = false;
    int tries = 0;
    // Each case waits until the keys typed for it have reached the display:
    // a key of one case that comes late must not answer the next one's menu.
    std::vector<std::unique_ptr<testsupport::BackgroundCommand>> typing;
    const auto type = [&] {
        typing.push_back(std::make_unique<testsupport::BackgroundCommand>("xdotool key " + keys +
                                                                          " >/dev/null 2>&1"));
    };
    const auto typed = [&] {
        return std::all_of(typing.begin(), typing.end(),
                           [](const auto& command) { return command->Done(); });
    };
    wxTimer retype;
    retype.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (open && ++tries < 40)
            type();
        else
            retype.Stop();
    });
    tab->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        ++opened;
        open = true;
        tries = 0;
        type();
        retype.Start(500);
    });
    tab->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        event.Skip();
        open = false;
        retype.Stop();
    });

    struct Case
    {
        bool showMenu;
        const char* keys;
        bool starred;
    };
    const Case cases[] = {{true, "1", true}, {true, "Escape", false}, {false, "", false}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string text = "smart " + std::to_string(++n);
        SCOPED_TRACE(text);
        SetOption("/Options/AutoShowSmartCaptureMenu", c.showMenu);
        keys = c.keys;
        opened = 0;
        testsupport::RunCommand("printf '%s' '" + text + "' | xclip -selection clipboard");
        ASSERT_TRUE(testsupport::WaitFor([&] { return ClipboardText() == text; }));

        tab->smartCapturePending = true;
        tab->smartCaptureTick = GetTickCount();
        tab->OnClipboardChange(); // returns once the menu has closed
        ASSERT_TRUE(testsupport::WaitFor(typed));
        // A key typed again just as the menu closed must not reach the next
        // case's menu.
        testsupport::HandleWhatTheDisplaySent();

        EXPECT_EQ(opened, c.showMenu ? 1 : 0);
        ASSERT_FALSE(Stored().empty());
        EXPECT_EQ(Stored().back().title, text);
        EXPECT_EQ(Stored().back().starred != 0, c.starred);
        EXPECT_EQ(tab->smartCaptureClipId, 0);
        EXPECT_TRUE(testsupport::WaitFor([ours] { return platform::GetActiveWindow() == ours; }))
            << "the window in front before the menu has the focus again";
    }
    EXPECT_EQ(Stored().front().starred, 0) << "the tree's selection is left alone";
}

TEST_F(HistoryCommandsTest, TheViewerDeletesTheClipWhenAskedAndTheDialogFlagsFollowTheDialogs)
{
    std::vector<int> ids = PrepareDatabase({Clip("text")});
    ids.push_back(AddPicture("a picture"));
    ASSERT_TRUE(Start());
    Select({ids[1]});
    bool flagWhileShown = false;
    historytest::WhenWindowShows viewer("Clip Viewer", [&flagWhileShown] {
        flagWhileShown = mainFrame->ModalDialogs().AnyOpen();
        auto* dialog =
            dynamic_cast<ClipViewerDlg*>(wxWindow::FindWindowById(ClipViewerDlg::ID_DIALOG));
        ASSERT_TRUE(dialog);
        wxCommandEvent press(wxEVT_BUTTON, ClipViewerDlg::ID_DELETE);
        dialog->ProcessWindowEvent(press);
    });
    Command(CHFrame::ID_VIEW_CLIP);
    EXPECT_TRUE(viewer.Done());
    EXPECT_TRUE(flagWhileShown);
    EXPECT_FALSE(mainFrame->ModalDialogs().AnyOpen());
    EXPECT_FALSE(Exists(ids[1]));
    EXPECT_TRUE(Exists(ids[0]));
}

TEST_F(HistoryCommandsTest, WebLinksOpenOnlyAsWebPagesAndSearchesAreEncodedAndBounded)
{
    struct Link
    {
        const char* text;
        const char* link;
    };
    const Link links[] = {
        {"see https://example.org/a?b=1 now", "https://example.org/a?b=1"},
        {"two lines\nftp://files.example.org/x", "ftp://files.example.org/x"},
        {"javascript:alert(1) file:///etc/passwd", ""},
        {"mailto:someone@example.org", ""},
        {"http: nothing", ""},
        {"plain words only", ""},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.text);
        EXPECT_EQ(CHFrame::FindWebLink(wxString::FromUTF8(link.text)), link.link);
    }

    const wxString address = "https://search.example/?q={SelectedText}&again={SelectedText}";
    struct Search
    {
        const char* text;
        const char* query;
    };
    const Search searches[] = {
        {"three plain words", "three%20plain%20words"},
        {"a&b#c?d=e+f%g/h", "a%26b%23c%3Fd%3De%2Bf%25g%2Fh"},
        {"Müller", "M%C3%BCller"},
    };
    for (const Search& search : searches) {
        SCOPED_TRACE(search.text);
        EXPECT_EQ(CHFrame::MakeWebSearchAddress(address, wxString::FromUTF8(search.text)),
                  wxString("https://search.example/?q=") + search.query + "&again={SelectedText}");
    }
    // A long text is cut, never in the middle of a character.
    const wxString long_text = wxString::FromUTF8("ü") + wxString('x', 5000);
    const wxString query = CHFrame::MakeWebSearchAddress("{SelectedText}", long_text);
    EXPECT_LE(query.length(), CHFrame::maxSearchQueryLength);
    EXPECT_GE(query.length(), CHFrame::maxSearchQueryLength - 3);
    EXPECT_TRUE(query.StartsWith("%C3%BCxxx"));
}

TEST_F(HistoryCommandsTest, CtrlGOpensTheSourcePageAndAltGALinkOrAWebSearch)
{
    FixtureClip page = Clip("a page");
    page.type = 3;
    page.url = "https://example.org/source";
    FixtureClip script = Clip("a script page");
    script.type = 3;
    script.url = "javascript:alert(1)";
    FixtureClip link = Clip("read this");
    link.description = "read this:\nhttps://example.org/linked?a=1 soon";
    FixtureClip words = Clip("café & crème");
    const std::vector<int> ids = PrepareDatabase({page, script, link, words});
    BrowserRecorder browser{sandbox.Path()};
    ASSERT_TRUE(Start());
    SetOption("/Options/SearchString", "https://search.example/?q={SelectedText}");

    // Another program's source address opens only when it is a web page.
    historytest::CommandWatcher commands;
    Select({ids[1]});
    FocusList();
    EXPECT_TRUE(UiState(CHFrame::ID_OPEN_URL).enabled);
    ASSERT_TRUE(Keys("ctrl+g"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return commands.Count(CHFrame::ID_OPEN_URL) > 0; }));
    Select({ids[0]});
    FocusList();
    ASSERT_TRUE(Keys("ctrl+g"));
    EXPECT_TRUE(browser.WaitForPage("https://example.org/source"));
    // A link in the clip's text, else a search for the text.
    Select({ids[2]});
    FocusList();
    ASSERT_TRUE(Keys("alt+g"));
    EXPECT_TRUE(browser.WaitForPage("https://example.org/linked?a=1"));
    Select({ids[3]});
    Command(CHFrame::ID_OPEN_IN_BROWSER);
    EXPECT_TRUE(browser.WaitForPage("https://search.example/?q=caf%C3%A9%20%26%20cr%C3%A8me"));
    EXPECT_EQ(browser.Pages(), (std::vector<std::string>{
                                   "https://example.org/source", "https://example.org/linked?a=1",
                                   "https://search.example/?q=caf%C3%A9%20%26%20cr%C3%A8me"}));
}

TEST_F(HistoryCommandsTest, ASnippetMadeOfAClipGoesLastAmongTheSnippetsOnceItsEditorIsSaved)
{
    FixtureClip words = Clip("some words");
    words.description = "some words and more";
    const std::vector<int> ids = PrepareDatabase({words});
    ASSERT_TRUE(Start());
    ASSERT_NE(SnippetsTab(), nullptr);
    auto* snippets = dynamic_cast<SNDataProvider*>(SnippetsTab()->GetDataProvider());
    ASSERT_TRUE(snippets && snippets->IsOpen());
    const auto newest = [&] {
        const int id = snippets->ExecuteScalarHelper("SELECT max(id) FROM common;", "newest");
        return snippets->GetSnippetData(id);
    };

    struct Case
    {
        int command;
        int answer;
        int type; // of the new snippet, or -1 when none is added
    };
    const Case cases[] = {
        {CHFrame::ID_CREATE_TEXT_SNIPPET, wxID_CANCEL, -1},
        {CHFrame::ID_CREATE_TEXT_SNIPPET, wxID_SAVE, SNDataBase::SNT_TEXT},
        {CHFrame::ID_CREATE_SNIPPET, wxID_CANCEL, -1},
        {CHFrame::ID_CREATE_SNIPPET, wxID_SAVE, SNDataBase::SNT_CLIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.command << " answered " << c.answer);
        const int before = snippets->GetCountChildForId(0);
        Select({ids[0]});
        ModalAnswer editor(c.answer);
        Command(c.command);
        EXPECT_TRUE(editor.Done());
        if (c.type < 0) {
            EXPECT_EQ(snippets->GetCountChildForId(0), before);
            EXPECT_EQ(Notebook()->GetSelection(), 0);
            continue;
        }
        ASSERT_EQ(snippets->GetCountChildForId(0), before + 1);
        const SNDataBasePtr item = newest();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->type, c.type);
        EXPECT_EQ(item->name, "some words");
        EXPECT_EQ(item->pid, 0);
        EXPECT_EQ(item->pos, before + 1);
        if (c.type == SNDataBase::SNT_TEXT) {
            EXPECT_EQ(item->data, "some words and more");
        } else {
            EXPECT_EQ(item->description, "some words and more");
            const auto* clip = dynamic_cast<const SNDataClip*>(item.get());
            ASSERT_TRUE(clip && clip->pContent);
        }
        EXPECT_EQ(Notebook()->GetSelection(), 1);
        Notebook()->SetSelection(0);
    }
}

TEST_F(HistoryCommandsTest, NoSnippetIsMadeOfAClipThatIsGoneNorIntoLockedSnippets)
{
    // The snippets file is locked: its password has not been given.
    const std::string snippetsFile = sandbox.File("locked.sdb");
    {
        SqlDatabase locked;
        locked.Open(wxString::FromUTF8(snippetsFile), "snippets key");
        locked.ExecuteUpdate("CREATE TABLE common (id INTEGER PRIMARY KEY);");
    }
    const std::string lockedBytes = testsupport::ReadFile(snippetsFile);
    Config().Write("/Options/SnippetsPath", wxString::FromUTF8(snippetsFile));
    const std::vector<int> ids = PrepareDatabase({Clip("kept"), Clip("gone")});
    ASSERT_TRUE(Start());
    // (The clip's tooltip, on its way, would look for the deleted row too.)
    SetOption("/Options/ShowTooltipInMainWindow", false);
    SNFrame* snippets = SnippetsTab();
    ASSERT_FALSE(snippets->IsDatabaseOpen());

    // The user is told, and the snippets tab with its password field comes
    // to the front; no editor opens and the file stays as it was.
    for (const int command : {CHFrame::ID_CREATE_SNIPPET, CHFrame::ID_CREATE_TEXT_SNIPPET}) {
        SCOPED_TRACE(command);
        Notebook()->SetSelection(0);
        Select({ids[0]});
        wxString told;
        const auto box = ModalAnswer::On<wxMessageDialogBase>([&](wxMessageDialogBase& shown) {
            told = shown.GetMessage();
            shown.EndModal(wxID_OK);
        });
        Command(command);
        EXPECT_TRUE(box->Done());
        EXPECT_EQ(told, "The snippets are locked. Enter their password on the Snippets tab, then "
                        "create the snippet again.");
        EXPECT_EQ(Notebook()->GetSelection(), 1);
        EXPECT_TRUE(snippets->pPasswordPanel->IsShown());
        EXPECT_EQ(testsupport::ReadFile(snippetsFile), lockedBytes);
    }

    // With the snippets open: a clip whose row another copy of the program
    // deleted makes no snippet (and no empty editor); the failed read is
    // reported.
    snippets->SetPathToDBFile(dataDir + "snippets.sdb");
    snippets->LoadDatabase(wxString());
    ASSERT_TRUE(snippets->IsDatabaseOpen());
    const int before = SnippetsData()->GetCountChildForId(0);
    Notebook()->SetSelection(0);
    Select({ids[1]});
    {
        SqlDatabase other;
        other.Open(wxString::FromUTF8(DatabaseFile()));
        SqlStatement remove = other.PrepareStatement("DELETE FROM log WHERE id=?;");
        remove.Bind(1, ids[1]);
        remove.ExecuteUpdate();
    }
    testsupport::LogRecorder log;
    ModalAnswer editor(wxID_SAVE);
    Command(CHFrame::ID_CREATE_SNIPPET);
    EXPECT_FALSE(editor.Done());
    EXPECT_FALSE(log.Errors().empty());
    EXPECT_EQ(SnippetsData()->GetCountChildForId(0), before);
    EXPECT_EQ(Notebook()->GetSelection(), 0);
}

TEST_F(HistoryCommandsTest, TheDatabaseOptionsCommandRunsItsDialogAsAModalOne)
{
    PrepareDatabase({Clip("one")});
    ASSERT_TRUE(Start());
    bool flagged = false;
    ModalAnswer dialog(wxID_CANCEL);
    wxTimer watch;
    watch.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&) { flagged = flagged || mainFrame->ModalDialogs().AnyOpen(); });
    watch.Start(5);
    Command(CHFrame::ID_DATABASE_OPTIONS);
    watch.Stop();
    EXPECT_TRUE(dialog.Done());
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(mainFrame->ModalDialogs().AnyOpen());
    EXPECT_TRUE(tab->IsDatabaseOpen());
}

TEST_F(HistoryCommandsTest, TheTooltipFollowsTheSelectionAndStatisticsCountTheViews)
{
    std::vector<FixtureClip> clips;
    for (int i = 0; i < 10; ++i)
        clips.push_back(Clip(wxString::Format(i < 3 ? "found %d" : "other %d", i).utf8_str()));
    const std::vector<int> ids = PrepareDatabase(clips);
    ASSERT_TRUE(Start());
    SetOption("/Options/ShowTooltipInMainWindow", true);
    const auto tracking = [] {
        return TextTooltip() && TextTooltip()->IsTracking();
    };

    // Moving through the list: hidden at once, shown for where it rests.
    FocusList();
    ASSERT_TRUE(Keys("Up Up"));
    // Under load the first Up can rest long enough to show its own tooltip:
    // wait for the second one to land first.
    EXPECT_TRUE(testsupport::WaitFor([&] { return FocusedId() == ids[7]; })) << FocusedId();
    EXPECT_TRUE(testsupport::WaitFor(tracking));
    // Ctrl+Left hides it, Ctrl+Right shows it again.
    ASSERT_TRUE(Keys("ctrl+Left"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return !tracking(); }));
    ASSERT_TRUE(Keys("ctrl+Right"));
    EXPECT_TRUE(testsupport::WaitFor(tracking));
    // A refill hides it at once; the newest clip it selects shows its own.
    tab->RefreshTree();
    EXPECT_FALSE(tracking());
    EXPECT_TRUE(testsupport::WaitFor(tracking));

    // Option off: nothing shows.
    SetOption("/Options/ShowTooltipInMainWindow", false);
    ASSERT_TRUE(Keys("Up"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return FocusedId() == ids[8]; }));
    EXPECT_FALSE(tab->tooltipDelayTimer.IsRunning());
    EXPECT_FALSE(tracking());

    // Statistics: 10 stored, 3 found, 3 listed, 2 selected, then the trace.
    WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT)->ChangeValue("found");
    WindowById<wxButton>(CHFrame::ID_SEARCH_BUTTON)->Enable();
    wxCommandEvent search(wxEVT_BUTTON, CHFrame::ID_SEARCH_BUTTON);
    tab->ProcessWindowEvent(search);
    Select({ids[1], ids[2]});
    const wxString text = tab->GetStatisticsText();
    EXPECT_TRUE(text.StartsWith("Number of clips in the database -  10\nFor current filter -  3\n"
                                "In the list -  3\nSelected -  2\n\nThere are 1 formats"))
        << text;
    // Alt+F12 shows it in a message box.
    historytest::WhenWindowShows box("Message",
                                     [] { historytest::RunInBackground("xdotool key Return"); });
    FocusList();
    ASSERT_TRUE(Keys("alt+F12"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return box.Done(); }));
    // An empty list has none.
    Command(CHFrame::ID_VIEW_STARRED);
    EXPECT_TRUE(tab->GetStatisticsText().empty());
}

TEST_F(HistoryCommandsTest, TheContextMenuLendsItsLabelsAndTheTabLooksRight)
{
    std::vector<FixtureClip> clips = historytest::StandardClips();
    PrepareDatabase(clips, ",Work,Home,");
    ASSERT_TRUE(Start());
    SetOption("/Options/ShowTooltipInMainWindow", true);
    SetOption("/Options/IncrementalSearch", true);
    SetOption("/Options/IncrementalSearchStartAfter", 1);
    const size_t menuItems = tab->pClipMenu->GetMenuItemCount();
    const size_t labelItems = tab->pLabelsMenu->GetMenuItemCount();

    // A search typed in the list, a clip selected with its tooltip, and
    // the context menu, looked at on a screenshot.
    ASSERT_TRUE(Type("a"));
    ASSERT_TRUE(testsupport::WaitFor(
        [this] { return WindowById<wxButton>(CHFrame::ID_RESET_FILTER_BUTTON)->IsEnabled(); }));
    FocusList();
    ASSERT_TRUE(Keys("Up"));
    EXPECT_TRUE(testsupport::WaitFor([] { return TextTooltip() && TextTooltip()->IsTracking(); }));
    const char* folder = std::getenv("KESTRILOG_SCREENSHOT_DIR");
    const std::filesystem::path shots = folder ? std::filesystem::path(folder) : sandbox.Path();
    const std::string tooltipShot = shots / "history-tab-tooltip.png";
    const std::string shot = shots / "history-tab-context-menu.png";
    EXPECT_EQ(testsupport::RunCommand("import -window root '" + tooltipShot + "'"), 0);
    std::vector<wxString> shownLabels;
    WhenMenuOpens([&] {
        // The menu holds "Labels" just above "Advanced".
        const size_t count = tab->pClipMenu->GetMenuItemCount();
        shownLabels.push_back(tab->pClipMenu->FindItemByPosition(count - 2)->GetItemLabelText());
        shownLabels.push_back(tab->pClipMenu->FindItemByPosition(count - 1)->GetItemLabelText());
        // The picture once the menu has been drawn.
        historytest::RunInBackground("sleep 0.5; import -window root '" + shot +
                                     "'; xdotool key Escape");
    });
    ASSERT_TRUE(Keys("shift+F10"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return shownLabels.size() == 2; }));
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return tab->pClipMenu->GetMenuItemCount() == menuItems; }));
    EXPECT_EQ(shownLabels, (std::vector<wxString>{"Labels", "Advanced"}));
    EXPECT_TRUE(std::filesystem::exists(shot));

    // Afterwards the menu bar's Labels menu is whole and still works.
    EXPECT_EQ(tab->pLabelsMenu->GetMenuItemCount(), labelItems);
    EXPECT_EQ(mainFrame->GetMenuBar()->GetMenu(3), tab->pLabelsMenu);
    const int focused = FocusedId();
    Command(CHFrame::ID_ADD_LABEL_FIRST + 1);
    EXPECT_EQ(Row(focused).tags.Contains(",Home,"), true);

    // The Menu key opens the same menu; so does a right click, on the clip
    // under the pointer, which it selects first.
    Command(CHFrame::ID_VIEW_ALL);
    const wxTreeItemId root = HistoryList()->GetRootItem();
    wxTreeItemIdValue cookie;
    const wxTreeItemId clicked = HistoryList()->GetFirstChild(root, cookie);
    ASSERT_TRUE(clicked.IsOk());
    ASSERT_NE(HistoryList()->GetFocusedItem(), clicked);
    const auto rightClick = [&] {
        wxRect rect;
        if (!HistoryList()->GetBoundingRect(clicked, rect, true))
            return false;
        const wxPoint at = HistoryList()->ClientToScreen(rect.GetPosition() + wxPoint(5, 5));
        return testsupport::RunCommand(
                   wxString::Format("xdotool mousemove --sync %d %d click 3", at.x, at.y)
                       .ToStdString()) == 0;
    };
    struct Opening
    {
        const char* name;
        std::function<bool()> open;
    };
    const Opening openings[] = {
        {"Menu key",
         [this] {
             return Keys("Menu");
         }},
        {"right click", rightClick},
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        FocusList();
        bool opened = false;
        WhenMenuOpens([&] {
            opened = tab->pClipMenu->GetMenuItemCount() == menuItems + 1;
            historytest::RunInBackground("sleep 0.3; xdotool key Escape");
        });
        ASSERT_TRUE(opening.open());
        EXPECT_TRUE(testsupport::WaitFor([&] { return opened; }));
        EXPECT_TRUE(
            testsupport::WaitFor([&] { return tab->pClipMenu->GetMenuItemCount() == menuItems; }));
    }
    EXPECT_EQ(HistoryList()->GetFocusedItem(), clicked);
    EXPECT_TRUE(HistoryList()->IsSelected(clicked));
}

// One clip saved under the name the dialog proposes, with the file type it
// shows: the file gets that type's extension, though the name holds a dot.
TEST_F(HistoryCommandsTest, SavingOneClipUnderTheProposedNameGivesTheFileItsType)
{
    const std::vector<int> ids = PrepareDatabase({Clip("Long line number 1 o")});
    const int picture = AddPicture("a picture");
    ASSERT_TRUE(Start());
    struct Case
    {
        int id;
        const char* title;
        const char* extension;
        const char* startOfFile;
    };
    const Case cases[] = {
        {ids[0], "Long line number 1 o", ".txt", "Long line number 1 o"},
        {picture, "a picture", ".png", "\x89PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const fs::path folder = sandbox.Path() / ("saved " + std::to_string(c.id));
        fs::create_directory(folder);
        const std::string proposed = std::to_string(c.id) + "." + c.title;
        Select({c.id});
        DialogAnswers answers;
        answers.File((folder / proposed).string());
        Command(CHFrame::ID_SAVE_TO_FILE);
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
        EXPECT_EQ(answers.Waiting(), 0u);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{proposed + c.extension});
        EXPECT_EQ(testsupport::ReadFile(folder / (proposed + c.extension)).rfind(c.startOfFile, 0),
                  0u);
    }
}

// Saving one clip where there is no room for it says so, naming the file and
// the reason, and leaves no part of the file behind.
TEST_F(HistoryCommandsTest, SavingOneClipThatDoesNotFitSaysWhyAndLeavesNoPartOfIt)
{
    FixtureClip big = Clip("big");
    big.text = wxString(wxUniChar('b'), 200000);
    const std::vector<int> ids = PrepareDatabase({big});
    ASSERT_TRUE(Start());
    Select({ids[0]});
    const fs::path folder = sandbox.Path() / "saved";
    fs::create_directory(folder);
    const std::string target = (folder / "big.txt").string();

    DialogAnswers answers;
    answers.File(target).Message(wxID_OK);
    {
        testsupport::FileSizeLimit fullDisk(64 * 1024);
        Command(CHFrame::ID_SAVE_TO_FILE);
    }
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    EXPECT_EQ(answers.Waiting(), 0u);
    ASSERT_EQ(answers.Shown().size(), 2u);
    EXPECT_EQ(answers.Shown()[1],
              wxString::Format("Can't save the clip to %s:\n%s", wxString::FromUTF8(target),
                               wxString::FromUTF8(std::strerror(EFBIG))));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(mainFrame->ModalDialogs().AnyOpen());
}

} // namespace

// Every item of the tab's menu bar and toolbar, found by the labels the user
// reads on the way to it, is enabled exactly when there is something for it
// to work on, and choosing it does its thing. A new item without a case
// here, or a case whose item is no longer offered, fails.
TEST_F(HistoryCommandsTest, EveryItemOfTheMenusAndToolbarIsEnabledWhenItShouldBeAndDoesItsThing)
{
    std::vector<FixtureClip> clips;
    for (int i = 0; i < 140; ++i)
        clips.push_back(Clip(wxString::Format("clip %03d", i).utf8_str()));
    const std::vector<int> ids = PrepareDatabase(clips, ",Work,Home,");
    ASSERT_TRUE(Start());

    // What the user sees: the items by the path of their labels (without
    // mnemonics and shortcut texts), the tools by their tips.
    struct Offered
    {
        wxMenuItem* item; // or, for a tool, null
        int toolId;
    };
    std::map<std::string, Offered> offered;
    const auto name = [](wxString label) {
        // "Less (100)    Ctrl + F1": the label ends where its key hint starts.
        const int hint = label.Find("    ");
        return (hint == wxNOT_FOUND ? label : label.Left(hint)).utf8_string();
    };
    std::function<void(wxMenu*, const std::string&)> collect = [&](wxMenu* menu,
                                                                   const std::string& path) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            const std::string itemPath = path + "/" + name(item->GetItemLabelText());
            if (item->IsSubMenu())
                collect(item->GetSubMenu(), itemPath);
            else
                offered[itemPath] = {item, 0};
        }
    };
    wxMenuBar* bar = mainFrame->GetMenuBar();
    ASSERT_TRUE(bar);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        collect(bar->GetMenu(i), bar->GetMenuLabelText(i).utf8_string());
    wxToolBar* toolbar = ShownToolBar();
    ASSERT_TRUE(toolbar);
    for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(i));
        if (!tool->IsSeparator())
            offered["Toolbar/" + tool->GetShortHelp().BeforeFirst('(').Trim().utf8_string()] = {
                nullptr, tool->GetId()};
    }

    const auto enabled = [&](const Offered& shown) {
        if (shown.item) {
            mainFrame->DoMenuUpdates();
            return shown.item->IsEnabled();
        }
        toolbar->UpdateWindowUI();
        return toolbar->GetToolEnabled(shown.toolId);
    };
    const auto checked = [&](const Offered& shown) {
        mainFrame->DoMenuUpdates();
        return shown.item && shown.item->IsChecked();
    };
    // Chooses it as a click does.
    const auto choose = [&](const Offered& shown) {
        if (shown.item)
            shown.item->GetMenu()->SendEvent(shown.item->GetId(),
                                             shown.item->IsCheckable() ? !checked(shown) : -1);
        else
            toolbar->OnLeftClick(shown.toolId, false);
    };

    // What choosing an item did, given the clips selected when it was
    // chosen; it is made before the choice.
    using Check = std::function<bool()>;
    using Effect = std::function<Check(const Offered&, const std::vector<int>& selected)>;
    const Effect flips = [&](const Offered& shown, const std::vector<int>&) -> Check {
        const bool before = checked(shown);
        return [&, shown, before] {
            const bool flipped = checked(shown) != before;
            choose(shown); // back, for the cases that follow
            return flipped && checked(shown) == before;
        };
    };
    // A radio item: another of its group is chosen first, so that only the
    // choice can check it.
    const Effect checksIt = [&](const Offered& shown, const std::vector<int>&) -> Check {
        for (wxMenuItem* other : shown.item->GetMenu()->GetMenuItems()) {
            if (other != shown.item && other->IsRadio()) {
                choose({other, 0});
                break;
            }
        }
        const bool before = checked(shown);
        return [&, shown, before] {
            return !before && checked(shown);
        };
    };
    const Effect runsADialog = [](const Offered&, const std::vector<int>&) -> Check {
        auto answer = std::make_shared<ModalAnswer>(wxID_CANCEL);
        return [answer] {
            return answer->Done();
        };
    };
    const Effect copies = [this](const Offered&, const std::vector<int>& selected) -> Check {
        return [this, selected] {
            return testsupport::WaitFor(
                [&] { return ClipboardText() == Row(selected.front()).title.utf8_string(); });
        };
    };
    const Effect deletes = [this](const Offered&, const std::vector<int>& selected) -> Check {
        return [this, selected] {
            return !Exists(selected.front());
        };
    };
    const Effect stars = [this](const Offered&, const std::vector<int>& selected) -> Check {
        return [this, selected] {
            return Row(selected.front()).starred == 1;
        };
    };
    const Effect labelsWork = [this](const Offered&, const std::vector<int>& selected) -> Check {
        return [this, selected] {
            return Row(selected.front()).tags == ",Work,";
        };
    };
    const Effect reorders = [this](const Offered&, const std::vector<int>&) -> Check {
        return [this, before = TreeTitles()] {
            return TreeTitles() != before;
        };
    };
    // The window's title names the view the list shows. Another view is
    // shown first, so that only the choice can name this one.
    const auto shows = [this](const char* view) -> Effect {
        return [this, view](const Offered&, const std::vector<int>&) -> Check {
            const wxString title = wxString("Kestrilog (") + view + ")";
            Command(wxString(view) == "Starred" ? CHFrame::ID_VIEW_UNSTARRED
                                                : CHFrame::ID_VIEW_STARRED);
            const bool before = mainFrame->GetTitle() == title;
            return [title, before] {
                return !before && mainFrame->GetTitle() == title;
            };
        };
    };
    const Effect hides = [](const Offered&, const std::vector<int>&) -> Check {
        return [] {
            const bool hidden = testsupport::WaitFor([] { return !mainFrame->IsShown(); });
            mainFrame->Show();
            return hidden;
        };
    };

    struct Case
    {
        const char* path;
        // With a list of clips and none, one or two of them selected: 1
        // enabled, 0 not.
        const char* enabled;
        // What choosing it does, chosen with `selected` clips selected;
        // null where the item's own tests run it (it pastes into another
        // program, opens a page or a file, or ends the program).
        Effect effect;
        size_t selected = 1;
    };
    const std::vector<Case> cases = {
        {"File/Quick Options/Monitor clipboard", "111", flips},
        {"File/Quick Options/Hide after copying or pasting", "111", flips},
        {"File/Quick Options/Incremental search", "111", flips},
        {"File/Quick Options/Advanced search", "111", flips},
        {"File/Quick Options/Show menu after Smart Capture", "111", flips},
        {"File/Quick Options/Always on top", "111", flips},
        {"File/Database...", "111", runsADialog},
        // The options dialog has tests of its own.
        {"File/Options...", "111", nullptr},
        // A history without a password has nothing to lock.
        {"File/Lock database", "000", nullptr},
        {"File/Lock all databases", "000", nullptr},
        {"File/Minimize to tray", "111", hides},
        {"File/Exit", "111", nullptr},
        {"Clip/Paste to active window", "111", nullptr},
        {"Clip/Copy to clipboard", "111", copies},
        {"Clip/Paste as plain text", "111", nullptr},
        {"Clip/Copy as plain text", "111", copies},
        // Pictures only.
        {"Clip/View clip", "000", nullptr},
        {"Clip/Rename", "010", runsADialog},
        {"Clip/Delete", "111", deletes},
        {"Clip/Advanced/Multiple pasting...", "001", runsADialog, 2},
        {"Clip/Advanced/Save to file...", "111", runsADialog, 2},
        // A clip that came from a page only.
        {"Clip/Advanced/Open original URL", "000", nullptr},
        {"Clip/Advanced/Open in browser", "010", nullptr},
        {"Clip/Advanced/Create snippet", "111", runsADialog},
        {"Clip/Advanced/Create text snippet", "111", runsADialog},
        {"View/Number of clips/Less (100)", "111", checksIt},
        {"View/Number of clips/More (1000)", "111", checksIt},
        {"View/Number of clips/All (slow!)", "111", checksIt},
        {"View/All clips", "111", shows("All clips")},
        {"View/Starred", "111", shows("Starred")},
        {"View/Unstarred", "111", shows("Unstarred")},
        {"View/Work", "111", shows("Work")},
        {"View/Home", "111", shows("Home")},
        {"Labels/Add star", "011", stars},
        // Starred clips only.
        {"Labels/Remove star", "000", nullptr},
        {"Labels/Manage labels", "111", runsADialog},
        {"Labels/Work", "011", labelsWork},
        {"Labels/Home", "011", nullptr},
        {"Help/Help", "111", nullptr},
        {"Help/About Kestrilog", "111", nullptr},
        {"Help/Run Tutorial", "111", nullptr},
        {"Help/Check for updates", "111", nullptr},
        {"Help/Visit homepage", "111", nullptr},
        {"Help/Send feedback", "111", nullptr},
        {"Help/Facebook", "111", nullptr},
        {"Help/Share", "111", runsADialog},
        {"Toolbar/Paste to active window", "111", nullptr},
        {"Toolbar/Copy to clipboard", "111", copies},
        {"Toolbar/Move up", "111", reorders},
        {"Toolbar/Move down", "111", reorders},
        {"Toolbar/Delete", "111", deletes},
    };

    std::vector<std::string> withoutCase;
    for (const auto& [path, shown] : offered) {
        if (std::none_of(cases.begin(), cases.end(),
                         [&path](const Case& c) { return path == c.path; }))
            withoutCase.push_back(path);
    }
    EXPECT_TRUE(withoutCase.empty()) << testing::PrintToString(withoutCase);

    size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto found = offered.find(c.path);
        if (found == offered.end()) {
            ADD_FAILURE() << "not offered";
            continue;
        }
        const Offered& shown = found->second;
        Command(CHFrame::ID_VIEW_ALL);
        Command(CHFrame::ID_SHOW_ALL);
        ASSERT_LE(next + 2, ids.size());
        const std::vector<int> selections[] = {{}, {ids[next]}, {ids[next], ids[next + 1]}};
        next += 2;
        std::string states;
        for (const std::vector<int>& selected : selections) {
            Select(selected);
            if (selected.empty())
                HistoryList()->ClearFocusedItem();
            states += enabled(shown) ? '1' : '0';
        }
        EXPECT_EQ(states, c.enabled);
        if (!c.effect)
            continue;
        const std::vector<int>& selected = selections[c.selected];
        Select(selected);
        const Check done = c.effect(shown, selected);
        choose(shown);
        EXPECT_TRUE(done());
    }
}
