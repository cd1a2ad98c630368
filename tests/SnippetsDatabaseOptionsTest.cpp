// The snippets database options and the set-password dialog inside a real
// main window, on a private display, with real snippets files: switching,
// cloning (with changes not yet saved), the password set, changed and
// removed, and the refusals: the history's file, a clone or a new key that
// cannot be written.
#include "DialogAnswers.h"
#include "DialogDriving.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "App/SnippetsTab/SNFrame.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "GUI/PasswordFrame.h"
#include "GUI/SNTreeCtrl.h"
#include "GUI/SetPasswordDlg.h"
#include "MainFrameFixture.h"
#include "Options/DatabaseOptionsSN.h"
#include "Platform/FileDialog.h"
#include "Utility/DatabaseFileLock.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace snippetstest;
namespace fs = std::filesystem;

namespace {

using dialogtest::Click;
using dialogtest::PasswordChange;
using dialogtest::Unlock;

class SnippetsDatabaseOptionsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        Config().Write("/Options/DBPath", wxString::FromUTF8(historyFile));
        Config().Write("/Options/SnippetsPath", wxString::FromUTF8(snippetsFile));
        MakeFile(snippetsFile, "",
                 {createCommon, "INSERT INTO common (pid, pos, name, data) VALUES (0, 1, 'one', "
                                "'first');"});
        Start();
        mainFrame->Gate().Close();
        tab = SnippetsTab();
        ASSERT_TRUE(tab->IsDatabaseOpen());
    }

    // Runs the options dialog as the tab's command does; `act` runs inside
    // its modal loop, and a dialog it leaves open is cancelled.
    int RunOptions(const std::function<void(DatabaseOptionsSN&)>& act)
    {
        return dialogtest::RunModal<DatabaseOptionsSN>(tab, act, *mainFrame);
    }

    // The set-password sequence with these texts; whether OK was enabled.
    int ChangePassword(const PasswordChange& texts, bool& okEnabled)
    {
        return RunOptions([&texts, &okEnabled](DatabaseOptionsSN& dialog) {
            dialogtest::ChangePasswordThrough(dialog, DatabaseOptionsSN::ID_SET_PASSWORD, texts,
                                              okEnabled, "snippets-set-password");
        });
    }

    // The names of the snippets in the file, read with `key`; {"<locked>"}
    // when the key does not open it.
    static std::vector<std::string> Names(const std::string& path, const std::string& key)
    {
        std::vector<std::string> names;
        for (const Row& row : ReadRows(path, key))
            names.push_back(row.name);
        if (names.empty())
            names.push_back("<locked>");
        return names;
    }

    // A new snippet stored through the tab's database, not yet written.
    void AddSnippet(const char* name)
    {
        SNDataBasePtr item = CreateSNData(SNDataBase::SNT_TEXT);
        item->name = name;
        item->pid = 0;
        item->pos = SnippetsData()->GetCountChildForId(0) + 1;
        ASSERT_TRUE(SnippetsData()->SaveSnippetData(item));
    }

    // The sandbox's files whose names begin with `prefix`, sorted.
    std::vector<std::string> FilesNamedAfter(const std::string& prefix) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(sandbox.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string historyFile = sandbox.File("kestri.db");
    std::string snippetsFile = sandbox.File("notes.sdb");
    SNFrame* tab = nullptr;
};

// Holds the toolkit's file chooser of the file dialog shown while it lives
// past the dialog's end, as a look-up of a folder that the chooser started and
// a busy machine has not answered yet does: the chooser outlives its own
// destruction, its lists gone.
class FileChooserHold : public wxModalDialogHook
{
public:
    FileChooserHold() { Register(); }
    ~FileChooserHold() override
    {
        Unregister();
        if (chooser)
            g_object_unref(chooser);
    }
    FileChooserHold(const FileChooserHold&) = delete;
    FileChooserHold& operator=(const FileChooserHold&) = delete;

