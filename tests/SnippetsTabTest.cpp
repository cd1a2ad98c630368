// The snippets tab and its items in the real main window, driven as a user
// drives them: the password panels of both tabs opening locked databases,
// folders, text snippets and clip snippets made and changed in their dialogs
// (typed into with xdotool, saved with a click), stored, written to the file
// by the save timer, copied to the clipboard for other programs, and pasted
// into the program in front.
#include "ClipDatabaseSupport.h"
#include "ClipboardTestHelpers.h"
#include "FixtureProcess.h"
#include "LogRecorder.h"
#include "MainFrameFixture.h"
#include "ReceiverWindow.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include "App/HistoryTab/CHFrame.h"
#include "App/SnippetsTab/SNFrame.h"
#include "Base/ClipboardFormats.h"
#include "Base/Dib.h"
#include "Core/ClipType.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/SNDataProvider.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/PasswordFrame.h"
#include "GUI/SNTreeCtrl.h"
#include "GUI/Snippets/SNEditClip.h"
#include "GUI/Snippets/SNEditText.h"
#include "GUI/Snippets/SNNewItem.h"
#include "Platform/Activation.h"
#include "Platform/ClipboardReader.h"
#include "Platform/TrackingTooltip.h"
#include "Platform/Windows.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace cliptest;
using namespace snippetstest;
using namespace std::chrono_literals;
using fixtures::StartsWith;
namespace fs = std::filesystem;

namespace {

// The xdotool commands of the Driver step that runs now, or null: they run
// after the step, off the event loop.
std::vector<std::string>* stepCommands = nullptr;

// Runs steps one after the other on a timer, also while the code under test
// runs a modal dialog; a step returns true once it is done. What a step does
// on the desktop (Xdotool, Type, ClickOn) runs after it on a thread of its
// own while the dialog's loop goes on, and the next step waits for its end.
// A step that waits for its dialog to have the keyboard waits for the
// program, which brings each of its dialogs to the front itself.
class Driver
{
public:
    explicit Driver(std::vector<std::function<bool()>> steps) : steps(std::move(steps))
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        timer.Start(50);
    }
    // The last commands run to their end.
    ~Driver() { timer.Stop(); }
    bool Finished() const { return next == steps.size(); }

private:
    void Tick()
    {
        if (busy || Finished() || (commands && !commands->Done()))
            return;
        if (std::chrono::steady_clock::now() > deadline) {
            GiveUp();
            return;
        }
        busy = true;
        std::vector<std::string> desktop;
        stepCommands = &desktop;
        if (steps[next]())
            ++next;
        stepCommands = nullptr;
        if (!desktop.empty()) {
            std::string script;
            for (const std::string& command : desktop)
                script += command + "; ";
            commands.reset();
            commands = std::make_unique<testsupport::BackgroundCommand>(script);
        }
        busy = false;
    }

    // A step that never comes true fails the test instead of leaving its
    // dialog up for ever.
    void GiveUp()
    {
        timer.Stop();
        ADD_FAILURE() << "step " << next + 1 << " of " << steps.size() << " never came true";
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        }
    }

    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    bool busy = false;
    std::unique_ptr<testsupport::BackgroundCommand> commands;
    wxTimer timer;
    const std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + testsupport::defaultWait;
};

// The shown top-level window of that class that has the keyboard, or null.
template <typename T>
T* ActiveDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<T*>(window);
        if (dialog && dialog->IsShown() && dialog->IsActive())
            return dialog;
    }
    return nullptr;
}

// Runs now, or after the Driver step that runs now.
void Xdotool(const std::string& arguments)
{
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    if (stepCommands)
        stepCommands->push_back(command);
    else
        testsupport::RunCommand(command);
}

// A click in the middle of the control, as a user makes it.
void ClickOn(wxWindow* control)
{
    const wxRect rect = control->GetScreenRect();
    Xdotool("mousemove --sync " + std::to_string(rect.x + rect.width / 2) + " " +
            std::to_string(rect.y + rect.height / 2) + " click 1");
}

void Type(const std::string& text)
{
    Xdotool("type --delay 20 '" + text + "'");
}

class SnippetsTabTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        wxImage::AddHandler(new wxPNGHandler);
        Config().Write("/Options/SnippetsPath", wxString::FromUTF8(snippetsFile));
    }

    // Starts the main window with the snippets tab in front, active.
    SNFrame* StartOnSnippets()
    {
        MainFrame* frame = Start();
        Notebook()->SetSelection(1);
        Xdotool("search --onlyvisible --name '^Kestrilog' windowactivate --sync");
        EXPECT_TRUE(testsupport::WaitFor([frame] { return frame->IsActive(); }));
        return SnippetsTab();
    }

    // A text snippet stored first at the top level of the tab's database, or
    // null when it cannot be stored.
    static SNDataBasePtr SaveTopText(const wxString& name, const wxString& data)
    {
        SNDataBasePtr text = CreateSNData(SNFrame::SNT_TEXT);
        text->name = name;
        text->data = data;
        text->pid = 0;
        text->pos = 1;
        return SnippetsData()->SaveSnippetData(text) ? text : nullptr;
    }

    // Starts the main window on the tab it chooses, active.
    MainFrame* StartActive()
    {
        MainFrame* frame = Start();
        Xdotool("search --onlyvisible --name '^Kestrilog' windowactivate --sync");
        EXPECT_TRUE(testsupport::WaitFor([frame] { return frame->IsActive(); }));
        return frame;
    }

    // Encrypts the history and the snippets file, each with its key; the
    // snippets file holds one snippet, "locked one".
    void LockBothFiles(const char* historyKey, const char* snippetsKey)
    {
        {
            MyDataProvider history;
            ASSERT_TRUE(history.Open(wxString::FromUTF8(historyFile), historyKey));
        }
        MakeFile(
            snippetsFile, snippetsKey,
            {createCommon, "INSERT INTO common (pid, pos, name) VALUES (0, 1, 'locked one');"});
    }

    // Types `key` into `panel` once it has the keyboard, as the user does, and
    // waits until it has opened both files.
    static void UnlockBothFrom(PasswordFrame* panel, const char* key)
    {
        auto* field = dynamic_cast<wxTextCtrl*>(panel->FindWindow(PasswordFrame::ID_PASSWORD_TEXT));
        ASSERT_TRUE(field);
        ASSERT_TRUE(testsupport::WaitFor([field] { return wxWindow::FindFocus() == field; }));
        Type(key);
        Xdotool("key Return");
        ASSERT_TRUE(testsupport::WaitFor(
            [] { return HistoryTab()->IsDatabaseOpen() && SnippetsTab()->IsDatabaseOpen(); }));
    }

    // The history list has the keyboard, in the window in front.
    static void FocusHistoryList()
    {
        HistoryList()->SetFocus();
        ASSERT_TRUE(testsupport::WaitFor(
            [] { return wxWindow::FindFocus() == HistoryList() && InFront(mainFrame); }));
    }

    // The text of the first top-level item of the snippets tree; empty
    // without one.
    static wxString FirstSnippetText()
    {
        SNTreeCtrl* tree = SnippetsTree();
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
        return first.IsOk() ? tree->GetItemText(first) : wxString();
    }

    std::string historyFile = sandbox.File("kestri.db");
    std::string snippetsFile = sandbox.File("notes.sdb");
};

} // namespace

