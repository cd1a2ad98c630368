// The history tab inside a real main window, with a real configuration store,
// clip database and clipboard on a private display: its menus and toolbar,
// where its database lies, what an opening does (trimming, vacuum, labels,
// locking), and the capture of clipboard changes set by xclip.
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "ClipboardTestHelpers.h"
#include "Core/ClipFormatNames.h"
#include "Core/ClipTooltipText.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MCContentDataBase.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/PendingClips.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlResultSet.h"
#include "Core/Sql/SqlTransaction.h"
#include "Core/TickCount.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/PasswordFrame.h"
#include "HistoryFixture.h"
#include "LogRecorder.h"
#include "MainFrameFixture.h"
#include "NumberedHistory.h"
#include "Platform/Sound.h"
#include "TestSupport.h"
#include "Utility/AppFolders.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// A WAVE file of a few silent samples: enough for the sound to be usable.
void WriteSilentWave(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const unsigned char header[] = {
        'R', 'I', 'F', 'F', 44, 0, 0,    0,    'W', 'A', 'V',  'E',  'f', 'm', 't', ' ', 16, 0,
        0,   0,   1,   0,   1,  0, 0x22, 0x56, 0,   0,   0x44, 0xAC, 0,   0,   2,   0,   16, 0,
        'd', 'a', 't', 'a', 8,  0, 0,    0,    0,   0,   0,    0,    0,   0,   0,   0,
    };
    out.write(reinterpret_cast<const char*>(header), sizeof header);
}

// Another program holding the history database locked: an exclusive
// transaction in a process of its own, until it is released.
class LockHolder
{
public:
    LockHolder(const std::string& database, const std::string& ready, int lingerMs = 0)
        : process({HOLD_DATABASE_LOCK, database, ready, std::to_string(lingerMs)}),
          held(testsupport::WaitFor([&ready] { return fs::exists(ready); }))
    {}

    bool Held() const { return held; }
    // Asks it to let go once its linger time is over; returns at once.
    void Release() { kill(process.Pid(), SIGTERM); }
    // Asks it to let go and waits until it has gone.
    void End() { process.Stop(); }

private:
    cliptest::ChildProcess process;
    bool held;
};

struct Row
{
    int id;
    wxString title;
    wxString appname;
};

// How many of the recorded messages the program's windows show (a box
// shows those at information level and above).
size_t Shown(const testsupport::LogRecorder& log)
{
    return static_cast<size_t>(std::count_if(
        log.Records().begin(), log.Records().end(),
        [](const testsupport::LogRecorder::Record& r) { return r.level <= wxLOG_Info; }));
}

class HistoryTabTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        UseResources(KESTRILOG_RESOURCE_BIN);
        // The program's own files (its sounds) apart from the user's data.
        programDir = Folder(sandbox.Path() / "program");
    }

    void TearDown() override
    {
        Close();
        MainFrameFixture::TearDown();
    }

    static wxString Folder(const fs::path& path) { return wxString::FromUTF8(path.string()) + "/"; }

    std::string DatabaseFile() const { return sandbox.File("kestri.db"); }

    CHFrame* Start()
    {
        MainFrameFixture::Start();
        // The tests hand the tab its changes themselves, one at a time.
        mainFrame->Gate().Close();
        tab = HistoryTab();
        EXPECT_NE(tab, nullptr);
        return tab;
    }

    void Close()
    {
        xclip.reset();
        MainFrameFixture::Close();
        tab = nullptr;
    }

    // Puts the text on the clipboard through xclip (which then owns it).
    void SetClipboardText(const std::string& text)
    {
        const std::string file = sandbox.File("clip.txt");
        cliptest::WriteFile(file, text);
        xclip.reset();
        xclip = std::make_unique<cliptest::XclipOwner>(file);
        ASSERT_TRUE(xclip->Ready());
    }

    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        SqlResultSet result = HistoryData()->GetDatabase()->ExecuteQuery(
            "SELECT id, title, appname FROM log ORDER BY id;");
        while (result.NextRow())
            rows.push_back({result.GetInt(0), result.GetAsString(1), result.GetAsString(2)});
        return rows;
    }

    static std::vector<wxString> Titles(const std::vector<Row>& rows)
    {
        std::vector<wxString> titles;
        for (const Row& row : rows)
            titles.push_back(row.title);
        return titles;
    }

    // The titles stored in the database file, read while no tab has it open.
    std::vector<wxString> StoredTitles()
    {
        SqlDatabase db;
        db.Open(wxString::FromUTF8(DatabaseFile()));
        std::vector<wxString> titles;
        SqlResultSet result = db.ExecuteQuery("SELECT title FROM log ORDER BY id;");
        while (result.NextRow())
            titles.push_back(result.GetAsString(0));
        return titles;
    }

    // Titles of the tree's items from the top down.
    std::vector<wxString> TreeTitles() { return testsupport::TreeTitles(*HistoryList()); }

    wxString FocusedTitle()
    {
        const wxTreeItemId item = HistoryList()->GetFocusedItem();
        return item.IsOk() ? HistoryList()->GetItemText(item) : wxString();
    }

    // Writes clips into the database file before the program opens it.
    void PrepareDatabase(const std::vector<historytest::FixtureClip>& clips,
                         const wxString& password = wxString())
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(DatabaseFile()), password));
        SqlTransaction transaction(*provider.GetDatabase());
        for (const auto& clip : clips)
            historytest::Insert(provider, clip);
        transaction.Commit();
    }

    static historytest::FixtureClip Clip(const char* title, int starred = 0)
    {
        historytest::FixtureClip clip;
        clip.title = title;
        clip.starred = starred;
        return clip;
    }

    std::unique_ptr<cliptest::XclipOwner> xclip;
    CHFrame* tab = nullptr;
};

// What the tab's menus and toolbar show; what their commands do, and when
// they are enabled, is HistoryCommandsTest's.
TEST_F(HistoryTabTest, MenusShowTheirShortcutsAndTheToolbarItsTipsWhileTheTabIsActive)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(mainFrame->GetMenuBar());
    wxMenuBar& bar = *mainFrame->GetMenuBar();
    const char* titles[] = {"&File", "&Clip", "&View", "&Labels", "&Help"};
    ASSERT_EQ(bar.GetMenuCount(), std::size(titles));
    for (size_t i = 0; i < std::size(titles); ++i)
        EXPECT_EQ(bar.GetMenuLabel(i), titles[i]);

    // Labels: translated text, then the shortcut text exactly as written.
    // Key hints that name no single key combination stand after the label.
    EXPECT_EQ(bar.FindItem(CHFrame::ID_PASTE)->GetItemLabel(),
              "&Paste to active window    Enter \\ Space \\ Arrow Right");
    EXPECT_EQ(bar.FindItem(CHFrame::ID_DATABASE_OPTIONS)->GetItemLabel(), "&Database...\tCtrl+F4");
    EXPECT_EQ(bar.FindItem(CHFrame::ID_SHOW_LESS)->GetItemLabel(), "&Less (100)    Ctrl + F1");
    EXPECT_EQ(bar.FindItem(CHFrame::ID_SHOW_MORE)->GetItemLabel(), "&More (1000)    Ctrl + F1");
    EXPECT_EQ(bar.FindItem(MainFrame::ID_SOCIAL_PAGE)->GetItemLabel(), "&Facebook");
    EXPECT_TRUE(bar.FindItem(CHFrame::ID_INCREMENTAL_SEARCH)->IsCheckable());
    EXPECT_TRUE(bar.FindItem(CHFrame::ID_SHOW_LESS)->IsChecked()) << "Less is the default count";
    EXPECT_TRUE(bar.FindItem(CHFrame::ID_VIEW_ALL)->IsChecked()) << "the view of all clips";

    // The toolbar lives on the main window, shown while the tab is active.
    ASSERT_TRUE(ShownToolBar());
    EXPECT_EQ(ShownToolBar()->GetParent(), mainFrame);
    EXPECT_TRUE(ShownToolBar()->IsShown());
    EXPECT_EQ(ShownToolBar()->GetToolShortHelp(CHFrame::ID_MOVE_UP), "Move up (Ctrl + Arrow Up)");
    // Tooltips show no mnemonic ampersands of the menu labels they share.
    EXPECT_EQ(ShownToolBar()->GetToolShortHelp(CHFrame::ID_COPY),
              "Copy to clipboard (Ctrl + C \\ Arrow Left)");
    EXPECT_EQ(ShownToolBar()->GetToolShortHelp(CHFrame::ID_DELETE), "Delete (Ctrl + Delete)");
    EXPECT_EQ(ShownToolBar()->GetToolBitmapSize(), wxSize(32, 32));
}