    bool Holds() const { return chooser != nullptr; }
    // Whether a timer of the chooser's own still waits to run.
    bool HasTimer() const
    {
        return chooser &&
               g_main_context_find_source_by_funcs_user_data(nullptr, &g_timeout_funcs, chooser);
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<wxFileDialog*>(dialog) && !chooser) {
            chooser = platform::FindFileChooser(dialog->GetHandle());
            if (chooser)
                g_object_ref(chooser);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    GtkWidget* chooser = nullptr;
};

// Counts the toolkit's criticals while it lives; each still reaches stderr.
class ToolkitCriticals
{
public:
    ToolkitCriticals()
        : handler(g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, &ToolkitCriticals::Record, this))
    {}
    ~ToolkitCriticals() { g_log_remove_handler("Gtk", handler); }
    ToolkitCriticals(const ToolkitCriticals&) = delete;
    ToolkitCriticals& operator=(const ToolkitCriticals&) = delete;

    const std::vector<std::string>& Messages() const { return messages; }

private:
    static void Record(const gchar* domain, GLogLevelFlags level, const gchar* message,
                       gpointer self)
    {
        static_cast<ToolkitCriticals*>(self)->messages.emplace_back(message ? message : "");
        g_log_default_handler(domain, level, message, nullptr);
    }

    guint handler;
    std::vector<std::string> messages;
};

} // namespace

// The path of the file stands whole in the dialog at its own size, also
// the longer one of a data folder under a long user name.
TEST_F(SnippetsDatabaseOptionsTest, ThePathStandsWholeAtTheDialogsSize)
{
    Close();
    const fs::path folder =
        sandbox.Path() / "home" / "alexandra.konstantinopoulou" / ".local" / "share" / "Kestrilog";
    fs::create_directories(folder);
    const std::string path = (folder / "snippets.sdb").string();
    MakeFile(path, "", {createCommon});
    Config().Write("/Options/SnippetsPath", wxString::FromUTF8(path));
    Start();
    tab = SnippetsTab();
    ASSERT_TRUE(tab->IsDatabaseOpen());
    RunOptions([&path](DatabaseOptionsSN& dialog) {
        auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(DatabaseOptionsSN::ID_PATH_TEXT));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(testsupport::WaitFor([&] { return field->IsShownOnScreen(); }));
        EXPECT_EQ(field->GetValue(), wxString::FromUTF8(path));
        EXPECT_TRUE(dialogtest::ShowsItsTextWhole(*field));
        SaveScreenshotIfAsked(&dialog, "snippets-database-options");
    });
}

TEST_F(SnippetsDatabaseOptionsTest, CloneHoldsEveryChangeAndTheTabGoesOnInTheCopy)
{
    AddSnippet("unsaved");
    ASSERT_TRUE(SnippetsData()->modified);
    const std::string copy = sandbox.File("copy.sdb");
    DialogAnswers answers;
    answers.File(copy);
    EXPECT_EQ(RunOptions([](DatabaseOptionsSN& d) { Click(&d, DatabaseOptionsSN::ID_CLONE); }),
              wxID_OK);
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    EXPECT_EQ(Names(copy, ""), (std::vector<std::string>{"one", "unsaved"}));
    // The old file got the change too before it was left.
    EXPECT_EQ(Names(snippetsFile, ""), (std::vector<std::string>{"one", "unsaved"}));
    EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(copy));
    EXPECT_EQ(Config().Read("/Options/SnippetsPath", ""), wxString::FromUTF8(copy));
    EXPECT_TRUE(tab->IsDatabaseOpen());
    EXPECT_EQ(FilesNamedAfter("copy.sdb"), std::vector<std::string>{"copy.sdb"})
        << "nothing is left beside the copy";
}