TEST_F(SnippetsTabTest, ThePasswordPanelsOpenALockedHistoryAndALockedSnippetsFile)
{
    LockBothFiles("history key", "snippets key");
    const std::string historyBytes = testsupport::ReadFile(historyFile);
    const std::string snippetsBytes = testsupport::ReadFile(snippetsFile);
    StartActive();

    const struct
    {
        const char* name;
        size_t page;
        MyTabFrameBase* tab;
        PasswordFrame* panel;
        wxWindow* tree;
        const std::string& file;
        const std::string& bytes;
        const char* key;
    } tabs[] = {
        {"history", 0, HistoryTab(), HistoryTab()->pPasswordPanel, HistoryList(), historyFile,
         historyBytes, "history key"},
        {"snippets", 1, SnippetsTab(), SnippetsTab()->pPasswordPanel, SnippetsTree(), snippetsFile,
         snippetsBytes, "snippets key"},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        Notebook()->SetSelection(t.page);
        EXPECT_FALSE(t.tab->IsDatabaseOpen());
        EXPECT_TRUE(t.panel->IsShown());
        EXPECT_FALSE(t.tree->IsShown());
        auto* field =
            dynamic_cast<wxTextCtrl*>(t.panel->FindWindow(PasswordFrame::ID_PASSWORD_TEXT));
        ASSERT_TRUE(field);
        ASSERT_TRUE(testsupport::WaitFor([field] { return wxWindow::FindFocus() == field; }));

        // A wrong password: "Incorrect password!" is shown and answered, the
        // file stays as it was, and the typed text is selected for the next try.
        testsupport::BoxAnswerer answerer({wxTheApp->GetAppName().utf8_string()});
        Type("wrong");
        Xdotool("key Return");
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return answerer.Answered().size() == 1 && field->HasFocus(); }));
        EXPECT_FALSE(t.tab->IsDatabaseOpen());
        EXPECT_EQ(field->GetStringSelection(), "wrong");
        EXPECT_EQ(testsupport::ReadFile(t.file), t.bytes);

        // The right one replaces the selected text and opens the database.
        Type(t.key);
        Xdotool("key Return");
        ASSERT_TRUE(testsupport::WaitFor([&] { return t.tab->IsDatabaseOpen(); }));
        EXPECT_TRUE(t.tab->IsDatabaseEncrypted());
        EXPECT_TRUE(t.tree->IsShown());
        EXPECT_FALSE(t.panel->IsShown());
        EXPECT_TRUE(field->GetValue().empty());
    }
    EXPECT_EQ(FirstSnippetText(), "locked one");
}

TEST_F(SnippetsTabTest, OnePasswordGivenToEitherTabOpensBothAlsoAfterLockingAll)
{
    // Both files under one password; a count of deletions that the history
    // keeps in the settings until its next compaction.
    LockBothFiles("one key", "one key");
    Config().Write("/Options/CountDeletedItems", 321L);
    MainFrame* frame = StartActive();
    auto* history = HistoryTab();
    SNFrame* snippets = SnippetsTab();
    // A locked history has no view to name.
    EXPECT_EQ(frame->GetTitle(), "Kestrilog");

    const struct
    {
        const char* name;
        size_t page;
        PasswordFrame* panel;
        const char* openTitle;
    } unlocks[] = {
        {"from the history", 0, history->pPasswordPanel, "Kestrilog (All clips)"},
        {"from the snippets", 1, snippets->pPasswordPanel, "Kestrilog (Snippets)"},
    };
    for (const auto& unlock : unlocks) {
        SCOPED_TRACE(unlock.name);
        Notebook()->SetSelection(unlock.page);
        ASSERT_FALSE(history->IsDatabaseOpen());
        ASSERT_FALSE(snippets->IsDatabaseOpen());

        // The password typed into one tab's panel opens the other tab too,
        // with its tree and without a panel, and the tab stays in front.
        ASSERT_NO_FATAL_FAILURE(UnlockBothFrom(unlock.panel, "one key"));
        EXPECT_TRUE(HistoryList()->IsShown());
        EXPECT_FALSE(history->pPasswordPanel->IsShown());
        EXPECT_TRUE(SnippetsTree()->IsShown());
        EXPECT_FALSE(snippets->pPasswordPanel->IsShown());
        EXPECT_EQ(Notebook()->GetSelection(), static_cast<int>(unlock.page));
        EXPECT_EQ(frame->GetTitle(), unlock.openTitle);
        EXPECT_EQ(FirstSnippetText(), "locked one");
        // Trying the password opened the file once more on its own: the
        // count that the opening reads is still the one stored.
        EXPECT_EQ(HistoryData()->deletedCount, 321u);

        // "Lock all databases" locks both again.
        wxCommandEvent lockAll(wxEVT_MENU, MainFrame::ID_LOCK_ALL_DATABASES);
        frame->ProcessWindowEvent(lockAll);
        EXPECT_FALSE(history->IsDatabaseOpen());
        EXPECT_FALSE(snippets->IsDatabaseOpen());
        EXPECT_TRUE(unlock.panel->IsShown());
        if (unlock.page == 0) {
            EXPECT_EQ(frame->GetTitle(), "Kestrilog");
        }
    }
    EXPECT_EQ(Config().ReadLong("/Options/CountDeletedItems", 0), 321);
}