TEST_F(HistoryTabTest, ToolbarFollowsItsSetting)
{
    const struct
    {
        long setting;
        int size; // 0: no toolbar
    } cases[] = {{0, 0}, {1, 16}, {2, 32}, {7, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Config().Write("/Options/ToolbarSettings", c.setting);
        ASSERT_TRUE(Start());
        if (c.size == 0) {
            EXPECT_EQ(ShownToolBar(), nullptr);
        } else {
            ASSERT_NE(ShownToolBar(), nullptr);
            EXPECT_EQ(ShownToolBar()->GetToolBitmapSize(), wxSize(c.size, c.size));
            EXPECT_TRUE(ShownToolBar()->FindById(CHFrame::ID_PASTE)->GetNormalBitmap().IsOk());
        }
        Close();
    }
}

TEST_F(HistoryTabTest, DatabaseLiesWhereTheOptionsSay)
{
    CHFrame* frame = Start();
    EXPECT_EQ(frame->pathToDBFile, dataDir + "kestri.db");
    EXPECT_TRUE(frame->IsDatabaseOpen());
    EXPECT_TRUE(fs::exists(DatabaseFile()));
    Close();

    // A file in folders that do not exist yet: they are made.
    const fs::path nested = sandbox.Path() / "a" / "b" / "history.db";
    Config().Write("/Options/DBPath", wxString::FromUTF8(nested.string()));
    frame = Start();
    EXPECT_TRUE(frame->IsDatabaseOpen());
    EXPECT_TRUE(fs::exists(nested));
    Close();

    // In memory: empty at every start, and no file or folder anywhere.
    Config().Write("/Options/InMemoryDB", true);
    Config().Write("/Options/DBPath", wxString::FromUTF8((sandbox.Path() / "c" / "x.db").string()));
    frame = Start();
    EXPECT_EQ(frame->pathToDBFile, ":memory:");
    EXPECT_TRUE(frame->IsDatabaseOpen());
    EXPECT_FALSE(fs::exists(sandbox.Path() / "c"));
}

TEST_F(HistoryTabTest, OpeningTrimsTheHistoryAndSchedulesAVacuum)
{
    const struct
    {
        long limit;
        long deletedBefore;
        size_t kept;
        long deletedAfter;
        bool vacuum;
    } cases[] = {
        // 4 unstarred of 12, limit 10: the 2 oldest unstarred go.
        {10, 0, 10, 2, false},
        // Limit 5 cannot be met by unstarred clips alone: all 4 go, 8 stay.
        {5, 0, 8, 4, false},
        // The count grows past 500 by the trimming: a vacuum is due.
        {10, 499, 10, 501, true},
        {12, 500, 12, 500, false},
        {12, 501, 12, 501, true},
        // No limit, nor a negative one, ever trims.
        {0, 0, 12, 0, false},
        {-3, 0, 12, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.deletedBefore);
        fs::remove(DatabaseFile());
        std::vector<historytest::FixtureClip> clips;
        for (int i = 0; i < 12; ++i)
            clips.push_back(Clip("clip", i % 3 == 0 ? 0 : 1)); // ids 1, 4, 7, 10 unstarred
        PrepareDatabase(clips);
        Config().Write("/Options/CountStoredItems", c.limit);
        Config().Write("/Options/CountDeletedItems", c.deletedBefore);

        CHFrame* frame = Start();
        const std::vector<Row> rows = Rows();
        EXPECT_EQ(rows.size(), c.kept);
        if (c.kept == 10) {
            EXPECT_EQ(rows.front().id, 2) << "the oldest unstarred clips went first";
        }
        EXPECT_EQ(HistoryData()->deletedCount, static_cast<wxUint32>(c.deletedAfter));
        EXPECT_EQ(Config().ReadLong("/Options/CountDeletedItems", -1), c.deletedAfter);
        EXPECT_EQ(frame->pVacuumTimer != nullptr, c.vacuum);
        if (c.vacuum) {
            EXPECT_TRUE(frame->pVacuumTimer->IsOneShot());
            EXPECT_EQ(frame->pVacuumTimer->GetInterval(), 180000);
            // When it fires, the database is compacted and the timer goes.
            wxTimerEvent fire(*frame->pVacuumTimer);
            frame->ProcessWindowEvent(fire);
            EXPECT_EQ(frame->pVacuumTimer, nullptr);
            EXPECT_EQ(HistoryData()->deletedCount, 0u);
        }
        Close();
    }
}

// An excess larger than one slice is trimmed while the window already works;
// in the end the history, the deleted count, the vacuum and the list are those
// of trimming at once, also when the database is opened again half-way.
TEST_F(HistoryTabTest, ALargeExcessIsTrimmedInSlicesToTheSameHistory)
{
    for (bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "opened again while trimming" : "trimmed to the end");
        fs::remove(DatabaseFile());
        std::vector<historytest::FixtureClip> clips;
        for (int i = 1; i <= 1200; ++i)
            clips.push_back(Clip(wxString::Format("clip %d", i).c_str(), i == 7 ? 1 : 0));
        PrepareDatabase(clips);
        Config().Write("/Options/CountStoredItems", 100L);
        Config().Write("/Options/CountDeletedItems", 0L);
        // The list shows clips that trimming deletes until it is done.
        Config().Write("/Options/countClipsToShowMode", 0L);
        Config().Write("/Options/countLastClipsToShowMore", 1000L);

        CHFrame* frame = Start();
        if (reopen)
            frame->LoadDatabase(wxString());
        ASSERT_TRUE(testsupport::WaitFor([frame] { return !frame->historyTrimmer.IsRunning(); },
                                         std::chrono::seconds(60)));

        // Clip 7 is starred: 99 unstarred clips stay beside it.
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(rows.size(), 100u);
        EXPECT_EQ(rows[0].id, 7);
        EXPECT_EQ(rows[1].id, 1102);
        EXPECT_EQ(rows.back().id, 1200);
        EXPECT_EQ(HistoryData()->deletedCount, 1100u);
        EXPECT_EQ(Config().ReadLong("/Options/CountDeletedItems", -1), 1100);
        EXPECT_NE(frame->pVacuumTimer, nullptr);
        const std::vector<wxString> titles = TreeTitles();
        ASSERT_EQ(titles.size(), 100u);
        EXPECT_EQ(titles.front(), "clip 7");
        EXPECT_EQ(titles[1], "clip 1102");
        EXPECT_EQ(titles.back(), "clip 1200");
        Close();
    }
}

