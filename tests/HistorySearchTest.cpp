// Searching the history and its views, as a user does it in the real tab:
// typing in the list or the search field, Enter, F9 and Ctrl+F9, the views of
// the View menu and the display count; each list compared with what an
// independent query of the database selects.
#include "GUI/CHTreeCtrl.h"
#include "HistoryTabFixture.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

using historytest::FixtureClip;

// The display's keyboard layout for a scope: a German one has keys for
// umlauts, which xdotool then types as a user does, without changing the
// keyboard map under the program's feet.
class KeyboardLayout
{
public:
    explicit KeyboardLayout(const std::string& layout)
        : set(testsupport::RunCommand("setxkbmap " + layout) == 0)
    {}
    ~KeyboardLayout() { testsupport::RunCommand("setxkbmap us"); }
    bool Set() const { return set; }

private:
    bool set;
};

class HistorySearchTest : public historytest::HistoryTabFixture
{
protected:
    bool Listed(const std::vector<int>& ids)
    {
        return testsupport::WaitFor([&] { return TreeIds() == ids; });
    }
    wxTextCtrl* SearchField() { return WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT); }
    bool SearchButtonEnabled()
    {
        return WindowById<wxButton>(CHFrame::ID_SEARCH_BUTTON)->IsEnabled();
    }
    bool ResetEnabled()
    {
        return WindowById<wxButton>(CHFrame::ID_RESET_FILTER_BUTTON)->IsEnabled();
    }
};

TEST_F(HistorySearchTest, TypingInTheListFindsClipsBlindToCaseAndAccentsWhileTypingAndOnEnter)
{
    const std::vector<int> ids =
        PrepareDatabase({Clip("Müller Straße 5"), Clip("Mueller"), Clip("MÜLLER GmbH"),
                         Clip("hello"), Clip("zebra")});
    const KeyboardLayout german("de");
    ASSERT_TRUE(german.Set());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Listed(ids));

    // Typed in the list, the text goes to the search field, which searches
    // once typing pauses.
    ASSERT_TRUE(Type("müll"));
    EXPECT_TRUE(Listed({ids[0], ids[2]})) << TreeTitles().size();
    EXPECT_EQ(SearchField()->GetValue(), wxString::FromUTF8("müll"));
    EXPECT_EQ(wxWindow::FindFocus(), SearchField());
    EXPECT_TRUE(ResetEnabled());

    // F9 shows every clip again, the newest selected, the list focused.
    ASSERT_TRUE(Keys("F9"));
    EXPECT_TRUE(Listed(ids));
    EXPECT_TRUE(SearchField()->IsEmpty());
    EXPECT_EQ(SelectedIds(), std::vector<int>{ids[4]});
    EXPECT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == HistoryList(); }));

    // Without incremental search the list changes only on Enter.
    SetOption("/Options/IncrementalSearch", false);
    SearchField()->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == SearchField(); }));
    ASSERT_TRUE(Type("MÜLL"));
    ASSERT_TRUE(testsupport::WaitFor(
        [this] { return SearchField()->GetValue() == wxString::FromUTF8("MÜLL"); }));
    EXPECT_EQ(TreeIds(), ids);
    EXPECT_TRUE(SearchButtonEnabled());
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(Listed({ids[0], ids[2]}));
    EXPECT_FALSE(SearchButtonEnabled());

    // Ctrl+F9 shows every clip again and keeps the clip that was selected.
    Select({ids[0]});
    HistoryList()->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == HistoryList(); }));
    ASSERT_TRUE(Keys("ctrl+F9"));
    EXPECT_TRUE(Listed(ids));
    EXPECT_EQ(SelectedIds(), std::vector<int>{ids[0]});
    EXPECT_EQ(FocusedId(), ids[0]);
}