TEST_F(SnippetsTabTest, LockingTakesTheTooltipsOfWhatItLocksOffTheScreen)
{
    // Both files under one key: the history with a text clip and a picture
    // clip, the snippets file with a text snippet.
    int textClip = 0;
    int pictureClip = 0;
    {
        MyDataProvider history;
        ASSERT_TRUE(history.Open(wxString::FromUTF8(historyFile), "one key"));
        DuplicateCheckList none(0, &history);
        textClip = history.AddNewLogEntry(TextClip("the clip's secret"), &none, false);
        wxImage image(40, 30);
        image.SetRGB(wxRect(0, 0, 40, 30), 200, 10, 20);
        const wxMemoryBuffer dib = platform::EncodeDib(image);
        auto format = std::make_shared<MCFormatData>();
        format->SetFormat(CF_DIB);
        format->data.AppendData(dib.GetData(), dib.GetDataLen());
        MCContentData picture;
        picture.AddFormat(format);
        picture.type = CT_BITMAP;
        picture.title = "secret picture";
        pictureClip = history.AddNewLogEntry(picture, &none, false);
    }
    ASSERT_GT(textClip, 0);
    ASSERT_GT(pictureClip, 0);
    MakeFile(snippetsFile, "one key",
             {createCommon, "INSERT INTO common (pid, pos, type, name, data) VALUES (0, 1, 2, "
                            "'note', 'the snippet''s secret');"});
    MainFrame* frame = StartActive();
    CHFrame* history = HistoryTab();
    SNFrame* snippets = SnippetsTab();
    const auto textUp = [] {
        return TextTooltip() && TextTooltip()->IsTracking();
    };
    const auto pictureUp = [frame] {
        return frame->pImageToolTip != nullptr;
    };
    ASSERT_NO_FATAL_FAILURE(UnlockBothFrom(history->pPasswordPanel, "one key"));

    const struct
    {
        const char* name;
        size_t page;
        int command;
        int clip; // 0: the snippet
    } cases[] = {
        {"a clip's text, Lock database", 0, CHFrame::ID_LOCK_DATABASE, textClip},
        {"a clip's picture, Lock database", 0, CHFrame::ID_LOCK_DATABASE, pictureClip},
        {"a clip's text, Lock all databases", 0, MainFrame::ID_LOCK_ALL_DATABASES, textClip},
        {"a clip's picture, Lock all databases", 0, MainFrame::ID_LOCK_ALL_DATABASES, pictureClip},
        {"a snippet's text, Lock database", 1, SNFrame::ID_SN_LOCK_DATABASE, 0},
        {"a snippet's text, Lock all databases", 1, MainFrame::ID_LOCK_ALL_DATABASES, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Notebook()->SetSelection(c.page);
        ASSERT_TRUE(testsupport::WaitFor([frame] { return frame->IsActive(); }));
        // The item selected in the list, its tooltip up beside the window.
        if (c.page == 0) {
            HistoryList()->SelectAndShowItem(HistoryList()->FindItemById(c.clip), true);
        } else {
            SnippetsTree()->UnselectAll();
            SnippetsTree()->SelectItem(SnippetsTree()->FindFirstSnippet());
        }
        const bool picture = c.clip == pictureClip;
        ASSERT_TRUE(testsupport::WaitFor(picture ? std::function<bool()>(pictureUp)
                                                 : std::function<bool()>(textUp)));

        wxCommandEvent lock(wxEVT_MENU, c.command);
        frame->ProcessWindowEvent(lock);
        MyTabFrameBase* locked = c.page == 0 ? static_cast<MyTabFrameBase*>(history)
                                             : static_cast<MyTabFrameBase*>(snippets);
        ASSERT_FALSE(locked->IsDatabaseOpen());
        EXPECT_FALSE(textUp()) << "the tooltip still shows what was locked";
        EXPECT_FALSE(pictureUp()) << "the preview still shows what was locked";
        ASSERT_NO_FATAL_FAILURE(UnlockBothFrom(
            c.page == 0 ? history->pPasswordPanel : snippets->pPasswordPanel, "one key"));
    }
}

TEST_F(SnippetsTabTest, APasswordThatOpensOnlyOneTabLeavesTheOtherLockedWithoutAWord)
{
    LockBothFiles("history key", "snippets key");
    const std::string snippetsBytes = testsupport::ReadFile(snippetsFile);
    StartActive();
    auto* history = HistoryTab();
    auto* field = dynamic_cast<wxTextCtrl*>(
        history->pPasswordPanel->FindWindow(PasswordFrame::ID_PASSWORD_TEXT));
    ASSERT_TRUE(field);
    ASSERT_TRUE(testsupport::WaitFor([field] { return wxWindow::FindFocus() == field; }));

    testsupport::LogRecorder log;
    Type("history key");
    Xdotool("key Return");
    ASSERT_TRUE(testsupport::WaitFor([&] { return history->IsDatabaseOpen(); }));
    EXPECT_FALSE(SnippetsTab()->IsDatabaseOpen());
    EXPECT_TRUE(SnippetsTab()->pPasswordPanel->IsShown());
    EXPECT_TRUE(log.Errors().empty()) << log.Text();
    EXPECT_EQ(testsupport::ReadFile(snippetsFile), snippetsBytes);
}

// A locked snippets file with 16 KB of random bytes in its middle: its
// panel tries the password, then the tab opens the file; that the file is
// damaged is said once, with the file. Locking and unlocking it again says
// nothing more, and a file only opened is left as it was.
TEST_F(SnippetsTabTest, ADamagedSnippetsFileIsSaidOnceWithItsPath)
{
    // One transaction: a commit of each row on its own takes seconds on a busy disk.
    std::vector<std::string> statements = {createCommon, "BEGIN;"};
    for (int i = 1; i <= 400; ++i)
        statements.push_back("INSERT INTO common (pid, pos, name, data) VALUES (0, " +
                             std::to_string(i) + ", 'snippet " + std::to_string(i) + "', '" +
                             std::string(200, 'x') + "');");
    statements.push_back("COMMIT;");
    MakeFile(snippetsFile, "snippets key", statements);
    // The engine's default page size; the header of an encrypted file tells
    // nothing.
    constexpr size_t page = 4096;
    const size_t middle = testsupport::ReadFile(snippetsFile).size() / 2 / page * page;
    const std::string damaged = testsupport::DamageFile(snippetsFile, middle, 4 * page);

    testsupport::LogRecorder log;
    StartActive();
    Notebook()->SetSelection(1);
    auto* field = dynamic_cast<wxTextCtrl*>(
        SnippetsTab()->pPasswordPanel->FindWindow(PasswordFrame::ID_PASSWORD_TEXT));
    ASSERT_TRUE(field);
    const wxString said = "The snippets file " + wxString::FromUTF8(snippetsFile) + " is damaged (";
    const auto damageSaid = [&] {
        const std::vector<wxString> errors = log.Errors();
        return std::count_if(errors.begin(), errors.end(),
                             [&](const wxString& error) { return error.StartsWith(said); });
    };
    for (const char* round : {"first", "again"}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(testsupport::WaitFor([field] { return wxWindow::FindFocus() == field; }));
        Type("snippets key");
        Xdotool("key Return");
        ASSERT_TRUE(testsupport::WaitFor([] { return SnippetsTab()->IsDatabaseOpen(); }));
        EXPECT_TRUE(testsupport::WaitFor([&] { return damageSaid() > 0; })) << log.Text();
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(damageSaid(), 1) << log.Text();
        SnippetsTab()->LockDatabase();
        ASSERT_FALSE(SnippetsTab()->IsDatabaseOpen());
    }
    EXPECT_EQ(testsupport::ReadFile(snippetsFile), damaged);
}

// Whichever way a locked tab comes in front, what the user types next goes
// into its password field: a click on its tab, the arrow key on the row of
// tabs, the message of a command that needs the tab, a click on its tab
// after that message (the tab is in front already, and the message sends the
// user there), and the window coming back with the tab in front.
TEST_F(SnippetsTabTest, ALockedTabInFrontTakesTheTypedPasswordHoweverItCameThere)
{
    {
        MyDataProvider history;
        ASSERT_TRUE(history.Open(wxString::FromUTF8(historyFile), wxString()));
        DuplicateCheckList none(0, &history);
        ASSERT_GT(history.AddNewLogEntry(TextClip("a clip to keep"), &none, false), 0);
    }
    MakeFile(snippetsFile, "snippets key",
             {createCommon, "INSERT INTO common (pid, pos, name) VALUES (0, 1, 'locked one');"});
    MainFrame* frame = StartActive();
    SNFrame* snippets = SnippetsTab();
    ASSERT_FALSE(snippets->IsDatabaseOpen());
    auto* field = dynamic_cast<wxTextCtrl*>(
        snippets->pPasswordPanel->FindWindow(PasswordFrame::ID_PASSWORD_TEXT));
    ASSERT_TRUE(field);
    testsupport::BoxAnswerer answerer({wxTheApp->GetAppDisplayName().utf8_string()});

    // A click on a tab: in the middle of its label, as the notebook finds it,
    // or on its lower edge, which lies over the top row of the page's window
    // (the toolkit tells the row of tabs of no mouse event there).
    const auto clickOnTab = [](int page, bool lowerEdge) {
        wxNotebook* notebook = Notebook();
        wxRect label;
        for (int y = 0; y < notebook->GetSize().y / 2; y += 2)
            for (int x = 0; x < notebook->GetSize().x; x += 2)
                if (notebook->HitTest(wxPoint(x, y)) == page)
                    label.Union(wxRect(x, y, 1, 1));
        ASSERT_FALSE(label.IsEmpty());
        wxPoint at = notebook->GetScreenPosition() + label.GetPosition() +
                     wxPoint(label.width / 2, label.height / 2);
        if (lowerEdge)
            at.y = notebook->GetCurrentPage()->GetScreenPosition().y;
        Xdotool("mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) +
                " click 1");
    };
    // (A window just hidden may still count as active for a moment.)
    const auto snippetsInFront = [frame] {
        return Notebook()->GetSelection() == 1 && frame->IsShown() && InFront(frame);
    };
    const auto afterTheMessage = [&](size_t answers) {
        FocusHistoryList();
        // As its key Ctrl+Shift+N does; the box runs until it is answered.
        wxCommandEvent create(wxEVT_MENU, CHFrame::ID_CREATE_SNIPPET);
        frame->ProcessWindowEvent(create);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return answerer.Answered().size() == answers && snippetsInFront(); }));
    };
    const struct
    {
        const char* name;
        std::function<void()> bringInFront;
    } ways[] = {
        {"a click on its label",
         [&] {
             FocusHistoryList();
             clickOnTab(1, false);
         }},
        {"a click on the lower edge of its tab",
         [&] {
             FocusHistoryList();
             clickOnTab(1, true);
         }},
        {"the arrow key on the tabs",
         [&] {
             // Where Tab from the window's controls comes to.
             Notebook()->SetFocus();
             ASSERT_TRUE(testsupport::WaitFor([] { return Notebook()->HasFocus(); }));
             Xdotool("key Right");
         }},
        {"the message of Create snippet",
         [&] {
             afterTheMessage(1);
         }},
        {"a click on its label after the message",
         [&] {
             afterTheMessage(2);
             clickOnTab(1, false);
         }},
        {"a click on the lower edge of its tab after the message",
         [&] {
             afterTheMessage(3);
             clickOnTab(1, true);
         }},
        {"the window shown again",
         [&] {
             Notebook()->SetSelection(1);
             frame->MinimizeToTray();
             ASSERT_TRUE(testsupport::WaitFor([frame] { return !frame->IsShown(); }));
             Xdotool("key ctrl+d");
         }},
    };
    int typed = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Notebook()->SetSelection(0);
        field->ChangeValue(wxString());
        ASSERT_NO_FATAL_FAILURE(way.bringInFront());
        ASSERT_TRUE(testsupport::WaitFor(snippetsInFront));
        const std::string password = "typed " + std::to_string(++typed);
        Type(password);
        EXPECT_TRUE(testsupport::WaitFor([&] { return field->GetValue() == password; }))
            << "the field holds \"" << field->GetValue() << "\"";
    }
}