TEST_F(HistoryTabTest, ShowsTheChosenCountOfNewestClipsInTheChosenOrder)
{
    std::vector<historytest::FixtureClip> clips;
    for (int i = 1; i <= 6; ++i)
        clips.push_back(Clip(wxString::Format("c%d", i).c_str()));
    PrepareDatabase(clips);
    Config().Write("/Options/countLastClipsToShowLess", 3L);
    Config().Write("/Options/countLastClipsToShowMore", 5L);

    CHFrame* frame = Start();
    EXPECT_EQ(frame->displayLimit, 3u);
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"c4", "c5", "c6"}));
    EXPECT_EQ(FocusedTitle(), "c6");
    EXPECT_EQ(frame->quickCopyId, 6);
    EXPECT_EQ(frame->quickCopyPosition, 1);
    EXPECT_EQ(mainFrame->GetTitle(), "Kestrilog (All clips)");
    Close();

    // Any mode but 1 shows the More count; the newest can stand at the top.
    Config().Write("/Options/countClipsToShowMode", 0L);
    Config().Write("/Options/NewestClipsAtTheTop", true);
    frame = Start();
    EXPECT_EQ(frame->displayLimit, 5u);
    EXPECT_TRUE(mainFrame->GetMenuBar()->IsChecked(CHFrame::ID_SHOW_MORE));
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"c6", "c5", "c4", "c3", "c2"}));
}

TEST_F(HistoryTabTest, AnEncryptedHistoryStaysLockedUntilItsPasswordIsGiven)
{
    PrepareDatabase({Clip("first"), Clip("second")}, "s3cr&t");
    Config().Write("/Options/CountStoredItems", 1L);
    CHFrame* frame = Start();

    EXPECT_FALSE(frame->IsDatabaseOpen());
    EXPECT_FALSE(HistoryList()->IsShown());
    EXPECT_TRUE(frame->pPasswordPanel->IsShown());
    // A locked history shows no view: the title is the program's alone.
    EXPECT_EQ(mainFrame->GetTitle(), "Kestrilog");
    wxUpdateUIEvent lockState(CHFrame::ID_LOCK_DATABASE);
    frame->ProcessWindowEvent(lockState);
    EXPECT_FALSE(lockState.GetEnabled());

    frame->LoadDatabase("s3cr&t");
    ASSERT_TRUE(frame->IsDatabaseOpen());
    EXPECT_TRUE(frame->IsDatabaseEncrypted());
    EXPECT_TRUE(HistoryList()->IsShown());
    EXPECT_FALSE(frame->pPasswordPanel->IsShown());
    EXPECT_EQ(mainFrame->GetTitle(), "Kestrilog (All clips)");
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"second"})) << "trimmed once open";
    wxUpdateUIEvent lockStateOpen(CHFrame::ID_LOCK_DATABASE);
    frame->ProcessWindowEvent(lockStateOpen);
    EXPECT_TRUE(lockStateOpen.GetEnabled());

    // The lock command empties the tree and asks for the password again.
    wxCommandEvent lock(wxEVT_MENU, CHFrame::ID_LOCK_DATABASE);
    frame->ProcessWindowEvent(lock);
    EXPECT_FALSE(frame->IsDatabaseOpen());
    EXPECT_EQ(HistoryList()->GetCount(), 0u);
    EXPECT_TRUE(frame->pPasswordPanel->IsShown());
    EXPECT_EQ(mainFrame->GetTitle(), "Kestrilog");
}

TEST_F(HistoryTabTest, LockingAPlainHistoryDoesNothing)
{
    PrepareDatabase({Clip("kept")});
    CHFrame* frame = Start();
    const MyDataProvider* provider = HistoryData();
    frame->LockDatabase();
    EXPECT_EQ(HistoryData(), provider);
    EXPECT_TRUE(frame->IsDatabaseOpen());
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"kept"}));
}

TEST_F(HistoryTabTest, LabelMenusFollowTheStoredLabels)
{
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(DatabaseFile()), wxString()));
        provider.WriteOptionsString("tags", ",Work,R&D,c,d,e,f,g,h,");
        historytest::FixtureClip starred = Clip("tagged", 1);
        starred.tags = ",R&D,";
        historytest::Insert(provider, starred);
        historytest::Insert(provider, Clip("plain"));
    }
    CHFrame* frame = Start();
    wxMenuBar& bar = *mainFrame->GetMenuBar();

    ASSERT_EQ(frame->pLabelsMenu->GetMenuItemCount(), 13u);
    const struct
    {
        int index;
        const char* labelsItem;
        const char* viewItem;
        const char* smartCaptureItem;
    } expected[] = {
        {0, "Work\tAlt+4", "Work\tCtrl+4", "&4   Work"},
        {1, "R&&D\tAlt+5", "R&&D\tCtrl+5", "&5   R&&D"},
        {6, "g\tAlt+0", "g\tCtrl+0", "&0   g"},
        {7, "h", "h", "     h"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        const wxMenuItem* label = bar.FindItem(CHFrame::ID_ADD_LABEL_FIRST + e.index);
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->IsCheck());
        EXPECT_EQ(label->GetItemLabel(), e.labelsItem);
        const wxMenuItem* view = bar.FindItem(CHFrame::ID_VIEW_LABEL_FIRST + e.index);
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->IsRadio());
        EXPECT_EQ(view->GetItemLabel(), e.viewItem);
        EXPECT_EQ(frame->pSmartCaptureMenu->FindItem(CHFrame::ID_ADD_LABEL_FIRST + e.index)
                      ->GetItemLabel(),
                  e.smartCaptureItem);
    }
    EXPECT_EQ(frame->pSmartCaptureMenu->GetMenuItemCount(), 10u);

    // The view of a label lists its starred clips and names it in the title.
    wxCommandEvent view(wxEVT_MENU, CHFrame::ID_VIEW_LABEL_FIRST + 1);
    frame->ProcessWindowEvent(view);
    EXPECT_EQ(frame->viewMode, LM_LABEL);
    EXPECT_EQ(frame->viewLabel, "R&D");
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"tagged"}));
    EXPECT_EQ(mainFrame->GetTitle(), "Kestrilog (R&D)");

    // Built again from a shorter list, the generated items are replaced.
    HistoryData()->WriteOptionsString("tags", ",Only,");
    frame->BuildLabelMenus();
    EXPECT_EQ(frame->pLabelsMenu->GetMenuItemCount(), 6u);
    EXPECT_EQ(bar.GetMenu(2)->GetMenuItemCount(), 6u);
    EXPECT_EQ(frame->pSmartCaptureMenu->GetMenuItemCount(), 3u);
    EXPECT_EQ(bar.FindItem(CHFrame::ID_ADD_LABEL_FIRST + 1), nullptr);

    // Every comma separates, as in the label manager: a label that ends in a
    // backslash stays apart from the one after it.
    HistoryData()->WriteOptionsString("tags", ",C:\\,Home,");
    frame->BuildLabelMenus();
    EXPECT_EQ(frame->pLabelsMenu->GetMenuItemCount(), 7u);
    ASSERT_TRUE(bar.FindItem(CHFrame::ID_ADD_LABEL_FIRST) &&
                bar.FindItem(CHFrame::ID_ADD_LABEL_FIRST + 1));
    EXPECT_EQ(bar.FindItem(CHFrame::ID_ADD_LABEL_FIRST)->GetItemLabel(), "C:\\\tAlt+4");
    EXPECT_EQ(bar.FindItem(CHFrame::ID_ADD_LABEL_FIRST + 1)->GetItemLabel(), "Home\tAlt+5");
}