TEST_F(HistorySearchTest, IncrementalSearchStartsAfterThreeCharactersAndResetsWhenCleared)
{
    const std::vector<int> ids =
        PrepareDatabase({Clip("abc one"), Clip("abd two"), Clip("xyz"), Clip("abc three")});
    ASSERT_TRUE(Start());
    SetOption("/Options/IncrementalSearch", true);
    SetOption("/Options/IncrementalSearchStartAfter", 3);
    SetOption("/Options/IncrementalSearchDelay", 100);

    // Two characters only enable the search button.
    SearchField()->SetValue("ab");
    EXPECT_TRUE(SearchButtonEnabled());
    EXPECT_FALSE(tab->searchTimer.IsRunning());
    EXPECT_EQ(TreeIds(), ids);
    // The third starts the delay, after which the list is searched.
    SearchField()->SetValue("abc");
    EXPECT_TRUE(tab->searchTimer.IsRunning());
    EXPECT_TRUE(Listed({ids[0], ids[3]}));
    EXPECT_TRUE(ResetEnabled());
    // Back to two while the list is filtered: searched all the same.
    SearchField()->SetValue("ab");
    EXPECT_TRUE(Listed({ids[0], ids[1], ids[3]}));
    // Emptied: the filter goes at once, the focus stays in the field.
    SearchField()->SetFocus();
    SearchField()->SetValue("");
    EXPECT_EQ(TreeIds(), ids);
    EXPECT_FALSE(ResetEnabled());
    EXPECT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == SearchField(); }));
    // Without an active filter, emptying the field leaves the button enabled.
    SearchField()->SetValue("a");
    SearchField()->SetValue("");
    EXPECT_TRUE(SearchButtonEnabled());
    EXPECT_FALSE(tab->searchTimer.IsRunning());

    // Incremental search off: the button follows the input, the search
    // waits for it.
    SetOption("/Options/IncrementalSearch", false);
    SearchField()->SetValue("x");
    EXPECT_TRUE(SearchButtonEnabled());
    SearchField()->SetValue("");
    EXPECT_FALSE(SearchButtonEnabled());
    SearchField()->SetValue("xyz");
    wxCommandEvent search(wxEVT_BUTTON, CHFrame::ID_SEARCH_BUTTON);
    tab->ProcessWindowEvent(search);
    EXPECT_EQ(TreeIds(), std::vector<int>{ids[2]});
    // A disabled button does nothing, also when a key presses it.
    tab->ProcessWindowEvent(search);
    EXPECT_EQ(TreeIds(), std::vector<int>{ids[2]});
    SearchField()->SetValue("");
    EXPECT_EQ(TreeIds(), ids);
}

TEST_F(HistorySearchTest, EnterInAFilteredListActsOnTheSelectedClipOnceTheInputIsSearched)
{
    const std::vector<int> ids = PrepareDatabase({Clip("first entry"), Clip("second entry")});
    ASSERT_TRUE(Start());
    SetOption("/Options/IncrementalSearch", true);
    SetOption("/Options/IncrementalSearchDelay", 5000);
    SetOption("/Options/PastingClipIsDefaultAction", false);

    // Enter while the typed text waits for its search runs that search.
    SearchField()->SetValue("first");
    ASSERT_TRUE(tab->searchTimer.IsRunning());
    wxCommandEvent enter(wxEVT_TEXT_ENTER, CHFrame::ID_SEARCH_TEXT);
    enter.SetEventObject(SearchField());
    tab->ProcessWindowEvent(enter);
    EXPECT_EQ(TreeIds(), std::vector<int>{ids[0]});
    EXPECT_FALSE(tab->searchTimer.IsRunning());
    EXPECT_NE(ClipboardText(), "first entry");
    // Enter again copies the selected clip (pasting is not the default).
    tab->ProcessWindowEvent(enter);
    EXPECT_EQ(ClipboardText(), "first entry");
}