TEST_F(SnippetsTabTest, AFolderIsStoredAtOnceAndRenamedToATitleThatIsNotBlank)
{
    SNFrame* tab = StartOnSnippets();
    ASSERT_TRUE(tab->IsDatabaseOpen());
    SNDataProvider* provider = SnippetsData();

    SNDataBasePtr folder = CreateSNData(SNFrame::SNT_FOLDER);
    folder->name = "Folder";
    folder->pid = 0;
    folder->pos = provider->GetCountChildForId(0) + 1;
    EXPECT_TRUE(tab->AddNewItem(folder)); // no dialog for a folder
    ASSERT_GT(folder->id, 0);
    const wxTreeItemId item = SnippetsTree()->GetSelection();
    ASSERT_TRUE(item.IsOk());
    EXPECT_EQ(SnippetsTree()->GetItemText(item), "Folder");
    EXPECT_EQ(SnippetsTree()->GetMyItemData(item)->id, folder->id);

    const struct
    {
        const char* typed;
        bool saved;
        const char* name;
    } cases[] = {
        {"   ", false, "Folder"},
        {" Renamed ", true, " Renamed "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        bool modalFlag = false;
        Driver rename({[&] {
            auto* dialog = ActiveDialog<wxTextEntryDialog>();
            if (!dialog)
                return false;
            modalFlag = mainFrame->ModalDialogs().AnyOpen();
            Xdotool("key ctrl+a");
            Type(c.typed);
            Xdotool("key Return");
            return true;
        }});
        EXPECT_EQ(folder->Edit(*tab), c.saved);
        EXPECT_TRUE(rename.Finished());
        EXPECT_TRUE(modalFlag);
        EXPECT_FALSE(mainFrame->ModalDialogs().AnyOpen());
        EXPECT_EQ(folder->name, c.name);
    }
    ASSERT_TRUE(provider->SaveSnippetData(folder));
    EXPECT_EQ(provider->GetSnippetFieldText(folder->id, "name"), " Renamed ");
}

TEST_F(SnippetsTabTest, ATextSnippetStartsWithTheClipboardTextAndIsSavedAsTyped)
{
    SNFrame* tab = StartOnSnippets();
    SNDataProvider* provider = SnippetsData();
    testsupport::WriteFile(sandbox.Path() / "clipboard.txt", "from the clipboard");
    XclipOwner owner((sandbox.Path() / "clipboard.txt").string());
    ASSERT_TRUE(owner.Ready());

    SNDataBasePtr snippet = CreateSNData(SNFrame::SNT_TEXT);
    snippet->name = "Greeting";
    snippet->pid = 0;
    snippet->pos = 1;
    wxString startText;
    wxString startSelection;
    wxString caption;
    Driver edit({[&] {
                     auto* dialog = ActiveDialog<SNEditText>();
                     if (!dialog || wxWindow::FindFocus() != dialog->pText)
                         return false;
                     startText = dialog->pText->GetValue();
                     startSelection = dialog->pText->GetStringSelection();
                     caption = dialog->GetTitle();
                     Type("Hello, snippet");
                     return true;
                 },
                 [&] {
                     auto* dialog = ActiveDialog<SNEditText>();
                     if (!dialog || dialog->pText->GetValue() != "Hello, snippet")
                         return false;
                     ClickOn(dialog->pSaveButton);
                     return true;
                 }});
    ASSERT_TRUE(tab->AddNewItem(snippet));
    EXPECT_TRUE(edit.Finished());
    EXPECT_EQ(startText, "from the clipboard");
    EXPECT_EQ(startSelection, "from the clipboard");
    EXPECT_EQ(caption, "Snippet (Text)");

    const SNDataBasePtr stored = provider->GetSnippetData(snippet->id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Greeting");
    EXPECT_EQ(stored->data, "Hello, snippet");
    EXPECT_EQ(SnippetsTree()->GetItemText(SnippetsTree()->GetSelection()), "Greeting");

    // Copied, other programs get the text.
    stored->CopyToCB(*tab);
    EXPECT_TRUE(testsupport::WaitFor([] {
        return testsupport::CommandOutput("xclip -o -selection clipboard -t UTF8_STRING") ==
               "Hello, snippet";
    }));

    // A cancelled editor stores nothing.
    SNDataBasePtr cancelled = CreateSNData(SNFrame::SNT_TEXT);
    cancelled->name = "never";
    cancelled->pid = 0;
    cancelled->pos = 2;
    Driver cancel({[&] {
        auto* dialog = ActiveDialog<SNEditText>();
        if (!dialog)
            return false;
        ClickOn(dialog->FindWindow(wxID_CANCEL));
        return true;
    }});
    EXPECT_FALSE(tab->AddNewItem(cancelled));
    EXPECT_EQ(cancelled->id, -1);
    EXPECT_EQ(provider->GetCountChildForId(0), 1);

    // The save timer writes the file within its delay.
    EXPECT_TRUE(testsupport::WaitFor([&] { return ReadRows(snippetsFile, "").size() == 1; },
                                     std::chrono::milliseconds(SNDataProvider::saveDelayMs * 3)));
}

TEST_F(SnippetsTabTest, AClipSnippetTakesThePictureOnTheClipboardAndItsDescription)
{
    SNFrame* tab = StartOnSnippets();
    SNDataProvider* provider = SnippetsData();
    const std::string png = (sandbox.Path() / "picture.png").string();
    wxImage picture(3, 2);
    picture.SetRGB(wxRect(0, 0, 3, 2), 200, 40, 10);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    auto owner = std::make_unique<ClipOwner>(std::vector<std::string>{"image/png=@" + png});
    ASSERT_TRUE(owner->Ready());

    SNDataBasePtr snippet = CreateSNData(SNFrame::SNT_CLIP);
    snippet->name = "Picture";
    snippet->pid = 0;
    snippet->pos = 1;
    wxString preview;
    wxString description;
    Driver edit({[&] {
        auto* dialog = ActiveDialog<SNEditClip>();
        if (!dialog)
            return false;
        preview = dialog->pPreviewText->GetValue();
        description = dialog->pDescriptionText->GetValue();
        ClickOn(dialog->pSaveButton);
        return true;
    }});
    ASSERT_TRUE(tab->AddNewItem(snippet));
    EXPECT_TRUE(edit.Finished());
    EXPECT_TRUE(preview.StartsWith("Image 3x2, ")) << preview;
    EXPECT_EQ(description, preview);

    const SNDataBasePtr stored = provider->GetSnippetData(snippet->id);
    ASSERT_TRUE(stored);
    auto* clip = dynamic_cast<SNDataClip*>(stored.get());
    ASSERT_TRUE(clip);
    EXPECT_EQ(stored->description, preview);
    ASSERT_TRUE(clip->pContent->GetFormat(CF_DIB));
    const MCContentDataBasePtr pictureContent = clip->pContent;

    // Editing it again: a description of the user's own stays when the clip
    // is replaced, until the user takes the preview for it.
    owner = std::make_unique<ClipOwner>(std::vector<std::string>{"UTF8_STRING=new text"});
    ASSERT_TRUE(owner->Ready());
    wxString afterReplace;
    wxString afterUpdate;
    Driver change({[&] {
                       auto* dialog = ActiveDialog<SNEditClip>();
                       if (!dialog)
                           return false;
                       ClickOn(dialog->pDescriptionText);
                       Xdotool("key ctrl+a");
                       Type("my own words");
                       return true;
                   },
                   [&] {
                       auto* dialog = ActiveDialog<SNEditClip>();
                       if (!dialog || dialog->pDescriptionText->GetValue() != "my own words")
                           return false;
                       ClickOn(dialog->FindWindow(SNEditClip::ID_REPLACE_FROM_CLIPBOARD));
                       return true;
                   },
                   [&] {
                       auto* dialog = ActiveDialog<SNEditClip>();
                       if (!dialog || dialog->pPreviewText->GetValue() != "new text")
                           return false;
                       afterReplace = dialog->pDescriptionText->GetValue();
                       ClickOn(dialog->pUpdateDescriptionButton);
                       return true;
                   },
                   [&] {
                       auto* dialog = ActiveDialog<SNEditClip>();
                       if (!dialog || dialog->pDescriptionText->GetValue() != "new text")
                           return false;
                       afterUpdate = dialog->pDescriptionText->GetValue();
                       ClickOn(dialog->pSaveButton);
                       return true;
                   }});
    ASSERT_TRUE(stored->Edit(*tab));
    EXPECT_TRUE(change.Finished());
    EXPECT_EQ(afterReplace, "my own words");
    EXPECT_EQ(afterUpdate, "new text");
    ASSERT_TRUE(provider->SaveSnippetData(stored));
    const SNDataBasePtr changed = provider->GetSnippetData(snippet->id);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->description, "new text");
    EXPECT_FALSE(static_cast<SNDataClip*>(changed.get())->pContent->GetFormat(CF_DIB));

    // The picture snippet copied: other programs get the picture.
    owner.reset();
    SNDataClip copied;
    copied.pContent = pictureContent;
    copied.CopyToCB(*tab);
    EXPECT_TRUE(testsupport::WaitFor([] {
        const std::string targets =
            testsupport::CommandOutput("xclip -o -selection clipboard -t TARGETS");
        return targets.find("image/png") != std::string::npos;
    }));
}

TEST_F(SnippetsTabTest, TheNewItemDialogTakesItsTitleFromTheClipboard)
{
    StartOnSnippets();
    const std::string longText(80, 'x');
    testsupport::WriteFile(sandbox.Path() / "long.txt", longText + "tail");
    XclipOwner owner((sandbox.Path() / "long.txt").string());
    ASSERT_TRUE(owner.Ready());

    SNNewItem dialog(mainFrame);
    EXPECT_EQ(dialog.GetTitle(), wxString(50, 'x'));
    EXPECT_EQ(dialog.GetType(), SNFrame::SNT_TEXT);
    EXPECT_TRUE(dialog.pSaveButton->IsEnabled());
    const struct
    {
        const char* title;
        bool enabled;
    } titles[] = {{"   ", false}, {" a ", true}, {"", false}, {"Title", true}};
    for (const auto& t : titles) {
        SCOPED_TRACE(t.title);
        dialog.pTitleText->SetValue(t.title);
        EXPECT_EQ(dialog.pSaveButton->IsEnabled(), t.enabled);
        EXPECT_EQ(dialog.GetTitle(), t.title);
    }
    dialog.pClipRadio->SetValue(true);
    EXPECT_EQ(dialog.GetType(), SNFrame::SNT_CLIP);
    dialog.pFolderRadio->SetValue(true);
    EXPECT_EQ(dialog.GetType(), SNFrame::SNT_FOLDER);
}

namespace {

// A GTK text view of another program that the snippets are pasted into.
class TextReceiver : public fixtures::ReceiverWindow
{
public:
    TextReceiver()
        : ReceiverWindow({TEXT_ENTRY_RECEIVER_PATH, "--multiline", "--title", "Writing a letter"})
    {}

    // Empties the field; true once it reports that.
    bool Clear()
    {
        const size_t from = LineCount();
        return process.Send("clear") && !WaitFor("text ", from).empty();
    }

    // The field's text as last reported.
    std::string Text()
    {
        process.Poll();
        for (auto line = process.Lines().rbegin(); line != process.Lines().rend(); ++line) {
            if (line->rfind("text ", 0) == 0)
                return fixtures::Unescape(line->substr(5));
        }
        return std::string();
    }
};

std::string ClipboardTargets()
{
    return testsupport::CommandOutput("xclip -o -selection clipboard -t TARGETS 2>/dev/null");
}

} // namespace

TEST_F(SnippetsTabTest, SnippetsArePastedIntoTheProgramInFrontAndFoldersAreNot)
{
    SNFrame* tab = StartOnSnippets();
    SNDataProvider* provider = SnippetsData();
    ASSERT_TRUE(tab->IsDatabaseOpen());

    // The snippets as the tab keeps them: a text snippet, a clip snippet taken
    // from another program's picture with its caption, and a folder.
    SNDataBasePtr text = SaveTopText("Regards", wxString::FromUTF8("Kind regards,\nJürgen ✓"));
    ASSERT_TRUE(text);

    const std::string png = (sandbox.Path() / "logo.png").string();
    wxImage picture(4, 3);
    picture.SetRGB(wxRect(0, 0, 4, 3), 20, 90, 200);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    auto owner = std::make_unique<ClipOwner>(
        std::vector<std::string>{"UTF8_STRING=Our logo", "image/png=@" + png});
    ASSERT_TRUE(owner->Ready());
    SNDataBasePtr clip = CreateSNData(SNFrame::SNT_CLIP);
    clip->name = "Logo";
    clip->pid = 0;
    clip->pos = 2;
    {
        MyClipboardBase clipboard(nullptr, true);
        ASSERT_TRUE(clipboard.GetClipboardContent(
            static_cast<SNDataClip*>(clip.get())->pContent.get(), nullptr, nullptr, nullptr));
    }
    owner.reset();
    ASSERT_TRUE(provider->SaveSnippetData(clip));

    SNDataBasePtr folder = CreateSNData(SNFrame::SNT_FOLDER);
    folder->name = "Letters";
    folder->pid = 0;
    folder->pos = 3;
    ASSERT_TRUE(provider->SaveSnippetData(folder));

    TextReceiver receiver;
    ASSERT_NE(receiver.window, 0u);
    SetOption("/Options/Sleep", 100);
    const struct
    {
        const char* name;
        int id;
        bool ctrlV;
        const char* received;
        const char* alsoOffered; // a target the clipboard offers after the paste
    } cases[] = {
        {"text, Shift+Insert", text->id, false, "Kind regards,\nJürgen ✓", "UTF8_STRING"},
        {"text, Ctrl+V", text->id, true, "Kind regards,\nJürgen ✓", "UTF8_STRING"},
        {"clip with a picture", clip->id, false, "Our logo", "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(receiver.Clear());
        ASSERT_TRUE(receiver.Activate());
        SetOption("/Options/PasteWithCtrlV", c.ctrlV);
        // Read back from the database, as the tab's paste command reads it.
        const SNDataBasePtr snippet = provider->GetSnippetData(c.id);
        ASSERT_TRUE(snippet);
        const size_t from = receiver.LineCount();
        // The thread waits "/Options/Sleep" before the keystroke and again
        // after it.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(snippet->Paste(*tab));
        EXPECT_GE(std::chrono::steady_clock::now() - start,
                  2 * std::chrono::milliseconds(mainFrame->pasteSleep));
        EXPECT_TRUE(testsupport::WaitFor([&] { return receiver.Text() == c.received; }))
            << receiver.WaitFor("text ", from);
        EXPECT_NE(ClipboardTargets().find(c.alsoOffered), std::string::npos) << ClipboardTargets();
    }

    // A folder has nothing to paste: it says so in the log and leaves the
    // clipboard and the program in front alone.
    ASSERT_TRUE(receiver.Clear());
    ASSERT_TRUE(receiver.Activate());
    const std::string before = testsupport::CommandOutput("xclip -o -selection clipboard");
    {
        Reports reports;
        const SNDataBasePtr snippet = provider->GetSnippetData(folder->id);
        ASSERT_TRUE(snippet);
        EXPECT_FALSE(snippet->Paste(*tab));
        snippet->CopyToCB(*tab);
        EXPECT_EQ(reports.Errors(), std::vector<wxString>(2, "SNDataBase !!!"));
    }
    EXPECT_EQ(testsupport::CommandOutput("xclip -o -selection clipboard"), before);
    // Nothing reached the field: the next paste is all it holds.
    const SNDataBasePtr snippet = provider->GetSnippetData(text->id);
    snippet->Paste(*tab);
    EXPECT_TRUE(testsupport::WaitFor([&] { return receiver.Text() == "Kind regards,\nJürgen ✓"; }))
        << receiver.Text();
}

// The tab's paste command gives the clipboard back afterwards, whole, also
// when a program whose changes are not captured holds it: it is the user's
// clipboard all the same.
TEST_F(SnippetsTabTest, ThePasteCommandGivesTheClipboardOfAProblemProgramBack)
{
    Config().Write("/Options/Filters/ProblemApps", "/usr/bin/xclip*");
    SNFrame* tab = StartOnSnippets();
    ASSERT_TRUE(tab->IsDatabaseOpen());
    SNDataBasePtr text = SaveTopText("Address", "12 Harbour Road");
    ASSERT_TRUE(text);

    const std::string held = sandbox.File("held.txt");
    testsupport::WriteFile(held, "held by a problem program");
    XclipOwner owner(held);
    ASSERT_TRUE(owner.Ready());
    const auto clipboardText = [] {
        return testsupport::CommandOutput("xclip -o -selection clipboard");
    };
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return clipboardText() == "held by a problem program"; }));

    TextReceiver receiver;
    ASSERT_TRUE(receiver.Clear());
    ASSERT_TRUE(receiver.Activate());
    SetOption("/Options/RestoreClipboard", true);
    SetOption("/Options/HideWindowAfter", true);
    const size_t from = receiver.LineCount();
    tab->PasteSnippet(SnippetsData()->GetSnippetData(text->id));
    EXPECT_TRUE(testsupport::WaitFor([&] { return receiver.Text() == "12 Harbour Road"; }))
        << receiver.WaitFor("text ", from);
    EXPECT_EQ(clipboardText(), "held by a problem program");
    EXPECT_TRUE(mainFrame->Gate().IsOpen());
}

