// The history's database options inside a real main window, on a private
// display, with real database files: in memory and back, switching to and
// cloning between plain and encrypted files, the count of clips kept, the
// statistics, emptying, the password, and the refusals (a folder that cannot
// be written, the snippets file).
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "App/SnippetsTab/SNFrame.h"
#include "BrowserRecorder.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlResultSet.h"
#include "DialogAnswers.h"
#include "DialogDriving.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/PasswordFrame.h"
#include "GUI/SetPasswordDlg.h"
#include "GUI/ShareDlg.h"
#include "HistoryFixture.h"
#include "LogRecorder.h"
#include "MainFrameFixture.h"
#include "Options/DatabaseOptionsCH.h"
#include "TestSupport.h"
#include "Utility/DatabaseFileLock.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dialogtest::Click;
using dialogtest::PasswordChange;
using dialogtest::Unlock;

class DatabaseOptionsTest : public MainFrameFixture
{
protected:
    std::string HistoryFile() const { return sandbox.File("kestri.db"); }

    CHFrame* Start()
    {
        MainFrameFixture::Start();
        mainFrame->Gate().Close();
        tab = HistoryTab();
        EXPECT_NE(tab, nullptr);
        return tab;
    }

    // A database file holding clips with these titles (the first one
    // starred when `starFirst`), encrypted with the password when given.
    static void WriteDatabase(const std::string& path, std::vector<const char*> titles,
                              const wxString& password = wxString(), bool starFirst = false)
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(path), password));
        for (const char* title : titles) {
            historytest::FixtureClip clip;
            clip.title = title;
            clip.starred = starFirst && title == titles.front() ? 1 : 0;
            historytest::Insert(provider, clip);
        }
    }

    // The titles in a database file, oldest first; {"<locked>"} when the
    // password does not open it.
    static std::vector<wxString> TitlesIn(const std::string& path,
                                          const wxString& password = wxString())
    {
        std::vector<wxString> titles;
        try {
            SqlDatabase db;
            db.Open(wxString::FromUTF8(path), password);
            SqlResultSet rows = db.ExecuteQuery("SELECT title FROM log ORDER BY id;");
            while (rows.NextRow())
                titles.push_back(rows.GetAsString(0));
        } catch (const SqlException&) {
            titles.push_back("<locked>");
        }
        return titles;
    }

    // The titles the history tab's database holds now, oldest first.
    std::vector<wxString> HistoryTitles()
    {
        std::vector<wxString> titles;
        if (!tab->IsDatabaseOpen())
            return {"<locked>"};
        SqlResultSet rows =
            HistoryData()->GetDatabase()->ExecuteQuery("SELECT title FROM log ORDER BY id;");
        while (rows.NextRow())
            titles.push_back(rows.GetAsString(0));
        return titles;
    }

    // Runs the options dialog modally over the history tab; `act` runs
    // inside its modal loop, and a dialog it leaves open is cancelled.
    int RunOptions(const std::function<void(DatabaseOptionsCH&)>& act)
    {
        return dialogtest::RunModal<DatabaseOptionsCH>(tab, act, *mainFrame);
    }

    // Presses the path button `id`, chooses `path` (with the file type
    // `fileType` of the file dialog, -1: the one it shows) and answers the
    // refusal, which leaves the dialog open and the tab on its history file;
    // the refusal's text, or empty when it did not come.
    wxString RefusedChoice(int id, const std::string& path, int fileType = -1)
    {
        DialogAnswers answers;
        answers.File(path, fileType).Message(wxID_OK);
        bool stillOpen = false;
        RunOptions([&](DatabaseOptionsCH& dialog) {
            Click(&dialog, id);
            stillOpen = dialog.IsModal();
        });
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(HistoryFile()));
        EXPECT_EQ(answers.Shown().size(), 2u);
        return answers.Shown().size() == 2 ? answers.Shown()[1] : wxString();
    }

    static void Toggle(wxWindow* dialog, int id, bool value)
    {
        auto* check = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
        ASSERT_NE(check, nullptr) << id;
        check->SetValue(value);
        wxCommandEvent toggle(wxEVT_CHECKBOX, id);
        toggle.SetInt(value);
        toggle.SetEventObject(check);
        check->GetEventHandler()->ProcessEvent(toggle);
    }

    static bool Enabled(wxWindow* dialog, int id)
    {
        wxWindow* window = dialog->FindWindow(id);
        return window && window->IsEnabled();
    }

    CHFrame* tab = nullptr;
};