// The name of the copy typed and Enter pressed at once: the chooser's timer
// that follows the name still waits when the dialog ends, and runs before the
// chooser goes, not on a chooser whose lists are gone.
TEST_F(SnippetsDatabaseOptionsTest, AFileNameConfirmedAsSoonAsTypedLeavesTheChooserNothingToDo)
{
    const std::string copy = sandbox.File("copy.sdb");
    ToolkitCriticals criticals;
    {
        FileChooserHold hold;
        DialogAnswers answers;
        answers.FileTypedLast(copy);
        EXPECT_EQ(RunOptions([](DatabaseOptionsSN& d) { Click(&d, DatabaseOptionsSN::ID_CLONE); }),
                  wxID_OK);
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
        ASSERT_TRUE(hold.Holds());
        // What the chooser still had waiting, if anything, runs now.
        EXPECT_TRUE(testsupport::WaitFor([&hold] { return !hold.HasTimer(); }));
    }
    EXPECT_TRUE(criticals.Messages().empty()) << criticals.Messages().front();
    EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(copy));
    EXPECT_EQ(Names(copy, ""), std::vector<std::string>{"one"});
}

// A locked file cannot be read through the tab: its bytes are copied as they
// are, through a new file that replaces the target only when complete.
TEST_F(SnippetsDatabaseOptionsTest, ALockedFileIsClonedAsItIsAndTheTabGoesOnInTheCopy)
{
    bool okEnabled = false;
    ASSERT_EQ(ChangePassword({"", "k1", "k1"}, okEnabled), wxID_OK);
    ASSERT_FALSE(tab->IsDatabaseOpen());
    const std::string copy = sandbox.File("copy.sdb");
    testsupport::WriteFile(copy, "an older file");
    DialogAnswers answers;
    answers.File(copy);
    EXPECT_EQ(RunOptions([](DatabaseOptionsSN& d) { Click(&d, DatabaseOptionsSN::ID_CLONE); }),
              wxID_OK);
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    EXPECT_EQ(testsupport::ReadFile(copy), testsupport::ReadFile(snippetsFile));
    EXPECT_EQ(Names(copy, "k1"), std::vector<std::string>{"one"});
    EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(copy));
    EXPECT_EQ(Config().Read("/Options/SnippetsPath", ""), wxString::FromUTF8(copy));
    EXPECT_EQ(FilesNamedAfter("copy.sdb"), std::vector<std::string>{"copy.sdb"})
        << "nothing is left beside the copy";
}

TEST_F(SnippetsDatabaseOptionsTest, SwitchingKeepsTheChangesInTheOldFileAndOpensTheOther)
{
    fs::create_directory(sandbox.Path() / "other");
    const std::string other = (sandbox.Path() / "other" / "snippets.sdb").string();
    MakeFile(other, "",
             {createCommon, "INSERT INTO common (pid, pos, name) VALUES (0, 1, 'there');"});
    AddSnippet("unsaved");
    DialogAnswers answers;
    answers.File(other);
    EXPECT_EQ(RunOptions([](DatabaseOptionsSN& d) { Click(&d, DatabaseOptionsSN::ID_SWITCH); }),
              wxID_OK);
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(other));
    EXPECT_EQ(Config().Read("/Options/SnippetsPath", ""), wxString::FromUTF8(other));
    ASSERT_TRUE(tab->IsDatabaseOpen());
    EXPECT_EQ(SnippetsTree()->GetItemText(SnippetsTree()->FindFirstSnippet()), "there");
    EXPECT_EQ(Names(snippetsFile, ""), (std::vector<std::string>{"one", "unsaved"}));
}