TEST_F(HistorySearchTest, EachViewListsExactlyTheClipsAQueryOfItsOwnSelects)
{
    std::vector<FixtureClip> clips = historytest::StandardClips();
    clips.push_back(Clip("ampersand", 1, ",R&D,"));
    PrepareDatabase(clips, ",Work,Workshop,Home,work,W_rk,100%,R&D,");
    ASSERT_TRUE(Start());

    struct View
    {
        int id;
        const char* where;
        const char* caption;
    };
    const View views[] = {
        {CHFrame::ID_VIEW_STARRED, "starred = 1", "Starred"},
        {CHFrame::ID_VIEW_UNSTARRED, "starred = 0", "Unstarred"},
        {CHFrame::ID_VIEW_ALL, "1", "All clips"},
        {CHFrame::ID_VIEW_LABEL_FIRST, "starred = 1 AND instr(tags, ',Work,') > 0", "Work"},
        {CHFrame::ID_VIEW_LABEL_FIRST + 1, "starred = 1 AND instr(tags, ',Workshop,') > 0",
         "Workshop"},
        {CHFrame::ID_VIEW_LABEL_FIRST + 3, "starred = 1 AND instr(tags, ',work,') > 0", "work"},
        {CHFrame::ID_VIEW_LABEL_FIRST + 4, "starred = 1 AND instr(tags, ',W_rk,') > 0", "W_rk"},
        {CHFrame::ID_VIEW_LABEL_FIRST + 5, "starred = 1 AND instr(tags, ',100%,') > 0", "100%"},
        {CHFrame::ID_VIEW_LABEL_FIRST + 6, "starred = 1 AND instr(tags, ',R&D,') > 0", "R&D"},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.caption);
        Command(view.id);
        const std::vector<int> expected = IdsWhere(view.where);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(NewestFirst(TreeIds()), expected);
        EXPECT_EQ(mainFrame->GetTitle(), wxString("Kestrilog (") + view.caption + ")");
    }

    // A search narrows the view; the advanced row adds its fields while it
    // is shown.
    struct Search
    {
        int view;
        const char* text;
        const char* application;
        const char* titleOrUrl;
        int format;
        const char* where;
    };
    const Search searches[] = {
        {CHFrame::ID_VIEW_STARRED, "E", "", "", 0,
         "starred = 1 AND (description LIKE '%e%' OR title LIKE '%e%')"},
        {CHFrame::ID_VIEW_ALL, "ärger", "", "", 0,
         "description LIKE '%ärger%' OR title LIKE '%ärger%'"},
        {CHFrame::ID_VIEW_ALL, "", "KATE", "", 0, "appname = 'kate'"},
        {CHFrame::ID_VIEW_ALL, "", "", "EXAMPLE.org", 0, "url = 'https://example.org/beta'"},
        {CHFrame::ID_VIEW_ALL, "", "", "", 5, "type = 5"},
        {CHFrame::ID_VIEW_ALL, "", "", "", 1, "type IN (1, 2, 3)"},
        {CHFrame::ID_VIEW_UNSTARRED, "a", "gedit", "", 2,
         "starred = 0 AND title LIKE '%a%' AND appname = 'gedit' AND type = 1"},
        // The wildcard typed by the user works as such.
        {CHFrame::ID_VIEW_ALL, "a%t", "", "", 0, "title LIKE '%a%t%' OR description LIKE '%a%t%'"},
    };
    SetOption("/Options/AdvancedSearch", true);
    tab->ShowAdvancedSearch(true);
    for (const Search& search : searches) {
        SCOPED_TRACE(search.where);
        Command(search.view);
        WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT)
            ->ChangeValue(wxString::FromUTF8(search.text));
        WindowById<wxTextCtrl>(CHFrame::ID_APP_NAME_TEXT)->ChangeValue(search.application);
        WindowById<wxTextCtrl>(CHFrame::ID_TITLE_URL_TEXT)->ChangeValue(search.titleOrUrl);
        WindowById<wxComboBox>(CHFrame::ID_FORMAT_CHOICE)->SetSelection(search.format);
        WindowById<wxButton>(CHFrame::ID_SEARCH_BUTTON)->Enable();
        wxCommandEvent press(wxEVT_BUTTON, CHFrame::ID_SEARCH_BUTTON);
        tab->ProcessWindowEvent(press);
        const std::vector<int> expected = IdsWhere(wxString::FromUTF8(search.where));
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(NewestFirst(TreeIds()), expected);
    }

    // The format choice searches at once, also without incremental search;
    // with the advanced row hidden its fields count no more.
    SetOption("/Options/IncrementalSearch", false);
    Command(CHFrame::ID_VIEW_ALL);
    for (wxTextCtrl* field : {WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT),
                              WindowById<wxTextCtrl>(CHFrame::ID_APP_NAME_TEXT),
                              WindowById<wxTextCtrl>(CHFrame::ID_TITLE_URL_TEXT)})
        field->ChangeValue(wxString());
    WindowById<wxComboBox>(CHFrame::ID_FORMAT_CHOICE)->SetSelection(5);
    wxCommandEvent chosen(wxEVT_COMBOBOX, CHFrame::ID_FORMAT_CHOICE);
    chosen.SetInt(5);
    tab->ProcessWindowEvent(chosen);
    EXPECT_EQ(NewestFirst(TreeIds()), IdsWhere("type = 5"));
    Command(CHFrame::ID_ADVANCED_SEARCH);
    EXPECT_FALSE(mainFrame->advancedSearch);
    EXPECT_FALSE(Config().ReadBool("/Options/AdvancedSearch", true));
    EXPECT_FALSE(UiState(CHFrame::ID_ADVANCED_SEARCH).checked);
    Command(CHFrame::ID_VIEW_ALL);
    EXPECT_EQ(NewestFirst(TreeIds()), IdsWhere("1"));
}