// Switching to another file and cloning the history into one, between every
// pair of encryption states. The tab always opens the new file with an empty
// password: an encrypted one asks for its password in the panel.
struct SwitchCase
{
    const char* name;
    const char* historyPassword; // "" for a plain history
    bool targetExists;
    const char* targetPassword; // of the existing target file
    bool clone;
    // What the history holds after the switch, and the password it needs.
    const char* unlockWith; // "" when it opens at once
    std::vector<wxString> titles;
};

const SwitchCase switchCases[] = {
    {"switch to an existing plain file", "", true, "", false, "", {"x", "y"}},
    {"switch to an existing encrypted file", "", true, "t0p", false, "t0p", {"x", "y"}},
    {"clone a plain history into a new file", "", false, "", true, "", {"a", "b", "c"}},
    {"clone a plain history over an encrypted file", "", true, "t0p", true, "", {"a", "b", "c"}},
    {"clone an encrypted history over a plain file",
     "h1st",
     true,
     "",
     true,
     "h1st",
     {"a", "b", "c"}},
    {"clone an encrypted history over another", "h1st", true, "t0p", true, "h1st", {"a", "b", "c"}},
};

} // namespace

// The path of the history stands whole in the dialog at its own size,
// also the longer one of a data folder under a long user name.
TEST_F(DatabaseOptionsTest, ThePathStandsWholeAtTheDialogsSize)
{
    const fs::path folder =
        sandbox.Path() / "home" / "alexandra.konstantinopoulou" / ".local" / "share" / "Kestrilog";
    fs::create_directories(folder);
    const std::string path = (folder / "kestri.db").string();
    WriteDatabase(path, {"a"});
    Config().Write("/Options/DBPath", wxString::FromUTF8(path));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(tab->IsDatabaseOpen());
    RunOptions([&path](DatabaseOptionsCH& dialog) {
        auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(DatabaseOptionsCH::ID_PATH_TEXT));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(testsupport::WaitFor([&] { return field->IsShownOnScreen(); }));
        EXPECT_EQ(field->GetValue(), wxString::FromUTF8(path));
        EXPECT_TRUE(dialogtest::ShowsItsTextWhole(*field));
        SaveScreenshotIfAsked(&dialog, "history-database-options");
    });
}