TEST_F(SnippetsDatabaseOptionsTest, TheHistoryFileAndTheCurrentFileAreRefused)
{
    const std::string alias = sandbox.File("alias.db");
    ASSERT_TRUE(fs::exists(historyFile));
    fs::create_symlink(historyFile, alias);
    const std::string historyBytes = testsupport::ReadFile(historyFile);
    for (const std::string& path : {historyFile, alias}) {
        for (int button : {DatabaseOptionsSN::ID_SWITCH, DatabaseOptionsSN::ID_CLONE}) {
            SCOPED_TRACE(path + (button == DatabaseOptionsSN::ID_CLONE ? " clone" : " switch"));
            // Chosen among all files, as a file of another type is.
            DialogAnswers answers;
            answers.File(path, 1).Message(wxID_OK);
            EXPECT_EQ(RunOptions([button](DatabaseOptionsSN& d) { Click(&d, button); }),
                      wxID_CANCEL);
            ASSERT_EQ(answers.Shown().size(), 2u);
            EXPECT_TRUE(answers.Shown()[1].Contains("clip history")) << answers.Shown()[1];
        }
    }
    EXPECT_EQ(testsupport::ReadFile(historyFile), historyBytes);
    EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(snippetsFile));
    // The current file again changes nothing, without a word.
    DialogAnswers answers;
    answers.File(snippetsFile);
    EXPECT_EQ(RunOptions([](DatabaseOptionsSN& d) { Click(&d, DatabaseOptionsSN::ID_CLONE); }),
              wxID_CANCEL);
    EXPECT_EQ(answers.Shown().size(), 1u);
}

// A file that another running instance has open is neither switched to nor
// written over, in the words of that instance's refusal at its start; once
// it lets go, switching works, and the file the tab leaves is free.
TEST_F(SnippetsDatabaseOptionsTest, AFileOpenInAnotherInstanceIsLeftToIt)
{
    const std::string theirs = sandbox.File("theirs.sdb");
    MakeFile(theirs, "",
             {createCommon, "INSERT INTO common (pid, pos, name) VALUES (0, 1, 'theirs');"});
    const std::string theirBytes = testsupport::ReadFile(theirs);
    DatabaseFileLock other;
    ASSERT_EQ(other.Acquire(wxString::FromUTF8(theirs), "/their/data/"),
              DatabaseFileLock::State::Held);
    for (int button : {DatabaseOptionsSN::ID_SWITCH, DatabaseOptionsSN::ID_CLONE}) {
        SCOPED_TRACE(button);
        DialogAnswers answers;
        answers.File(theirs).Message(wxID_OK);
        EXPECT_EQ(RunOptions([button](DatabaseOptionsSN& d) { Click(&d, button); }), wxID_CANCEL);
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
        ASSERT_EQ(answers.Shown().size(), 2u);
        EXPECT_TRUE(answers.Shown()[1].StartsWith(
            DatabaseInUseText(wxString::FromUTF8(theirs), "/their/data/")))
            << answers.Shown()[1];
        EXPECT_TRUE(answers.Shown()[1].Contains("/their/data/")) << answers.Shown()[1];
        EXPECT_EQ(tab->GetPathToDBFile(), wxString::FromUTF8(snippetsFile));
        EXPECT_EQ(testsupport::ReadFile(theirs), theirBytes);
    }

    other.Release();
    DialogAnswers answers;
    answers.File(theirs);
    EXPECT_EQ(RunOptions([](DatabaseOptionsSN& d) { Click(&d, DatabaseOptionsSN::ID_SWITCH); }),
              wxID_OK);
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    ASSERT_TRUE(tab->IsDatabaseOpen());
    EXPECT_EQ(SnippetsTree()->GetItemText(SnippetsTree()->FindFirstSnippet()), "theirs");
    DatabaseFileLock next;
    EXPECT_EQ(next.Acquire(wxString::FromUTF8(snippetsFile), wxString()),
              DatabaseFileLock::State::Held);
    EXPECT_EQ(other.Acquire(wxString::FromUTF8(theirs), wxString()),
              DatabaseFileLock::State::HeldByAnother);
}