// The snippet paste takes the history's road: one paste at a time, and the
// clipboard given back as the history gives it back.
TEST_F(SnippetsTabTest, TheSnippetPasteTakesTheHistorysRoad)
{
    SNFrame* tab = StartOnSnippets();
    SNDataBasePtr text = SaveTopText("Address", "12 Harbour Road");
    ASSERT_TRUE(text);
    auto* history = HistoryTab();
    TextReceiver receiver;
    ASSERT_NE(receiver.window, 0u);
    SetOption("/Options/RestoreClipboard", true);
    SetOption("/Options/HideWindowAfter", true);
    const auto pasteSnippet = [&] {
        return tab->PasteSnippet(SnippetsData()->GetSnippetData(text->id));
    };

    // A snippet paste asked for while a paste of the history runs (a timer
    // or hot key handled in one of its waits) is refused: its text would be
    // put on the clipboard between the history's clip and its keystroke.
    ASSERT_TRUE(receiver.Clear());
    ASSERT_TRUE(receiver.Activate());
    bool asked = false;
    tab->CallAfter([&] {
        asked = true;
        wxLogNull refusedQuietly;
        EXPECT_FALSE(pasteSnippet()) << "refused";
    });
    EXPECT_TRUE(history->PasteClip(MakeTextContent("From the history. "), false, nullptr));
    EXPECT_TRUE(asked);
    // The next paste is the snippet's own, after the history's clip alone.
    EXPECT_TRUE(pasteSnippet());
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return receiver.Text() == "From the history. 12 Harbour Road";
    })) << receiver.Text();

    // An empty clipboard before the paste: nothing is given back, and the
    // pasted text stays on the clipboard, from either tab.
    const struct
    {
        const char* name;
        std::function<bool()> paste;
        const char* pasted;
    } pastes[] = {
        {"history",
         [&] { return history->PasteClip(MakeTextContent("From the history."), false, nullptr); },
         "From the history."},
        {"snippet", pasteSnippet, "12 Harbour Road"},
    };
    for (const auto& paste : pastes) {
        SCOPED_TRACE(paste.name);
        {
            ClipOwner leaving({"UTF8_STRING=going"});
            ASSERT_TRUE(leaving.Ready());
        }
        ASSERT_TRUE(testsupport::WaitFor([] { return platform::GetClipboardOwnerWindow() == 0; }));
        ASSERT_TRUE(receiver.Clear());
        ASSERT_TRUE(receiver.Activate());
        EXPECT_TRUE(paste.paste());
        EXPECT_TRUE(testsupport::WaitFor([&] { return receiver.Text() == paste.pasted; }))
            << receiver.Text();
        EXPECT_EQ(testsupport::CommandOutput("xclip -o -selection clipboard"), paste.pasted);
        EXPECT_TRUE(mainFrame->Gate().IsOpen());
    }

    // A program that takes the clipboard back at once would have its own
    // contents pasted: no keystroke is typed, and the snippet's paste says
    // that nothing was pasted, as the history's does.
    {
        ClipOwner thief({"--take-back", "UTF8_STRING=private"});
        ASSERT_TRUE(thief.Ready());
        ASSERT_TRUE(receiver.Clear());
        ASSERT_TRUE(receiver.Activate());
        wxLogNull quiet;
        EXPECT_FALSE(pasteSnippet());
    }
    EXPECT_TRUE(mainFrame->Gate().IsOpen());
    // Typed after the paste returned: the only text the field gets.
    ASSERT_TRUE(receiver.Activate());
    Xdotool("type x");
    EXPECT_TRUE(testsupport::WaitFor([&] { return receiver.Text() == "x"; })) << receiver.Text();
}