TEST_F(DatabaseOptionsTest, SwitchingAndCloningBetweenPlainAndEncryptedFiles)
{
    for (const SwitchCase& c : switchCases) {
        SCOPED_TRACE(c.name);
        const std::string history = sandbox.File(std::string("history-") + c.name + ".db");
        const std::string target = sandbox.File(std::string("target-") + c.name + ".db");
        WriteDatabase(history, {"a", "b", "c"}, c.historyPassword);
        if (c.targetExists)
            WriteDatabase(target, {"x", "y"}, c.targetPassword);
        Config().Write("/Options/DBPath", wxString::FromUTF8(history));
        if (!mainFrame)
            Start();
        tab->SetPathToDBFile(wxString::FromUTF8(history));
        tab->LoadDatabase(c.historyPassword);
        ASSERT_TRUE(tab->IsDatabaseOpen());

        DialogAnswers answers;
        answers.File(target);
        const int result = RunOptions([&c](DatabaseOptionsCH& dialog) {
            Click(&dialog, c.clone ? DatabaseOptionsCH::ID_CLONE : DatabaseOptionsCH::ID_SWITCH);
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
        EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(target));
        EXPECT_EQ(Config().Read("/Options/DBPath", ""), wxString::FromUTF8(target));

        const bool locked = *c.unlockWith != '\0';
        EXPECT_EQ(tab->IsDatabaseOpen(), !locked);
        EXPECT_EQ(tab->pPasswordPanel->IsShown(), locked);
        if (locked)
            Unlock(tab->pPasswordPanel, c.unlockWith);
        EXPECT_TRUE(tab->IsDatabaseOpen());
        EXPECT_EQ(HistoryTitles(), c.titles);
        EXPECT_EQ(tab->IsDatabaseEncrypted(), locked);
        // The file the history came from is as it was.
        EXPECT_EQ(TitlesIn(history, c.historyPassword), (std::vector<wxString>{"a", "b", "c"}));
        // No temporary copy is left beside the target.
        int files = 0;
        for (const auto& entry : fs::directory_iterator(sandbox.Path()))
            files += entry.path().filename().string().find("target-" + std::string(c.name)) == 0;
        EXPECT_EQ(files, 1);
    }
}

TEST_F(DatabaseOptionsTest, ChoosingTheCurrentFileAgainChangesNothing)
{
    WriteDatabase(HistoryFile(), {"a"});
    Start();
    for (int id : {DatabaseOptionsCH::ID_SWITCH, DatabaseOptionsCH::ID_CLONE}) {
        MyDataProvider* before = HistoryData();
        DialogAnswers answers;
        answers.File(HistoryFile());
        bool stillOpen = false;
        RunOptions([&](DatabaseOptionsCH& dialog) {
            Click(&dialog, id);
            stillOpen = dialog.IsModal();
        });
        EXPECT_TRUE(stillOpen) << id;
        EXPECT_EQ(HistoryData(), before) << "not reopened";
        EXPECT_EQ(HistoryTitles(), (std::vector<wxString>{"a"}));
    }
}

TEST_F(DatabaseOptionsTest, ACloneThatCannotBeWrittenLeavesEverythingAsItWas)
{
    WriteDatabase(HistoryFile(), {"a", "b"});
    Start();
    // A folder nobody may write into; for root, whom folder modes do not
    // stop, one of the system's read-only folders.
    std::string folder = sandbox.File("read-only");
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() == 0)
        folder = "/sys";
    const std::string target = folder + "/clone.db";
    const wxString pathBefore = tab->GetPathToDBFile();
    const wxString configBefore = Config().Read("/Options/DBPath", "<none>");
    MyDataProvider* before = HistoryData();

    testsupport::LogRecorder log;
    DialogAnswers answers;
    answers.File(target);
    bool stillOpen = false;
    const int result = RunOptions([&](DatabaseOptionsCH& dialog) {
        Click(&dialog, DatabaseOptionsCH::ID_CLONE);
        stillOpen = dialog.IsModal();
    });
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, wxID_CANCEL);
    const std::vector<wxString> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith("Can't copy database to file")) << errors[0];
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(tab->GetPathToDBFile(), pathBefore);
    EXPECT_EQ(Config().Read("/Options/DBPath", "<none>"), configBefore);
    EXPECT_EQ(HistoryData(), before);
    EXPECT_EQ(HistoryTitles(), (std::vector<wxString>{"a", "b"}));
    fs::permissions(sandbox.File("read-only"), fs::perms::owner_all);
}

TEST_F(DatabaseOptionsTest, TheSnippetsFileIsNeverTakenForTheHistory)
{
    WriteDatabase(HistoryFile(), {"a"});
    Start();
    // Another file than the one the tab has open: the tab saves the snippets
    // it made at the start to that one when it likes.
    const std::string snippets = sandbox.File("my snippets.sdb");
    testsupport::WriteFile(snippets, "snippets");
    const std::string alias = sandbox.File("alias.sdb");
    fs::create_symlink(snippets, alias);
    SnippetsTab()->SetPathToDBFile(wxString::FromUTF8(snippets));

    // Under its own name and through a link to it, switching and cloning,
    // chosen among all files as a file of another type is.
    for (const std::string& path : {snippets, alias}) {
        for (int id : {DatabaseOptionsCH::ID_SWITCH, DatabaseOptionsCH::ID_CLONE}) {
            const wxString refusal = RefusedChoice(id, path, 1);
            EXPECT_TRUE(refusal.Contains("snippets")) << refusal;
            EXPECT_EQ(testsupport::ReadFile(snippets), "snippets");
        }
    }
}