TEST_F(HistoryTabTest, EachChangeBecomesOneClipAtTheNewestEndOfTheTree)
{
    CHFrame* frame = Start();
    ASSERT_TRUE(frame->IsDatabaseOpen());
    EXPECT_TRUE(Rows().empty()) << "an empty clipboard at opening stores nothing";

    SetClipboardText("alpha");
    frame->OnClipboardChange();
    std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, "alpha");
    EXPECT_EQ(rows[0].appname, "xclip");
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"alpha"}));
    EXPECT_EQ(FocusedTitle(), "alpha");
    EXPECT_EQ(frame->quickCopyId, rows[0].id);

    // The same contents again: refused as a duplicate, nothing changes.
    SetClipboardText("alpha");
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 1u);

    SetClipboardText("beta");
    frame->OnClipboardChange();
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"alpha", "beta"}));
    EXPECT_EQ(FocusedTitle(), "beta") << "the selection follows from the newest clip";

    // With an older clip focused the selection stays where the user put it.
    HistoryList()->SelectAndShowItem(HistoryList()->GetOldestItem(), true);
    SetClipboardText("gamma");
    frame->OnClipboardChange();
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(FocusedTitle(), "alpha");

    // ... unless the option says always.
    SetOption("/Options/AlwaysMoveFocusToNewCatchedClip", true);
    SetClipboardText("delta");
    frame->OnClipboardChange();
    EXPECT_EQ(FocusedTitle(), "delta");

    // Monitoring off: nothing is read or stored.
    SetOption("/Options/MonitorClipBoard", false);
    SetClipboardText("epsilon");
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 4u);
}

// Clips copied while the window is hidden: shown again, it has the newest
// one in view, not only selected somewhere below the visible rows.
TEST_F(HistoryTabTest, TheNewestClipCopiedWhileHiddenIsInViewWhenTheWindowComesBack)
{
    CHFrame* frame = Start();
    ASSERT_TRUE(frame->IsDatabaseOpen());
    ASSERT_TRUE(testsupport::WaitFor([] { return mainFrame->IsShownOnScreen(); }));
    mainFrame->Hide();
    for (int i = 1; i <= 40; ++i) {
        SetClipboardText("clip " + std::to_string(i));
        frame->OnClipboardChange();
        // The program goes idle between copies, as it does in use.
        const wxString title = "clip " + std::to_string(i);
        ASSERT_TRUE(testsupport::WaitFor([&] { return FocusedTitle() == title; }));
    }
    ASSERT_EQ(Rows().size(), 40u);

    mainFrame->ShowWindow(false);
    const wxTreeItemId newest = HistoryList()->GetNewestItem();
    const auto inView = [&] {
        wxRect row;
        if (!mainFrame->IsShownOnScreen() || !HistoryList()->GetBoundingRect(newest, row, true))
            return false;
        const wxSize client = HistoryList()->GetClientSize();
        return row.y >= 0 && row.GetBottom() < client.y;
    };
    EXPECT_TRUE(testsupport::WaitFor(inView));
}

TEST_F(HistoryTabTest, TheTreeShowsOnlyWhatItsViewAndCountAdmit)
{
    Config().Write("/Options/countLastClipsToShowLess", 2L);
    CHFrame* frame = Start();
    for (const char* text : {"one", "two", "three"}) {
        SetClipboardText(text);
        frame->OnClipboardChange();
    }
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"two", "three"})) << "the oldest item left";

    // A new clip is not starred: the starred view does not list it.
    wxCommandEvent starred(wxEVT_MENU, CHFrame::ID_VIEW_STARRED);
    frame->ProcessWindowEvent(starred);
    EXPECT_TRUE(TreeTitles().empty());
    SetClipboardText("four");
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_TRUE(TreeTitles().empty());
    EXPECT_EQ(mainFrame->GetTitle(), "Kestrilog (Starred)");
}

TEST_F(HistoryTabTest, OwnCopiesAndSmartCaptureSkipTheDuplicateCheckOnlyForAWhile)
{
    CHFrame* frame = Start();
    SetClipboardText("same");
    frame->OnClipboardChange();
    ASSERT_EQ(Rows().size(), 1u);

    // The program's own copy in mode 0: stored again, once. The program
    // stamps its copy right before its own quick write; xclip, which stands
    // in for that write here, may take longer than the copy's lifetime to
    // start on a loaded machine, so the stamp follows it.
    SetClipboardText("same");
    frame->ownCopyPending = true;
    frame->ownCopyTick = GetTickCount();
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_FALSE(frame->ownCopyPending);
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 2u);

    // A copy whose change never came: a later equal change is a duplicate.
    frame->ownCopyPending = true;
    frame->ownCopyTick = GetTickCount() - 1500;
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_FALSE(frame->ownCopyPending);

    // A Smart Capture request counts for 1000 ms, also with monitoring off,
    // and is used up by the first capture call.
    SetOption("/Options/MonitorClipBoard", false);
    SetOption("/Options/AutoShowSmartCaptureMenu", false); // its menu has a test of its own
    // Made well within the lifetime: a loaded machine may stall the test
    // for a while between the stamp and the capture.
    frame->smartCapturePending = true;
    frame->smartCaptureTick = GetTickCount() - 500;
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_FALSE(frame->smartCapturePending);
    EXPECT_EQ(frame->smartCaptureTick, 0);
    EXPECT_EQ(frame->smartCaptureClipId, 0);

    frame->smartCapturePending = true;
    frame->smartCaptureTick = GetTickCount() - 1100;
    SetClipboardText("late");
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_FALSE(frame->smartCapturePending);
}

TEST_F(HistoryTabTest, TheCaptureSoundPlaysForEveryReadChangeButNotAtOpening)
{
    WriteSilentWave(sandbox.Path() / "program" / "sounds" / "sound1.wav");
    Config().Write("/Options/PlaySound", true);
    SetClipboardText("there at the start");
    CHFrame* frame = Start();
    ASSERT_TRUE(frame->pSound);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(frame->pSound->PlayRequests(), 0u);

    SetClipboardText("new");
    frame->OnClipboardChange();
    EXPECT_EQ(frame->pSound->PlayRequests(), 1u);
    // Played before storing, so a refused duplicate is heard too.
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(frame->pSound->PlayRequests(), 2u);

    // A file that is not there, or sound switched off: no sound at all.
    Config().Write("/Options/PlaySoundFile", "missing.wav");
    frame->LoadSound();
    EXPECT_EQ(frame->pSound, nullptr);
    Config().Write("/Options/PlaySoundFile", "sound1.wav");
    frame->LoadSound();
    EXPECT_NE(frame->pSound, nullptr);
    Config().Write("/Options/PlaySound", false);
    frame->LoadSound();
    EXPECT_EQ(frame->pSound, nullptr);
}