// The program activated right after a snippet's editor closes keeps the
// keyboard. As the editor goes, the window manager hands the focus back to the
// main window and sends it a WM_TAKE_FOCUS message; activated next at once
// (without a time, as our paste command activates its target), the other
// program often gets the same time from the window manager, and the toolkit's
// answer to that message, read late by our loop, took the focus back. The
// pointer stays away from our windows, for the window manager to see no newer
// event in between; each way out of the editor is taken several times, as the
// window manager's timing varies. With nothing else activated, the main
// window has the keyboard again after the editor.
TEST_F(SnippetsTabTest, TheProgramActivatedAfterTheEditorClosesKeepsTheKeyboard)
{
    SNFrame* tab = StartOnSnippets();
    ASSERT_TRUE(tab);
    SNDataBasePtr snippet = SaveTopText("Signature", "Best wishes");
    ASSERT_TRUE(snippet);
    TextReceiver receiver;
    ASSERT_NE(receiver.window, 0u);
    const std::string pointerAway =
        "mousemove --window " + std::to_string(receiver.window) + " 5 5";

    const struct
    {
        const char* name;
        std::function<void(SNEditText*)> close;
        bool saved;
    } ways[] = {
        {"Escape pressed", [](SNEditText*) { Xdotool("key Escape"); }, false},
        {"Save clicked",
         [&](SNEditText* dialog) {
             ClickOn(dialog->pSaveButton);
             Xdotool(pointerAway);
         },
         true},
        {"Cancel clicked",
         [&](SNEditText* dialog) {
             ClickOn(dialog->FindWindow(wxID_CANCEL));
             Xdotool(pointerAway);
         },
         false},
    };
    // The editor opened over the active main window and closed as `way` says.
    const auto editAndClose = [&](const auto& way) {
        Xdotool("search --onlyvisible --name '^Kestrilog' windowactivate --sync");
        if (!testsupport::WaitFor([] { return mainFrame->IsActive(); }))
            return false;
        Xdotool(pointerAway);
        Driver close({[&] {
            auto* dialog = ActiveDialog<SNEditText>();
            if (!dialog || wxWindow::FindFocus() != dialog->pText)
                return false;
            way.close(dialog);
            return true;
        }});
        EXPECT_EQ(snippet->Edit(*tab), way.saved);
        return close.Finished();
    };
    const auto receiverInFront = [&] {
        return receiver.HasFocus() && testsupport::ActiveWindow() == receiver.window;
    };
    for (int round = 0; round < 6; ++round) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.name) + ", round " + std::to_string(round));
            ASSERT_TRUE(editAndClose(way));
            ASSERT_TRUE(platform::ActivateWindow(receiver.window, 0));
            ASSERT_TRUE(testsupport::WaitFor(receiverInFront));
            // A bounded watch: the receiver losing the keyboard ends it early.
            EXPECT_FALSE(
                testsupport::WaitFor([&] { return !receiverInFront(); }, std::chrono::seconds(1)))
                << "active window " << testsupport::ActiveWindow() << "\n"
                << receiver.Report();
        }
    }

    for (const auto& way : ways) {
        SCOPED_TRACE(std::string(way.name) + ", nothing else activated");
        ASSERT_TRUE(editAndClose(way));
        EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame->IsActive(); }));
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return testsupport::ActiveWindow() != receiver.window && !receiver.HasFocus();
        }));
    }
}