// A file that another running instance has open is neither switched to nor
// written over, in the words of that instance's refusal at its start; once
// it lets go, switching works, and the file the history leaves is free.
TEST_F(DatabaseOptionsTest, AFileOpenInAnotherInstanceIsLeftToIt)
{
    WriteDatabase(HistoryFile(), {"a"});
    const std::string theirs = sandbox.File("theirs.db");
    WriteDatabase(theirs, {"x"});
    const std::string theirBytes = testsupport::ReadFile(theirs);
    DatabaseFileLock other;
    ASSERT_EQ(other.Acquire(wxString::FromUTF8(theirs), "/their/data/"),
              DatabaseFileLock::State::Held);
    Start();
    for (int id : {DatabaseOptionsCH::ID_SWITCH, DatabaseOptionsCH::ID_CLONE}) {
        SCOPED_TRACE(id);
        const wxString refusal = RefusedChoice(id, theirs);
        EXPECT_TRUE(
            refusal.StartsWith(DatabaseInUseText(wxString::FromUTF8(theirs), "/their/data/")))
            << refusal;
        EXPECT_TRUE(refusal.Contains("/their/data/")) << refusal;
        EXPECT_EQ(HistoryTitles(), (std::vector<wxString>{"a"}));
        EXPECT_EQ(testsupport::ReadFile(theirs), theirBytes);
    }

    other.Release();
    DialogAnswers answers;
    answers.File(theirs);
    EXPECT_EQ(RunOptions([](DatabaseOptionsCH& d) { Click(&d, DatabaseOptionsCH::ID_SWITCH); }),
              wxID_OK);
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    EXPECT_EQ(HistoryTitles(), (std::vector<wxString>{"x"}));
    DatabaseFileLock next;
    EXPECT_EQ(next.Acquire(wxString::FromUTF8(HistoryFile()), wxString()),
              DatabaseFileLock::State::Held);
    EXPECT_EQ(other.Acquire(wxString::FromUTF8(theirs), wxString()),
              DatabaseFileLock::State::HeldByAnother);
}

TEST_F(DatabaseOptionsTest, InMemoryAndBackToTheFile)
{
    WriteDatabase(HistoryFile(), {"a", "b"});
    Start();
    // Switching on asks nothing and starts an empty history in memory.
    DialogAnswers answers;
    EXPECT_EQ(RunOptions([](DatabaseOptionsCH& dialog) {
                  EXPECT_FALSE(Enabled(&dialog, DatabaseOptionsCH::ID_SAVE_TO_FILE));
                  Toggle(&dialog, DatabaseOptionsCH::ID_IN_MEMORY, true);
              }),
              wxID_OK);
    EXPECT_TRUE(answers.Shown().empty());
    EXPECT_EQ(tab->GetPathToDBFile(), ":memory:");
    EXPECT_TRUE(Config().ReadBool("/Options/InMemoryDB", false));
    EXPECT_EQ(HistoryTitles(), std::vector<wxString>{});
    EXPECT_EQ(TitlesIn(HistoryFile()), (std::vector<wxString>{"a", "b"}));
    historytest::FixtureClip kept;
    kept.title = "in memory";
    historytest::Insert(*HistoryData(), kept);

    // In memory: no switching, cloning, counting or password; the file of
    // the options is still shown, and the size is not available.
    RunOptions([this](DatabaseOptionsCH& dialog) {
        for (int id : {DatabaseOptionsCH::ID_SWITCH, DatabaseOptionsCH::ID_CLONE,
                       DatabaseOptionsCH::ID_COUNT_TEXT, DatabaseOptionsCH::ID_EMPTY,
                       DatabaseOptionsCH::ID_CLEANUP, DatabaseOptionsCH::ID_SET_PASSWORD})
            EXPECT_FALSE(Enabled(&dialog, id)) << id;
        EXPECT_TRUE(Enabled(&dialog, DatabaseOptionsCH::ID_SAVE_TO_FILE));
        EXPECT_EQ(dialog.pPathText->GetValue(), wxString::FromUTF8(HistoryFile()));
        EXPECT_TRUE(dialog.pStatisticsText->IsShown());
        EXPECT_TRUE(dialog.pStatisticsText->GetLabel().StartsWith(
            "Database size - Not available, count of clips - 1, starred - 0"))
            << dialog.pStatisticsText->GetLabel();
    });

    // Switching off asks first; Cancel keeps the box checked and the clips.
    answers.Message(wxID_CANCEL);
    bool checked = false;
    EXPECT_EQ(RunOptions([&checked](DatabaseOptionsCH& dialog) {
                  Toggle(&dialog, DatabaseOptionsCH::ID_IN_MEMORY, false);
                  checked = dialog.pInMemoryCheck->GetValue();
              }),
              wxID_CANCEL);
    EXPECT_TRUE(checked);
    EXPECT_EQ(HistoryTitles(), std::vector<wxString>{"in memory"});

    // OK drops what memory held and reopens the file of the options.
    answers.Message(wxID_OK);
    EXPECT_EQ(RunOptions([](DatabaseOptionsCH& dialog) {
                  Toggle(&dialog, DatabaseOptionsCH::ID_IN_MEMORY, false);
              }),
              wxID_OK);
    EXPECT_EQ(answers.Shown().back(), "This will delete all the data stored in memory, continue?");
    EXPECT_FALSE(Config().ReadBool("/Options/InMemoryDB", true));
    EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(HistoryFile()));
    EXPECT_EQ(HistoryTitles(), (std::vector<wxString>{"a", "b"}));
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
}