TEST_F(HistoryTabTest, FiltersAreReadAtStartAndReloadedOnRequest)
{
    Config().Write("/Options/Filters/ProblemApps", "/usr/bin/xclip*");
    CHFrame* frame = Start();
    SetClipboardText("from a problem program");
    frame->OnClipboardChange();
    EXPECT_TRUE(Rows().empty());

    Config().Write("/Options/Filters/ProblemApps", "other*");
    frame->LoadFilters();
    frame->OnClipboardChange();
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(HistoryTabTest, ClipsCopiedWhileAnotherProgramLocksTheHistoryAreStoredInOrderWhenItIsFree)
{
    CHFrame* frame = Start();
    SetClipboardText("before the lock");
    frame->OnClipboardChange();
    ASSERT_EQ(Rows().size(), 1u);
    const int before = frame->quickCopyId;

    auto lock = std::make_unique<LockHolder>(DatabaseFile(), sandbox.File("locked-1"));
    ASSERT_TRUE(lock->Held());
    // The first capture waits for the lock as long as the engine does and
    // then keeps its clip; the later ones see clips waiting and only try.
    for (const char* text : {"first while locked", "first while locked", "second while locked"}) {
        SetClipboardText(text);
        frame->OnClipboardChange();
    }
    EXPECT_EQ(frame->pendingClips.GetCount(), 3u);
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"before the lock"}));
    EXPECT_EQ(frame->quickCopyId, before);
    lock->End();
    const wxDateTime released = wxDateTime::Now();

    // The next capture stores the waiting clips first, in the order they were
    // copied; the repeated one is refused as the duplicate it is.
    SetClipboardText("after the lock");
    frame->OnClipboardChange();
    EXPECT_TRUE(frame->pendingClips.IsEmpty());
    const std::vector<wxString> expected = {"before the lock", "first while locked",
                                            "second while locked", "after the lock"};
    EXPECT_EQ(Titles(Rows()), expected);
    EXPECT_EQ(TreeTitles(), expected);
    EXPECT_EQ(FocusedTitle(), "after the lock");
    EXPECT_EQ(frame->quickCopyId, Rows().back().id);
    // A clip stored late keeps the time it was copied at, which lies before
    // the lock went: its capture alone waited two seconds for it.
    {
        SqlResultSet created = HistoryData()->GetDatabase()->ExecuteQuery(
            "SELECT created FROM log WHERE title = 'first while locked';");
        ASSERT_TRUE(created.NextRow());
        EXPECT_LT(created.GetDateTime(0) + wxTimeSpan::Second(), released)
            << created.GetAsString(0) << " " << released.FormatISOCombined(' ');
    } // an open query would hold a lock of its own

    // Without a further capture, the retry stores a waiting clip once the
    // lock has gone.
    lock = std::make_unique<LockHolder>(DatabaseFile(), sandbox.File("locked-2"));
    ASSERT_TRUE(lock->Held());
    SetClipboardText("stored by a retry");
    frame->OnClipboardChange();
    EXPECT_EQ(frame->pendingClips.GetCount(), 1u);
    lock->End();
    EXPECT_TRUE(testsupport::WaitFor([&] { return frame->pendingClips.IsEmpty(); }));
    EXPECT_EQ(Titles(Rows()).back(), "stored by a retry");
    EXPECT_EQ(TreeTitles().back(), "stored by a retry");

    // Any other failure loses the clip, reported, as it always did.
    HistoryData()->GetDatabase()->ExecuteUpdate(
        "CREATE TRIGGER refuse BEFORE INSERT ON log BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    {
        testsupport::LogRecorder log;
        SetClipboardText("refused by the database");
        frame->OnClipboardChange();
        EXPECT_EQ(log.Errors(), std::vector<wxString>{"Can't insert clip into database.\n Error "
                                                      "(19): refused"});
    }
    EXPECT_TRUE(frame->pendingClips.IsEmpty());
    EXPECT_FALSE(frame->pendingClipsTimer.IsRunning());
}

TEST_F(HistoryTabTest, ClipsWaitingForTheLockAreBoundedOldestDroppedFirst)
{
    CHFrame* frame = Start();
    LockHolder lock(DatabaseFile(), sandbox.File("locked"));
    ASSERT_TRUE(lock.Held());
    // As many waiting clips as the bound lets wait.
    for (size_t i = 1; i <= PendingClips::maxCount; ++i) {
        PendingClips::Clip clip;
        clip.record.title = wxString("waiting " + std::to_string(i));
        clip.record.data = MakeClipBlob(clip.record);
        clip.record.created = wxDateTime::Now();
        clip.checkDuplicates = false; // each clip has the same (empty) formats
        ASSERT_EQ(frame->pendingClips.Add(std::move(clip)), 0u);
    }

    testsupport::LogRecorder log;
    SetClipboardText("the newest");
    frame->OnClipboardChange();
    EXPECT_EQ(frame->pendingClips.GetCount(), PendingClips::maxCount);
    EXPECT_EQ(log.Errors(),
              std::vector<wxString>{"The clip history has been locked by another program for too "
                                    "long: 1 clip waiting for it, the oldest, was dropped."});

    lock.End();
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->pendingClips.IsEmpty(); }));
    std::vector<wxString> expected;
    for (size_t i = 2; i <= PendingClips::maxCount; ++i)
        expected.push_back(wxString("waiting " + std::to_string(i)));
    expected.push_back("the newest");
    EXPECT_EQ(Titles(Rows()), expected);
    EXPECT_EQ(TreeTitles(), expected) << "the tree shows the newest 100 of them";
}

// A history that cannot be written (here its folder: the engine cannot make
// its journal there) keeps the clips copied meanwhile and says so once, with
// the folder and the reason, not in a box for each clip; the retry stores
// them in the order they were copied, without duplicates, once the folder can
// be written. Trouble that comes back after a clip was stored is said again.
TEST_F(HistoryTabTest, ClipsCopiedWhileTheHistoryCannotBeWrittenAreSaidOnceAndStoredOnceItCan)
{
    const fs::path folder = sandbox.Path() / "history";
    Config().Write("/Options/DBPath", wxString::FromUTF8((folder / "kestri.db").string()));
    CHFrame* frame = Start();
    SetClipboardText("before");
    frame->OnClipboardChange();
    ASSERT_EQ(Rows().size(), 1u);
    const wxString said = "The clip history can't be written in the folder " +
                          wxString::FromUTF8(folder.string()) + ": " +
                          wxString::FromUTF8(std::strerror(EACCES)) +
                          ".\nNew clips are kept in memory and stored as soon as the folder can "
                          "be written again.";

    std::vector<wxString> expected = {"before"};
    for (const char* episode : {"first", "second"}) {
        SCOPED_TRACE(episode);
        const wxString one = wxString(episode) + " one";
        const wxString two = wxString(episode) + " two";
        const int quickCopyBefore = frame->quickCopyId;
        testsupport::LogRecorder log;
        {
            testsupport::UnwritableFolder readOnly(folder);
            for (const wxString& text : {one, two, one}) {
                SetClipboardText(text.utf8_string());
                frame->OnClipboardChange();
            }
            EXPECT_EQ(frame->pendingClips.GetCount(), 3u);
            EXPECT_TRUE(frame->pendingClipsTimer.IsRunning());
            // A retry while it still cannot be written says nothing more.
            EXPECT_FALSE(frame->StorePendingClips(GetTickCount(), true));
            EXPECT_EQ(frame->pendingClips.GetCount(), 3u);
        }
        EXPECT_EQ(log.Errors(), std::vector<wxString>{said});
        EXPECT_EQ(TreeTitles(), expected);
        EXPECT_EQ(frame->quickCopyId, quickCopyBefore);

        // The retry stores them without a further copy.
        ASSERT_TRUE(testsupport::WaitFor([&] { return frame->pendingClips.IsEmpty(); }));
        expected.push_back(one);
        expected.push_back(two);
        EXPECT_EQ(Titles(Rows()), expected);
        EXPECT_EQ(TreeTitles(), expected);
        EXPECT_EQ(frame->quickCopyId, Rows().back().id);
        EXPECT_FALSE(frame->pendingClipsTimer.IsRunning());
        EXPECT_EQ(log.Errors().size(), 1u);
    }
}