// The same hand-over, at a time of our choosing: a WM_TAKE_FOCUS message for
// the main window that our loop reads only after another program has the
// focus is left unanswered, whatever its time (here none, the one that always
// wins).
TEST_F(SnippetsTabTest, AFocusHandOverReadAfterAnotherProgramTookTheFocusIsLeftUnanswered)
{
    StartOnSnippets();
    const unsigned long ours = platform::GetNativeWindow(mainFrame);
    ASSERT_NE(ours, 0u);
    TextReceiver receiver;
    ASSERT_NE(receiver.window, 0u);
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), &XCloseDisplay);
    ASSERT_TRUE(display);
    const auto handOver = [&] {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = ours;
        event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display.get(), "WM_TAKE_FOCUS", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display.get(), ours, False, NoEventMask, &event);
        XSync(display.get(), False);
    };
    const auto focusWithin = [&](unsigned long window) {
        return platform::GetTopLevelWindow(platform::GetFocusWindow()) ==
               platform::GetTopLevelWindow(window);
    };

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Xdotool("search --onlyvisible --name '^Kestrilog' windowactivate --sync");
        ASSERT_TRUE(
            testsupport::WaitFor([&] { return mainFrame->IsActive() && focusWithin(ours); }));
        // Sent and overtaken while our loop does not run.
        handOver();
        ASSERT_TRUE(platform::ActivateWindow(receiver.window, 0));
        const auto deadline = std::chrono::steady_clock::now() + testsupport::defaultWait;
        while (!focusWithin(receiver.window) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(focusWithin(receiver.window));
        EXPECT_FALSE(testsupport::WaitFor([&] { return !focusWithin(receiver.window); },
                                          std::chrono::seconds(1)))
            << receiver.Report();
    }
}

TEST_F(SnippetsTabTest, ASearchThatFindsNothingTakesTheLastSnippetsTooltipAway)
{
    SNFrame* tab = StartOnSnippets();
    ASSERT_TRUE(SaveTopText("Address", "12 Harbour Road"));
    SnippetsTree()->Fill(*SnippetsData(), wxString());
    const auto tooltipUp = [] {
        return TextTooltip() && TextTooltip()->IsTracking();
    };
    tab->ShowTooltipForItem(SnippetsTree()->FindFirstSnippet());
    ASSERT_TRUE(tooltipUp());

    tab->pSearchText->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([tab] { return tab->pSearchText->HasFocus(); }));
    Type("nowhere");
    ASSERT_TRUE(testsupport::WaitFor(
        [tab] { return tab->filterText == "nowhere" && tab->pResetButton->IsEnabled(); }));
    EXPECT_FALSE(SnippetsTree()->FindFirstSnippet().IsOk());
    EXPECT_FALSE(tooltipUp()) << "the tooltip of a snippet the search no longer lists";
}