TEST_F(DatabaseOptionsTest, AnInMemoryHistorySavedToAFileContinuesThere)
{
    Config().Write("/Options/InMemoryDB", true);
    Start();
    ASSERT_EQ(tab->GetPathToDBFile(), ":memory:");
    historytest::FixtureClip clip;
    clip.title = "kept";
    historytest::Insert(*HistoryData(), clip);
    const std::string target = sandbox.File("saved.db");

    DialogAnswers answers;
    answers.File(target);
    EXPECT_EQ(RunOptions([](DatabaseOptionsCH& dialog) {
                  Click(&dialog, DatabaseOptionsCH::ID_SAVE_TO_FILE);
              }),
              wxID_OK);
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    EXPECT_FALSE(Config().ReadBool("/Options/InMemoryDB", true));
    EXPECT_EQ(Config().Read("/Options/DBPath", ""), wxString::FromUTF8(target));
    EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(target));
    EXPECT_EQ(HistoryTitles(), std::vector<wxString>{"kept"});
}

TEST_F(DatabaseOptionsTest, TheCountFieldTakesOnlyNumbersAndOkStoresIt)
{
    WriteDatabase(HistoryFile(), {"a", "b", "c", "d", "e"});
    Start();
    EXPECT_EQ(mainFrame->countStoredItems, 50000);

    struct Edit
    {
        const char* typed;
        const char* shown;
        wxUint32 kept;
    };
    // The field holds five characters at most.
    const Edit edits[] = {
        {"-5", "99999", 99999}, {"007", "7", 7}, {"12", "12", 12},  {"12a", "12", 12},
        {"", "0", 0},           {" ", "0", 0},   {"+42", "42", 42}, {"99999", "99999", 99999},
        {"3", "3", 3},
    };
    // Cancel stores nothing.
    EXPECT_EQ(RunOptions([](DatabaseOptionsCH& dialog) { dialog.pCountText->SetValue("4"); }),
              wxID_CANCEL);
    EXPECT_EQ(mainFrame->countStoredItems, 50000);
    EXPECT_FALSE(Config().HasEntry("/Options/CountStoredItems"));

    EXPECT_EQ(RunOptions([&edits](DatabaseOptionsCH& dialog) {
                  EXPECT_EQ(dialog.pCountText->GetValue(), "50000");
                  for (const Edit& edit : edits) {
                      // What the field shows after the user's edit made it `typed`.
                      dialog.pCountText->SetValue(edit.typed);
                      EXPECT_EQ(dialog.pCountText->GetValue(), edit.shown) << edit.typed;
                      EXPECT_EQ(dialog.clipsToKeep, edit.kept) << edit.typed;
                  }
                  Click(&dialog, wxID_OK);
              }),
              wxID_OK);
    EXPECT_EQ(mainFrame->countStoredItems, 3);
    EXPECT_EQ(Config().ReadLong("/Options/CountStoredItems", 0), 3);

    // The history keeps that many unstarred clips when it opens again.
    tab->LoadDatabase(wxString());
    EXPECT_EQ(HistoryTitles(), (std::vector<wxString>{"c", "d", "e"}));
}