TEST_F(HistoryTabTest, AtTheEndWaitingClipsAreStoredWhenTheLockGoesInTimeElseReportedLost)
{
    // The other program lets go a moment after the end has begun. It is a
    // process of its own, which a loaded machine may leave waiting for a
    // processor longer than the end's second: the end is given the common
    // bound instead, and the test waits for the other program, not for the
    // clock.
    {
        CHFrame* frame = Start();
        LockHolder lock(DatabaseFile(), sandbox.File("locked-1"), 300);
        ASSERT_TRUE(lock.Held());
        SetClipboardText("copied just before the end");
        frame->OnClipboardChange();
        ASSERT_EQ(frame->pendingClips.GetCount(), 1u);
        frame->closingWaitMs =
            static_cast<int>(std::chrono::milliseconds(testsupport::defaultWait).count());
        lock.Release();
        Close();
        lock.End();
    }
    EXPECT_EQ(StoredTitles(), std::vector<wxString>{"copied just before the end"});

    // It holds on, whatever the load: the end waits its own bounded time,
    // then reports the loss.
    {
        CHFrame* frame = Start();
        LockHolder lock(DatabaseFile(), sandbox.File("locked-2"));
        ASSERT_TRUE(lock.Held());
        SetClipboardText("lost at the end");
        frame->OnClipboardChange();
        ASSERT_EQ(frame->pendingClips.GetCount(), 1u);
        testsupport::LogRecorder log;
        Close();
        EXPECT_EQ(log.Errors(), std::vector<wxString>{"1 clip could not be stored: the clip "
                                                      "history stayed locked by another program."});
        lock.End();
    }
    EXPECT_EQ(StoredTitles(), std::vector<wxString>{"copied just before the end"});
}