TEST_F(SnippetsDatabaseOptionsTest, PasswordSetChangedAndRemovedTheFileReadableWithEachKey)
{
    bool okEnabled = false;
    // Plain to encrypted: the tab locks at once.
    EXPECT_EQ(ChangePassword({"", "k1", "k1"}, okEnabled), wxID_OK);
    EXPECT_TRUE(okEnabled);
    EXPECT_FALSE(tab->IsDatabaseOpen());
    EXPECT_TRUE(tab->pPasswordPanel->IsShown());
    EXPECT_EQ(Names(snippetsFile, ""), std::vector<std::string>{"<locked>"});
    EXPECT_EQ(Names(snippetsFile, "k1"), std::vector<std::string>{"one"});
    Unlock(tab->pPasswordPanel, "k1");
    ASSERT_TRUE(tab->IsDatabaseOpen());

    // A wrong current password changes nothing.
    {
        DialogAnswers answers;
        answers.Message(wxID_OK);
        EXPECT_EQ(ChangePassword({"k2", "k3", "k3"}, okEnabled), wxID_CANCEL);
        EXPECT_EQ(answers.Shown(), std::vector<wxString>{"Incorrect password!"});
        EXPECT_EQ(Names(snippetsFile, "k1"), std::vector<std::string>{"one"});
    }

    // Another key, with a change not yet saved: both reach the file.
    AddSnippet("two");
    EXPECT_EQ(ChangePassword({"k1", "k2", "k2"}, okEnabled), wxID_OK);
    EXPECT_EQ(Names(snippetsFile, "k1"), std::vector<std::string>{"<locked>"});
    EXPECT_EQ(Names(snippetsFile, "k2"), (std::vector<std::string>{"one", "two"}));
    Unlock(tab->pPasswordPanel, "k2");
    ASSERT_TRUE(tab->IsDatabaseOpen());

    // Back to plain: the tab opens at once.
    EXPECT_EQ(ChangePassword({"k2", "", ""}, okEnabled), wxID_OK);
    EXPECT_TRUE(tab->IsDatabaseOpen());
    EXPECT_FALSE(tab->IsDatabaseEncrypted());
    EXPECT_EQ(Names(snippetsFile, ""), (std::vector<std::string>{"one", "two"}));
    // The test opening never gave the snippets file the history's tables.
    SqlDatabase db;
    db.Open(wxString::FromUTF8(snippetsFile));
    EXPECT_FALSE(db.TableExists("log"));
}

TEST_F(SnippetsDatabaseOptionsTest, ANewKeyThatCannotBeWrittenIsReportedAndNothingChanges)
{
    // The file's folder is taken away and a plain file stands in its place:
    // nothing can be written there, whoever runs the test.
    const fs::path folder = sandbox.Path() / "sub";
    fs::create_directory(folder);
    const std::string file = (folder / "notes.sdb").string();
    fs::copy_file(snippetsFile, file);
    tab->SetPathToDBFile(wxString::FromUTF8(file));
    tab->LoadDatabase(wxString());
    ASSERT_TRUE(tab->IsDatabaseOpen());
    const std::string before = testsupport::ReadFile(file);
    fs::rename(folder, sandbox.Path() / "moved");
    testsupport::WriteFile(folder, "not a folder");

    bool okEnabled = false;
    int result = 0;
    {
        DialogAnswers answers;
        answers.Message(wxID_OK);
        wxLogNull quiet;
        result = ChangePassword({"", "k1", "k1"}, okEnabled);
        ASSERT_EQ(answers.Shown().size(), 1u);
        EXPECT_TRUE(answers.Shown()[0].Contains("password")) << answers.Shown()[0];
    }
    EXPECT_TRUE(okEnabled);
    // The dialog stayed open (the test cancelled it): no reload as if done.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(tab->IsDatabaseOpen());
    EXPECT_FALSE(tab->IsDatabaseEncrypted());
    fs::remove(folder);
    fs::rename(sandbox.Path() / "moved", folder);
    EXPECT_EQ(testsupport::ReadFile(file), before);
}