TEST_F(DatabaseOptionsTest, TypingIntoTheCountField)
{
    WriteDatabase(HistoryFile(), {"a"});
    Start();
    SetOption("/Options/CountStoredItems", 12);
    RunOptions([](DatabaseOptionsCH& dialog) {
        wxTextCtrl* field = dialog.pCountText;
        // Every change of the text that the field reports.
        int changes = 0;
        field->Bind(wxEVT_TEXT, [&changes](wxCommandEvent& event) {
            ++changes;
            event.Skip();
        });
        ASSERT_TRUE(testsupport::WaitFor([&dialog] { return dialog.IsShownOnScreen(); }));
        dialog.Raise();
        ASSERT_TRUE(testsupport::WaitFor([&dialog] { return dialog.IsActive(); }));
        field->SetFocus();
        ASSERT_TRUE(testsupport::WaitFor([field] { return wxWindow::FindFocus() == field; }));
        field->SetInsertionPointEnd();
        wxUIActionSimulator sim;
        sim.Text("3");
        EXPECT_TRUE(testsupport::WaitFor([field] { return field->GetValue() == "123"; }));
        // A letter is taken back; the caret stays where the last digit put it.
        const int before = changes;
        sim.Text("a");
        EXPECT_TRUE(testsupport::WaitFor([&] { return changes > before; }));
        EXPECT_EQ(field->GetValue(), "123");
        EXPECT_EQ(field->GetInsertionPoint(), 3);
        // Five characters at most: the keys beyond are not taken.
        sim.Text("456789");
        EXPECT_TRUE(testsupport::WaitFor([field] { return field->GetValue().length() == 5; }));
        EXPECT_EQ(field->GetValue(), "12345");
        EXPECT_EQ(dialog.clipsToKeep, 12345u);
    });
}

TEST_F(DatabaseOptionsTest, StatisticsAndEmptyingKeepTheStarredClips)
{
    WriteDatabase(HistoryFile(), {"s", "a", "b"}, wxString(), true);
    Start();
    DialogAnswers answers;
    answers.Message(wxID_CANCEL).Message(wxID_OK);
    // Cancel keeps every clip and the dialog open.
    RunOptions([](DatabaseOptionsCH& dialog) {
        SaveScreenshotIfAsked(&dialog, "database-options");
        EXPECT_TRUE(dialog.pStatisticsText->IsShown());
        const wxString label = dialog.pStatisticsText->GetLabel();
        EXPECT_TRUE(label.StartsWith("Database size - ")) << label;
        EXPECT_TRUE(label.EndsWith(", count of clips - 3, starred - 1")) << label;
        EXPECT_FALSE(label.Contains("Not available")) << label;
        Click(&dialog, DatabaseOptionsCH::ID_EMPTY);
        EXPECT_TRUE(dialog.IsModal());
    });
    EXPECT_EQ(HistoryTitles(), (std::vector<wxString>{"s", "a", "b"}));
    const MyDataProvider* before = HistoryData();
    EXPECT_EQ(
        RunOptions([](DatabaseOptionsCH& dialog) { Click(&dialog, DatabaseOptionsCH::ID_EMPTY); }),
        wxID_OK);
    EXPECT_EQ(answers.Shown().back(),
              "Do you want to delete all records (except starred) from the database?");
    EXPECT_NE(HistoryData(), before) << "reopened";
    EXPECT_EQ(HistoryTitles(), std::vector<wxString>{"s"});
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
}

TEST_F(DatabaseOptionsTest, ALockedHistoryOffersNoStatisticsNorActionsOnIt)
{
    WriteDatabase(HistoryFile(), {"a"}, "pw");
    Start();
    ASSERT_FALSE(tab->IsDatabaseOpen());
    RunOptions([](DatabaseOptionsCH& dialog) {
        EXPECT_FALSE(dialog.pStatisticsText->IsShown());
        for (int id : {DatabaseOptionsCH::ID_EMPTY, DatabaseOptionsCH::ID_CLEANUP,
                       DatabaseOptionsCH::ID_SET_PASSWORD})
            EXPECT_FALSE(Enabled(&dialog, id)) << id;
        for (int id : {DatabaseOptionsCH::ID_SWITCH, DatabaseOptionsCH::ID_CLONE,
                       DatabaseOptionsCH::ID_OPEN_FOLDER, DatabaseOptionsCH::ID_COUNT_TEXT})
            EXPECT_TRUE(Enabled(&dialog, id)) << id;
        EXPECT_EQ(dialog.GetTitle(), "Database : Clipboard history");
        SaveScreenshotIfAsked(&dialog, "database-options-locked");
    });
}