// With the big-text filter off, a text whose owner sends it slower than a
// capture may read (here 4 MiB in chunks a quarter of a second apart, some
// 16 s) is given up at the read's time limit, which holds the window no
// longer than that: alone, the clip is not stored; after a small text, the
// clip is stored with that text only. Which clip (its program and window
// title), what became of it and why is said once, in a box of that message
// alone, and the formats offered are logged on standard error: the same
// offer looked at again says nothing more, as it is not read again, and the
// program's next offer of such a clip is only counted there. The next copy
// is stored as ever.
TEST_F(HistoryTabTest, AClipTooBigToReadInTimeIsSaidOnceWithWhatIsKnownOfIt)
{
    Config().Write("/Options/FilterOutBigTextClips", 0L);
    const std::string file = sandbox.File("big.txt");
    cliptest::WriteFile(file, std::string(4 << 20, 'b'));
    const struct
    {
        const char* what;
        std::vector<std::string> targets;
        const char* said;
        const char* offered;
        std::vector<wxString> stored;
        bool offeredAgain;
    } cases[] = {
        {"a big text alone",
         {"UTF8_STRING=@" + file},
         "A clip copied in clip-owner (\"Big Document\") is not stored: it holds a text that took "
         "longer than 5 seconds.",
         "Formats offered: CF_UNICODETEXT.",
         {},
         true},
        {"a big page after a small text",
         {"UTF8_STRING=small text", "text/html=@" + file},
         "A clip copied in clip-owner (\"Big Document\") is stored in part, without a formatted "
         "text (HTML) that took longer than 5 seconds.",
         "Formats offered: CF_UNICODETEXT, HTML Format.",
         {"small text"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(DatabaseFile());
        CHFrame* frame = Start();
        std::vector<std::string> arguments = {"--mode",  "slow",  "--delay-ms", "250",
                                              "--chunk", "65536", "--title",    "Big Document"};
        arguments.insert(arguments.end(), c.targets.begin(), c.targets.end());
        cliptest::ClipOwner owner(arguments);
        ASSERT_TRUE(owner.Ready());

        testsupport::LogRecorder log;
        testing::internal::CaptureStderr();
        frame->OnClipboardChange();
        std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.Errors(), std::vector<wxString>{c.said}) << log.Text();
        EXPECT_EQ(Shown(log), 1u) << log.Text();
        EXPECT_NE(logged.find(std::string("Kestrilog: ") + c.said + " " + c.offered),
                  std::string::npos)
            << logged;
        EXPECT_EQ(Titles(Rows()), c.stored);

        frame->OnClipboardChange();
        EXPECT_EQ(Shown(log), 1u) << log.Text();

        if (c.offeredAgain) {
            cliptest::ClipOwner again(arguments);
            ASSERT_TRUE(again.Ready());
            testing::internal::CaptureStderr();
            frame->OnClipboardChange();
            logged = testing::internal::GetCapturedStderr();
            EXPECT_EQ(Shown(log), 1u) << log.Text();
            EXPECT_NE(logged.find(std::string("Kestrilog: ") + c.said +
                                  " (1 more time since it was shown.)"),
                      std::string::npos)
                << logged;
        }

        SetClipboardText("next");
        frame->OnClipboardChange();
        std::vector<wxString> stored = c.stored;
        stored.push_back("next");
        EXPECT_EQ(Titles(Rows()), stored);
        EXPECT_EQ(log.Errors().size(), 1u) << log.Text();
        Close();
    }
}

// What the box says of a clip given up while read: what became of it and
// what was left out, as the user knows it (no internal names of formats), in
// one short message. A program that keeps offering such a clip raises it
// once per limit for a while; the later offers are only counted in the log,
// on standard error.
TEST_F(HistoryTabTest, AClipGivenUpIsSaidInTheUsersWordsOncePerProgramAndLimit)
{
    CHFrame* frame = Start();
    using Limit = platform::ClipboardContents::GivenUp::Limit;
    const auto giveUp = [frame](const wxString& program, int format, Limit limit, bool stored) {
        MCContentData clip;
        clip.appname = program;
        clip.apptitle = "Big Document";
        std::vector<int> offered = {format};
        if (stored) {
            clip.AddFormat(MakeTextContent("small text")->formats.front());
            offered.insert(offered.begin(), CF_UNICODETEXT);
        }
        frame->SayClipGivenUp(clip, {limit, format}, offered);
    };
    const struct
    {
        int format;
        Limit limit;
        bool stored;
        const char* said;
    } cases[] = {
        {CF_UNICODETEXT, Limit::Bytes, false,
         "is not stored: it holds a text of more than 256 MiB."},
        {CF_UNICODETEXT, Limit::Time, false,
         "is not stored: it holds a text that took longer than 5 seconds."},
        {GetFormatIdByName("HTML Format"), Limit::Time, true,
         "is stored in part, without a formatted text (HTML) that took longer than 5 seconds."},
        {GetFormatIdByName("Rich Text Format"), Limit::Bytes, true,
         "is stored in part, without a formatted text (RTF) of more than 256 MiB."},
        {CF_DIB, Limit::Bytes, true, "is stored in part, without a picture of more than 256 MiB."},
        {CF_HDROP, Limit::Time, false,
         "is not stored: it holds a list of files that took longer than 5 seconds."},
        {0, Limit::Time, false,
         "is not stored: it holds a list of formats that took longer than 5 seconds."},
        {GetFormatIdByName("application/x-stream"), Limit::Bytes, false,
         "is not stored: it holds \"application/x-stream\" data of more than 256 MiB."},
    };
    int program = 0;
    for (const auto& c : cases) {
        const wxString name = wxString::Format("program-%d", ++program);
        SCOPED_TRACE(c.said);
        testsupport::LogRecorder log;
        giveUp(name, c.format, c.limit, c.stored);
        EXPECT_EQ(log.Errors(),
                  std::vector<wxString>{"A clip copied in " + name + " (\"Big Document\") " +
                                        wxString::FromUTF8(c.said)});
        EXPECT_EQ(Shown(log), 1u) << log.Text();
    }

    // Six offers of one program: one box, nothing more in the program's
    // windows; each later one is counted in the log. Another limit of that
    // program, or another program, is said again.
    testsupport::LogRecorder log;
    testing::internal::CaptureStderr();
    for (int offer = 1; offer <= 6; ++offer)
        giveUp("keeps-offering", CF_UNICODETEXT, Limit::Time, false);
    const std::string logged = testing::internal::GetCapturedStderr();
    const wxString said = "A clip copied in keeps-offering (\"Big Document\") is not stored: it "
                          "holds a text that took longer than 5 seconds.";
    EXPECT_EQ(log.Errors(), std::vector<wxString>{said});
    EXPECT_EQ(Shown(log), 1u) << log.Text();
    EXPECT_NE(
        logged.find("Kestrilog: " + said.utf8_string() + " (5 more times since it was shown.)"),
        std::string::npos)
        << logged;
    giveUp("keeps-offering", CF_UNICODETEXT, Limit::Bytes, false);
    giveUp("another", CF_UNICODETEXT, Limit::Time, false);
    EXPECT_EQ(log.Errors().size(), 3u) << log.Text();

    // Once the while is over, the box comes again.
    frame->givenUpQuietMs = 0;
    giveUp("keeps-offering", CF_UNICODETEXT, Limit::Time, false);
    EXPECT_EQ(log.Errors().size(), 4u) << log.Text();
    EXPECT_EQ(log.Errors().back(), said);
}

// A history damaged as a failing disk damages files: 16 KB of random bytes
// over the middle of a history that the program's own store wrote, or over
// the page where the next clip goes. That it is damaged is said once, with
// the file, as soon as the engine finds it (reading the clips, storing one);
// the file is left in place; and a clip copied meanwhile is stored, or waits
// and is said lost when the history closes, never lost without a word.
TEST_F(HistoryTabTest, DamageIsSaidOnceAndNoClipCopiedMeanwhileIsLostWithoutAWord)
{
    enum class Where
    {
        Middle,
        NextClipsPage,
    };
    const struct
    {
        const char* what;
        Where where;
    } cases[] = {
        {"16 KB in the middle", Where::Middle},
        {"the page of the newest clips", Where::NextClipsPage},
    };
    constexpr int stored = 3000;
    const wxString file = wxString::FromUTF8(DatabaseFile());
    const wxString said = "The clip history " + file + " is damaged (";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(DatabaseFile());
        const unsigned logRoot = testsupport::WriteNumberedClips(file, stored);
        ASSERT_NE(logRoot, 0u);
        const std::string whole = testsupport::ReadFile(DatabaseFile());
        const size_t pageSize = testsupport::DatabasePageSize(whole);
        size_t offset = whole.size() / 2 / pageSize * pageSize;
        if (c.where == Where::NextClipsPage) {
            const unsigned page = testsupport::LastLeafPage(whole, logRoot);
            ASSERT_GT(page, 1u);
            offset = (page - 1) * pageSize;
        }
        testsupport::DamageFile(DatabaseFile(), offset, std::min<size_t>(16384, pageSize));
        // What SQLite's own check finds.
        const auto verdict = [&] {
            SqlDatabase check;
            check.Open(file);
            try {
                SqlResultSet result = check.ExecuteQuery("PRAGMA quick_check;");
                return result.NextRow() ? result.GetAsString(0) : wxString();
            } catch (const SqlException& e) {
                return e.GetMessage();
            }
        };
        ASSERT_NE(verdict(), "ok") << "the fixture is damaged indeed";

        testsupport::LogRecorder log;
        const auto damageSaid = [&] {
            const std::vector<wxString> errors = log.Errors();
            return std::count_if(errors.begin(), errors.end(),
                                 [&](const wxString& error) { return error.StartsWith(said); });
        };
        CHFrame* frame = Start();
        ASSERT_TRUE(frame->IsDatabaseOpen());
        // Said from the event loop, after what the failure that found it
        // said: the box of messages shows the last one as its main text.
        const auto saidAfterTheFailure = [&] {
            ASSERT_TRUE(testsupport::WaitFor([&] { return damageSaid() > 0; })) << log.Text();
            EXPECT_TRUE(log.Errors().back().StartsWith(said)) << log.Text();
        };
        if (c.where == Where::NextClipsPage) {
            // The list shows the newest clips as the history opens, and
            // pointing at one shows its tooltip.
            saidAfterTheFailure();
            EXPECT_EQ(frame->pDataProvider->GetToolTipForItem(stored, ClipTooltipLayout{}), "");
        }
        // The user goes through the history: every clip is read as its
        // tooltip or a paste reads it, and a search goes through the list.
        for (int id = 1; id <= stored; ++id)
            frame->pDataProvider->GetMCContentDataFromDB(id, true);
        frame->pSearchText->SetValue("held by no clip");
        wxCommandEvent enter(wxEVT_TEXT_ENTER, CHFrame::ID_SEARCH_TEXT);
        enter.SetEventObject(frame->pSearchText);
        frame->ProcessWindowEvent(enter);
        ASSERT_TRUE(testsupport::WaitFor([&] { return TreeTitles().empty(); }));
        if (c.where == Where::Middle)
            saidAfterTheFailure();
        EXPECT_EQ(damageSaid(), 1) << log.Text();

        // Clips copied now: stored, or waiting.
        const std::vector<wxString> copied = {"after the damage", "and another"};
        for (const wxString& text : copied) {
            SetClipboardText(text.utf8_string());
            frame->OnClipboardChange();
        }
        std::vector<wxString> storedNow;
        {
            SqlResultSet rows = frame->pDataProvider->GetDatabase()->ExecuteQuery(
                wxString::Format("SELECT title FROM log WHERE id > %d ORDER BY id;", stored));
            while (rows.NextRow())
                storedNow.push_back(rows.GetAsString(0));
        }
        const size_t waiting = frame->pendingClips.GetCount();
        EXPECT_EQ(storedNow.size() + waiting, copied.size()) << log.Text();
        wxTheApp->ProcessPendingEvents();
        if (c.where == Where::NextClipsPage) {
            EXPECT_EQ(waiting, copied.size()) << "the insert meets the damage";
        }
        EXPECT_EQ(damageSaid(), 1) << log.Text();

        log.Clear();
        Close();
        std::vector<wxString> lost;
        if (waiting > 0)
            lost.push_back(wxString::Format(
                "%zu clips could not be stored: the clip history is damaged.", waiting));
        EXPECT_EQ(log.Errors(), lost) << log.Text();
        // Left where it was, as it was: nothing repairs or replaces it.
        EXPECT_NE(verdict(), "ok");
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Every clip listed a slice at a time

namespace {

class HistoryFillTest : public HistoryTabTest
{
protected:
    // The ids the tree lists, top down.
    std::vector<int> TreeIds()
    {
        std::vector<int> ids;
        wxTreeItemIdValue cookie;
        const wxTreeItemId root = HistoryList()->GetRootItem();
        if (!root.IsOk())
            return ids;
        for (wxTreeItemId item = HistoryList()->GetFirstChild(root, cookie); item.IsOk();
             item = HistoryList()->GetNextChild(root, cookie))
            ids.push_back(HistoryList()->GetMyItemId(item));
        return ids;
    }

    // The clips matching `where`, read on a connection of its own, in the
    // order the tree lists them.
    std::vector<int> ExpectedIds(const char* where, bool newestAtTop)
    {
        SqlDatabase db;
        db.Open(wxString::FromUTF8(DatabaseFile()));
        std::vector<int> ids;
        SqlResultSet result =
            db.ExecuteQuery(wxString("SELECT id FROM log WHERE ") + where + " ORDER BY id DESC;");
        while (result.NextRow())
            ids.push_back(result.GetInt(0));
        if (!newestAtTop)
            std::reverse(ids.begin(), ids.end());
        return ids;
    }

    // Forty clips, every third starred, six deleted so that the ids have gaps.
    void PrepareForty()
    {
        std::vector<historytest::FixtureClip> clips;
        for (int i = 1; i <= 40; ++i)
            clips.push_back(Clip(wxString::Format("c%d", i).c_str(), i % 3 == 0 ? 1 : 0));
        PrepareDatabase(clips);
        SqlDatabase db;
        db.Open(wxString::FromUTF8(DatabaseFile()));
        db.ExecuteUpdate("DELETE FROM log WHERE id BETWEEN 5 AND 9 OR id = 20;");
    }

    // Starts listing every clip in slices of `sliceIds` ids, and holds the
    // listing after its first slice (the event loop has not come round).
    void StartSlicedFill(int command, wxInt64 sliceIds)
    {
        tab->treeFiller = TreeFiller(sliceIds, 0);
        Command(command);
        tab->fillTimer.Stop();
    }

    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        tab->ProcessWindowEvent(command);
    }

    bool FillDone()
    {
        return testsupport::WaitFor([this] { return !tab->treeFiller.IsRunning(); });
    }
};

} // namespace

TEST_F(HistoryFillTest, EveryClipListedInSlicesIsTheListOfOneStep)
{
    PrepareForty();
    struct View
    {
        int command;
        const char* where;
    };
    const View views[] = {
        {CHFrame::ID_VIEW_ALL, "1"},
        {CHFrame::ID_VIEW_STARRED, "starred = 1"},
        {CHFrame::ID_VIEW_UNSTARRED, "starred = 0"},
    };
    for (bool newestAtTop : {false, true}) {
        SCOPED_TRACE(newestAtTop ? "newest at the top" : "newest at the bottom");
        Config().Write("/Options/NewestClipsAtTheTop", newestAtTop);
        Start();
        ASSERT_TRUE(tab->IsDatabaseOpen());
        Command(CHFrame::ID_SHOW_ALL);
        for (const View& view : views) {
            SCOPED_TRACE(view.where);
            // A short history is listed in one step, as before.
            tab->treeFiller = TreeFiller();
            Command(view.command);
            EXPECT_FALSE(tab->treeFiller.IsRunning());
            const std::vector<int> oneStep = TreeIds();
            EXPECT_EQ(oneStep, ExpectedIds(view.where, newestAtTop));

            for (wxInt64 sliceIds : {1, 3, 7}) {
                SCOPED_TRACE(sliceIds);
                tab->treeFiller = TreeFiller(sliceIds, 0);
                Command(view.command);
                EXPECT_TRUE(tab->treeFiller.IsRunning());
                ASSERT_TRUE(FillDone());
                EXPECT_EQ(TreeIds(), oneStep);
                // Only the newest clip is selected, as after one step.
                const wxTreeItemId newest = HistoryList()->GetNewestItem();
                ASSERT_TRUE(newest.IsOk());
                EXPECT_EQ(HistoryList()->GetFocusedItem(), newest);
                wxArrayTreeItemIds selection;
                EXPECT_EQ(HistoryList()->GetSelections(selection), 1u);
            }
        }
        Close();
    }
}

TEST_F(HistoryFillTest, AFillGivesWayToAViewACountACaptureOrAnotherOpening)
{
    PrepareForty();
    for (bool newestAtTop : {false, true}) {
        SCOPED_TRACE(newestAtTop ? "newest at the top" : "newest at the bottom");
        Config().Write("/Options/NewestClipsAtTheTop", newestAtTop);
        Config().Write("/Options/countLastClipsToShowLess", 5L);
        // As at the first opening: the selection follows a new clip only
        // when it is on the newest.
        Config().Write("/Options/AlwaysMoveFocusToNewCatchedClip", false);
        Start();
        ASSERT_TRUE(tab->IsDatabaseOpen());

        // Another view in the middle: its own list, nothing of the other.
        StartSlicedFill(CHFrame::ID_SHOW_ALL, 4);
        ASSERT_TRUE(tab->treeFiller.IsRunning());
        Command(CHFrame::ID_VIEW_STARRED);
        ASSERT_TRUE(FillDone());
        EXPECT_EQ(TreeIds(), ExpectedIds("starred = 1", newestAtTop));

        // A display count in the middle: the newest five at once.
        StartSlicedFill(CHFrame::ID_VIEW_ALL, 4);
        ASSERT_TRUE(tab->treeFiller.IsRunning());
        Command(CHFrame::ID_SHOW_LESS);
        EXPECT_FALSE(tab->treeFiller.IsRunning());
        std::vector<int> newestFive = ExpectedIds("1", true);
        newestFive.resize(5);
        if (!newestAtTop)
            std::reverse(newestFive.begin(), newestFive.end());
        EXPECT_EQ(TreeIds(), newestFive);

        // A capture in the middle: listed once, at the newest end, and
        // selected there as the option asks, though the user chose another
        // clip meanwhile.
        StartSlicedFill(CHFrame::ID_SHOW_ALL, 4);
        tab->ContinueFilling();
        tab->fillTimer.Stop();
        ASSERT_TRUE(tab->treeFiller.IsRunning());
        HistoryList()->SelectAndShowItem(HistoryList()->GetOldestItem(), true);
        SetOption("/Options/AlwaysMoveFocusToNewCatchedClip", true);
        SetClipboardText(newestAtTop ? "captured at the top" : "captured at the bottom");
        tab->OnClipboardChange();
        tab->ContinueFilling();
        ASSERT_TRUE(FillDone());
        const std::vector<int> all = ExpectedIds("1", newestAtTop);
        EXPECT_EQ(TreeIds(), all);
        EXPECT_EQ(HistoryList()->GetMyItemId(HistoryList()->GetNewestItem()), Rows().back().id);
        EXPECT_EQ(HistoryList()->GetFocusedItem(), HistoryList()->GetNewestItem());

        // The database opened again in the middle: the new opening's list,
        // and the listing of the closed one never reads again.
        StartSlicedFill(CHFrame::ID_VIEW_ALL, 4);
        ASSERT_TRUE(tab->treeFiller.IsRunning());
        tab->LoadDatabase(wxString());
        ASSERT_TRUE(tab->IsDatabaseOpen());
        ASSERT_TRUE(FillDone());
        EXPECT_EQ(TreeIds(), all);
        Close();
        SqlDatabase db;
        db.Open(wxString::FromUTF8(DatabaseFile()));
        db.ExecuteUpdate("DELETE FROM log WHERE id > 40;");
    }
}

TEST_F(HistoryFillTest, CommandsOnTheWholeListWaitForItsEnd)
{
    PrepareForty();
    Start();
    ASSERT_TRUE(tab->IsDatabaseOpen());
    const std::vector<int> all = ExpectedIds("1", false);

    // Select all: every clip of the list, also those still to come.
    StartSlicedFill(CHFrame::ID_SHOW_ALL, 2);
    ASSERT_TRUE(tab->treeFiller.IsRunning());
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'A';
    key.m_controlDown = true;
    key.SetEventObject(HistoryList());
    HistoryList()->GetEventHandler()->ProcessEvent(key);
    EXPECT_FALSE(tab->treeFiller.IsRunning());
    EXPECT_EQ(TreeIds(), all);
    wxArrayTreeItemIds selection;
    EXPECT_EQ(HistoryList()->GetSelections(selection), all.size());

    // The statistics count the whole list.
    StartSlicedFill(CHFrame::ID_VIEW_ALL, 2);
    ASSERT_TRUE(tab->treeFiller.IsRunning());
    const wxString statistics = tab->GetStatisticsText();
    EXPECT_FALSE(tab->treeFiller.IsRunning());
    EXPECT_NE(statistics.Find(wxString::Format("In the list -  %zu\n", all.size())), wxNOT_FOUND)
        << statistics;
}