TEST_F(HistorySearchTest, TheDisplayCountLimitsTheListAndGrowsItWithoutLosingTheSelection)
{
    Config().Write("/Options/countLastClipsToShowLess", 3L);
    Config().Write("/Options/countLastClipsToShowMore", 6L);
    std::vector<FixtureClip> clips;
    for (int i = 1; i <= 10; ++i)
        clips.push_back(Clip(wxString::Format("clip %d", i).utf8_str()));
    const std::vector<int> ids = PrepareDatabase(clips);
    ASSERT_TRUE(Start());
    const auto newest = [&](size_t count) {
        return std::vector<int>(ids.end() - static_cast<long>(count), ids.end());
    };
    EXPECT_EQ(TreeIds(), newest(3));
    EXPECT_TRUE(mainFrame->GetMenuBar()
                    ->FindItem(CHFrame::ID_SHOW_LESS)
                    ->GetItemLabelText()
                    .StartsWith("Less (3)"));

    // Growing keeps the selection and adds the older clips.
    Select({ids[8]});
    Command(CHFrame::ID_SHOW_MORE);
    EXPECT_EQ(TreeIds(), newest(6));
    EXPECT_EQ(SelectedIds(), std::vector<int>{ids[8]});
    EXPECT_EQ(Config().ReadLong("/Options/countClipsToShowMode", 0), 2);
    Command(CHFrame::ID_SHOW_LESS);
    EXPECT_EQ(TreeIds(), newest(3));
    EXPECT_EQ(SelectedIds(), std::vector<int>{ids[9]});
    EXPECT_EQ(Config().ReadLong("/Options/countClipsToShowMode", 0), 1);
    Command(CHFrame::ID_SHOW_ALL);
    EXPECT_EQ(TreeIds(), ids);
    EXPECT_EQ(Config().ReadLong("/Options/countClipsToShowMode", 0), 1) << "all is not remembered";

    // Ctrl+F1 takes turns between the two counts.
    for (size_t expected : {3u, 6u, 3u}) {
        ASSERT_TRUE(Keys("ctrl+F1"));
        EXPECT_TRUE(Listed(newest(expected)));
    }

    // Newest at the top, as the options turn it on: the same clips, the
    // other way round.
    mainFrame->SetHistoryNewestAtTop(true);
    EXPECT_EQ(TreeIds(), NewestFirst(newest(3)));
    EXPECT_EQ(SelectedIds(), std::vector<int>{ids[9]});

    // The next start shows the count chosen last.
    Command(CHFrame::ID_SHOW_MORE);
    Command(CHFrame::ID_SHOW_ALL);
    Close();
    ASSERT_TRUE(Start());
    EXPECT_EQ(TreeIds(), newest(6));
}

TEST_F(HistorySearchTest, ArrowsInTheSearchFieldGoToTheListAndEnterPressesAButton)
{
    const std::vector<int> ids = PrepareDatabase({Clip("one"), Clip("two"), Clip("three")});
    ASSERT_TRUE(Start());
    Select({ids[1]});
    SearchField()->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == SearchField(); }));
    ASSERT_TRUE(Keys("Down"));
    EXPECT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == HistoryList(); }));
    EXPECT_EQ(SelectedIds(), std::vector<int>{ids[1]}) << "the selection stays";

    // Enter on a focused button presses it.
    SetOption("/Options/IncrementalSearch", false);
    SearchField()->SetValue("two");
    WindowById<wxButton>(CHFrame::ID_SEARCH_BUTTON)->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] {
        return wxWindow::FindFocus() == WindowById<wxButton>(CHFrame::ID_SEARCH_BUTTON);
    }));
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(Listed({ids[1]}));

    // Backspace in the list edits the search field too.
    HistoryList()->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([this] { return wxWindow::FindFocus() == HistoryList(); }));
    ASSERT_TRUE(Keys("BackSpace"));
    EXPECT_TRUE(testsupport::WaitFor([this] { return SearchField()->GetValue() == "tw"; }));
    EXPECT_EQ(wxWindow::FindFocus(), SearchField());
}

} // namespace