TEST_F(DatabaseOptionsTest, SettingChangingAndRemovingThePassword)
{
    WriteDatabase(HistoryFile(), {"a", "b"});
    Start();
    testsupport::LogRecorder log;

    // Runs the sequence: fills the fields, presses OK when it is enabled,
    // and reports whether OK was enabled.
    auto change = [this](const PasswordChange& texts, bool& okEnabled) {
        return RunOptions([&texts, &okEnabled](DatabaseOptionsCH& dialog) {
            dialogtest::ChangePasswordThrough(dialog, DatabaseOptionsCH::ID_SET_PASSWORD, texts,
                                              okEnabled, "set-password");
        });
    };

    bool okEnabled = false;
    // A plain database: a current password keeps OK disabled, and so do
    // repetitions that differ in letter case.
    EXPECT_EQ(change({"x", "new", "new"}, okEnabled), wxID_CANCEL);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(change({"", "New", "new"}, okEnabled), wxID_CANCEL);
    EXPECT_FALSE(okEnabled);

    // Given a password, the history is locked at once and opens with it.
    EXPECT_EQ(change({"", "s3cret", "s3cret"}, okEnabled), wxID_OK);
    EXPECT_TRUE(okEnabled);
    EXPECT_FALSE(tab->IsDatabaseOpen());
    EXPECT_TRUE(tab->pPasswordPanel->IsShown());
    EXPECT_EQ(TitlesIn(HistoryFile()), std::vector<wxString>{"<locked>"});
    Unlock(tab->pPasswordPanel, "s3cret");
    ASSERT_TRUE(tab->IsDatabaseOpen());
    EXPECT_TRUE(tab->IsDatabaseEncrypted());

    // An encrypted database wants its current password; a wrong one is
    // refused and changes nothing.
    EXPECT_EQ(change({"", "", ""}, okEnabled), wxID_CANCEL);
    EXPECT_FALSE(okEnabled);
    {
        DialogAnswers answers;
        answers.Message(wxID_OK);
        EXPECT_EQ(change({"wrong", "", ""}, okEnabled), wxID_CANCEL);
        EXPECT_EQ(answers.Shown(), std::vector<wxString>{"Incorrect password!"});
        EXPECT_TRUE(tab->IsDatabaseOpen());
        EXPECT_EQ(TitlesIn(HistoryFile(), "s3cret"), (std::vector<wxString>{"a", "b"}));
    }

    // Removing it: the history opens at once, plain.
    EXPECT_EQ(change({"s3cret", "", ""}, okEnabled), wxID_OK);
    EXPECT_TRUE(tab->IsDatabaseOpen());
    EXPECT_FALSE(tab->IsDatabaseEncrypted());
    EXPECT_EQ(TitlesIn(HistoryFile()), (std::vector<wxString>{"a", "b"}));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DatabaseOptionsTest, OpenFolderAndTheMakersPageGoToTheDesktop)
{
    WriteDatabase(HistoryFile(), {"a"});
    Start();
    fs::create_directory(sandbox.Path() / "recorder");
    BrowserRecorder desktop(sandbox.Path() / "recorder");
    NoFileHandlers noHandlers(sandbox.File("no-handlers"));
    // The folder of the file the options name, also while in memory.
    RunOptions(
        [](DatabaseOptionsCH& dialog) { Click(&dialog, DatabaseOptionsCH::ID_OPEN_FOLDER); });
    EXPECT_TRUE(desktop.WaitForPage(sandbox.Path().string()));
    // The main window's command of the maker's page.
    wxCommandEvent social(wxEVT_MENU, MainFrame::ID_SOCIAL_PAGE);
    mainFrame->GetEventHandler()->ProcessEvent(social);
    EXPECT_TRUE(desktop.WaitForPage(ShareDlg::socialPageUrl));
}
