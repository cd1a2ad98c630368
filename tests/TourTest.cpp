// The whole program as a new user meets it, in one sitting, on a desktop
// with a window manager, a tray and notifications, from a fresh data folder:
// the first start through the wizard; a text, an HTML page, a picture and a
// file list copied by other programs; a search; a star and a new label;
// pastes into a GTK text field, by the main window, by Quick Copy and from a
// snippet made of a clip; two clips exported; the clean-up wizard; the
// history encrypted with a password, the program quit and started again, and
// the history unlocked from its password panel; quit. Afterwards every clip,
// snippet, label and option is where the user left it, and both database
// files pass the engine's integrity check.
#include "App/HistoryTab/CHFrame.h"
#include "App/SnippetsTab/SNFrame.h"
#include "ClipboardTestHelpers.h"
#include "Core/ClipType.h"
#include "Core/MyDataProvider.h"
#include "Core/SNData.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlResultSet.h"
#include "DialogAnswers.h"
#include "FirstRunWizardSteps.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/CleanupWizard.h"
#include "GUI/ExportWizard.h"
#include "GUI/ManageTagDlg.h"
#include "GUI/PasswordFrame.h"
#include "GUI/SNTreeCtrl.h"
#include "GUI/SetPasswordDlg.h"
#include "HistoryTabFixture.h"
#include "HotKeyTestHelpers.h"
#include "Options/DatabaseOptionsCH.h"
#include "Platform/Activation.h"
#include "Platform/TrayIcons.h"
#include "Platform/Windows.h"
#include "ReceiverWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace firstrunwizard;
using fixtures::ReceiverWindow;
using historytest::ModalAnswer;

// One stored clip as the user sees it.
struct Row
{
    int id;
    int type;
    wxString title;
    int starred;
    wxString tags;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << "{" << row.id << ", type " << row.type << ", \"" << row.title.utf8_string()
               << "\", starred " << row.starred << ", \"" << row.tags.utf8_string() << "\"}";
}

std::vector<Row> Rows(SqlDatabase& db)
{
    std::vector<Row> rows;
    SqlResultSet result =
        db.ExecuteQuery("SELECT id, type, title, starred, tags FROM log ORDER BY id;");
    while (result.NextRow())
        rows.push_back({result.GetInt(0), result.GetInt(1), result.GetAsString(2), result.GetInt(3),
                        result.GetAsString(4)});
    return rows;
}

std::string IntegrityCheck(SqlDatabase& db)
{
    SqlResultSet result = db.ExecuteQuery("PRAGMA integrity_check;");
    return result.NextRow() ? result.GetAsString(0).utf8_string() : std::string();
}

class TourTest : public historytest::HistoryTabFixture
{
protected:
    void SetUp() override
    {
        HistoryTabFixture::SetUp();
        // A new user: none of the settings that the other tests make.
        for (const char* key : {"/Stat/Wizard", "/Options/MonitorClipBoard",
                                "/Options/HideWindowAfter", "/Options/MinimizeOnRun"})
            Config().DeleteEntry(key);
        Config().Flush();
    }

    // Starts the program as the application does.
    CHFrame* StartProgram()
    {
        MainFrameFixture::Start();
        tab = HistoryTab();
        return tab;
    }

    // The user's way out: Alt+X in the main window and OK to the question.
    void Quit(DialogAnswers& answers)
    {
        ASSERT_TRUE(BringMainWindowToFront());
        const size_t asked = answers.Shown().size();
        answers.Message(wxID_OK);
        ASSERT_TRUE(Keys("alt+x"));
        ASSERT_TRUE(testsupport::WaitFor([] { return mainFrame == nullptr; }));
        ASSERT_EQ(answers.Shown().size(), asked + 1);
        EXPECT_EQ(answers.Shown().back(), "Quit program?");
        tab = nullptr;
    }

    // Whether the window manager and the toolkit both have the main window
    // in front.
    static bool MainWindowInFront()
    {
        const platform::XWindowId ours = platform::GetNativeWindow(mainFrame);
        return ours != 0 && mainFrame->IsShown() && mainFrame->IsActive() &&
               testsupport::ActiveWindow() == ours;
    }

    // The main window in front: called by its hot key when hidden, else
    // brought up as a click on it brings it.
    static bool BringMainWindowToFront()
    {
        const platform::XWindowId window = platform::GetNativeWindow(mainFrame);
        const bool onScreen =
            mainFrame->IsShown() && window != 0 && platform::IsWindowViewable(window);
        if (!onScreen && !Keys("ctrl+d"))
            return false;
        auto lastPress = std::chrono::steady_clock::now();
        bool pressThroughLoop = onScreen;
        // Asked for without waiting: a window on its way to the screen is
        // mapped only once our event loop runs again, which a request that
        // waits for the window to become active would hold up.
        auto lastRequest = std::chrono::steady_clock::time_point();
        return testsupport::WaitFor([&] {
            if (MainWindowInFront())
                return true;
            const auto now = std::chrono::steady_clock::now();
            // The window on its way may reach the front before the
            // press does, which then sends it away, as a press on a
            // window in front should: still hidden once the press went
            // through our loop (read in one turn, handled in the next),
            // the window is called by another press.
            if (!pressThroughLoop) {
                pressThroughLoop = true;
            } else if (!onScreen && !mainFrame->IsShown() && now - lastPress >= 1s) {
                if (!Keys("ctrl+d"))
                    return false;
                lastPress = std::chrono::steady_clock::now();
                pressThroughLoop = false;
                return false;
            }
            const platform::XWindowId ours = platform::GetNativeWindow(mainFrame);
            if (mainFrame->IsShown() && ours != 0 && now - lastRequest >= 500ms) {
                lastRequest = now;
                testsupport::RunCommand("xdotool windowactivate " + std::to_string(ours) +
                                        " >/dev/null 2>&1");
            }
            return false;
        });
    }

    // The user in another program presses the main hot key: the main window
    // comes up over it, the program the target of a paste.
    static bool CallOver(ReceiverWindow& program)
    {
        return program.Activate() && Keys("ctrl+d") && testsupport::WaitFor(MainWindowInFront) &&
               mainFrame->pasteTargetWindow == program.window;
    }

    // The keyboard focus in the history list, for keys.
    bool FocusList()
    {
        HistoryList()->SetFocus();
        return testsupport::WaitFor([this] { return wxWindow::FindFocus() == HistoryList(); });
    }

    std::vector<Row> HistoryRows() { return Rows(*HistoryData()->GetDatabase()); }

    // Waits until the history holds `count` clips; the newest.
    Row WaitForClips(size_t count)
    {
        std::vector<Row> rows;
        testsupport::WaitFor([&] {
            rows = HistoryRows();
            return rows.size() == count;
        });
        EXPECT_EQ(rows.size(), count);
        return rows.empty() ? Row{} : rows.back();
    }

    Row RowOf(int id)
    {
        for (const Row& row : HistoryRows())
            if (row.id == id)
                return row;
        return Row{};
    }

    // The text the GTK field holds, as it last reported it.
    static std::string FieldText(ReceiverWindow& field)
    {
        const std::vector<std::string> lines = field.Lines("text ", 0);
        return lines.empty() ? std::string() : fixtures::Unescape(lines.back().substr(5));
    }

    std::string HistoryFile() const { return sandbox.File("kestri.db"); }
    std::string SnippetsFile() const { return sandbox.File("snippets.sdb"); }
};

} // namespace

TEST_F(TourTest, ANewUsersFirstSessionsLeaveEverythingWhereTheUserPutIt)
{
    DialogAnswers answers;

    // The first start: the wizard over the main window. The user goes
    // through it with Alt+N, lets it copy its practice clips and finishes.
    ASSERT_NE(StartProgram(), nullptr);
    EXPECT_TRUE(testsupport::WaitFor([] { return platform::GetEmbeddedTrayIcons().size() == 1; }))
        << "the program's icon in the tray";
    ASSERT_NE(Wizard(), nullptr);
    ASSERT_TRUE(ActivateWizard());
    ASSERT_TRUE(Keys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPHotKey1>());
    ASSERT_TRUE(Keys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPHowItWorks>());
    ASSERT_TRUE(Keys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPPractice1>());
    WPPractice1* practice = CurrentPage<WPPractice1>();
    answers.Message(wxID_OK);
    ASSERT_TRUE(testsupport::ClickOn(practice->copyClipsButton));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !answers.Shown().empty(); }, 30s));
    EXPECT_EQ(answers.Shown().back(), "Test clips were successfully copied to the clipboard");
    WaitForClips(6);
    ASSERT_TRUE(testsupport::ClickOn(practice->understandCheck));
    ASSERT_TRUE(testsupport::WaitFor([] { return NextButton()->IsEnabled(); }));
    ASSERT_TRUE(ActivateWizard());
    ASSERT_TRUE(Keys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPHotKey2>());
    ASSERT_TRUE(Keys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPPractice2>());
    ASSERT_TRUE(Keys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPFinish>());
    ASSERT_TRUE(Keys("alt+f"));
    ASSERT_TRUE(testsupport::WaitFor([] { return Wizard() == nullptr; }));

    // Other programs copy a picture, a list of files, an HTML page and a
    // text; each becomes a clip of its kind.
    const std::string png = sandbox.File("sunset.png");
    wxImage picture(6, 4);
    picture.SetRGB(wxRect(0, 0, 6, 4), 250, 120, 30);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    const std::string uriList =
        "file://" + sandbox.File("plan.odt") + "\r\nfile://" + sandbox.File("budget.ods") + "\r\n";
    const std::string text = "Meeting at ten in room 4";
    testsupport::WriteFile(sandbox.File("text"), text);
    std::unique_ptr<cliptest::XclipOwner> xclip;
    std::unique_ptr<cliptest::ClipOwner> owner;

    xclip = std::make_unique<cliptest::XclipOwner>(png, "image/png");
    ASSERT_TRUE(xclip->Ready());
    const Row pictureClip = WaitForClips(7);
    EXPECT_EQ(pictureClip.type, CT_BITMAP) << pictureClip;
    owner = std::make_unique<cliptest::ClipOwner>(std::vector<std::string>{
        "text/uri-list=" + uriList, "x-special/gnome-copied-files=copy\n" + uriList});
    ASSERT_TRUE(owner->Ready());
    const Row filesClip = WaitForClips(8);
    EXPECT_EQ(filesClip.type, CT_FILE) << filesClip;
    owner = std::make_unique<cliptest::ClipOwner>(std::vector<std::string>{
        "text/html=<p>Quarterly <b>report</b></p>", "UTF8_STRING=Quarterly report"});
    ASSERT_TRUE(owner->Ready());
    const Row htmlClip = WaitForClips(9);
    EXPECT_EQ(htmlClip.type, CT_HTML) << htmlClip;
    EXPECT_EQ(htmlClip.title, "Quarterly report");
    xclip = std::make_unique<cliptest::XclipOwner>(sandbox.File("text"));
    ASSERT_TRUE(xclip->Ready());
    const Row textClip = WaitForClips(10);
    EXPECT_EQ(textClip.type, CT_TEXT) << textClip;
    EXPECT_EQ(textClip.title, wxString(text));

    // A search typed in the list finds the HTML page; F9 lists all again.
    ASSERT_TRUE(BringMainWindowToFront());
    ASSERT_TRUE(FocusList());
    ASSERT_TRUE(Type("quarterly"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return TreeIds() == std::vector<int>{htmlClip.id}; }));
    ASSERT_TRUE(Keys("F9"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return TreeIds().size() == 10; }));

    // A star for the text by its key; a new label made in the label manager
    // and given to the HTML page by its key.
    Select({textClip.id});
    ASSERT_TRUE(FocusList());
    ASSERT_TRUE(Keys("alt+1"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return RowOf(textClip.id).starred == 1; }));
    {
        answers.Text("Travel");
        auto manager = ModalAnswer::On<ManageTagDlg>([](ManageTagDlg& dialog) {
            EXPECT_TRUE(testsupport::PressButton(&dialog, ManageTagDlg::ID_ADD));
            EXPECT_TRUE(testsupport::PressButton(&dialog, wxID_CLOSE));
        });
        Command(CHFrame::ID_MANAGE_LABELS);
        EXPECT_TRUE(manager->Done());
    }
    EXPECT_EQ(HistoryData()->ReadOptionsString("tags"), ",Important,Work,Private,Travel,");
    Select({htmlClip.id});
    ASSERT_TRUE(FocusList());
    // (The menus take the new label once the dialog is gone.)
    ASSERT_TRUE(testsupport::WaitFor([] {
        return mainFrame->GetMenuBar()->FindItem(CHFrame::ID_ADD_LABEL_FIRST + 3) != nullptr;
    }));
    ASSERT_TRUE(Keys("alt+7"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return RowOf(htmlClip.id).tags == ",Travel,"; }));
    EXPECT_EQ(RowOf(htmlClip.id).starred, 1);

    // Pasting into another program's GTK field: the main hot key over it,
    // the clip chosen, Enter.
    ReceiverWindow field({TEXT_ENTRY_RECEIVER_PATH, "--title", "Notes"});
    ASSERT_TRUE(CallOver(field));
    Select({textClip.id});
    ASSERT_TRUE(FocusList());
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return FieldText(field) == text; })) << field.Report();

    // Quick Copy: the previous clip by its hot key, pasted when the keys are
    // let go.
    ASSERT_TRUE(field.Activate());
    ASSERT_TRUE(Keys("ctrl+shift+Up"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return FieldText(field) == text + "Quarterly report"; }))
        << field.Report();

    // A snippet made of the HTML page's clip, then pasted from the
    // snippets tab into the field.
    ASSERT_TRUE(BringMainWindowToFront());
    auto* snippetsTab = SnippetsTab();
    ASSERT_NE(snippetsTab, nullptr);
    SNDataProvider* snippets = SnippetsData();
    const int snippetsBefore = snippets->GetCountChildForId(0);
    Select({htmlClip.id});
    {
        ModalAnswer editor(wxID_SAVE);
        Command(CHFrame::ID_CREATE_TEXT_SNIPPET);
        EXPECT_TRUE(editor.Done());
    }
    ASSERT_EQ(snippets->GetCountChildForId(0), snippetsBefore + 1);
    const int snippetId = snippets->ExecuteScalarHelper("SELECT max(id) FROM common;", "newest");
    const SNDataBasePtr snippet = snippets->GetSnippetData(snippetId);
    ASSERT_TRUE(snippet);
    EXPECT_EQ(snippet->name, "Quarterly report");
    const std::string snippetText = snippet->data.utf8_string();
    ASSERT_FALSE(snippetText.empty());
    // Still in the main window, now on the snippets tab, the user pastes the
    // new snippet into the program it was called from.
    ASSERT_EQ(Notebook()->GetSelection(), 1);
    ASSERT_EQ(mainFrame->pasteTargetWindow, field.window);
    const wxTreeItemId snippetItem = SnippetsTree()->FindItemById(snippetId);
    ASSERT_TRUE(snippetItem.IsOk());
    SnippetsTree()->UnselectAll();
    SnippetsTree()->SelectItem(snippetItem);
    ASSERT_TRUE(BringMainWindowToFront());
    SnippetsTree()->SetFocus();
    ASSERT_TRUE(testsupport::WaitFor([&] { return wxWindow::FindFocus() == SnippetsTree(); }));
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return FieldText(field) == text + "Quarterly report" + snippetText;
    })) << field.Report();
    Notebook()->SetSelection(0);

    // The HTML page and the text exported into one file, the folder chosen
    // in the folder dialog.
    ASSERT_TRUE(BringMainWindowToFront());
    const fs::path exportFolder = sandbox.Path() / "exports";
    fs::create_directories(exportFolder);
    wxString exportResult;
    {
        auto exporter = ModalAnswer::On<ExportWizard>([&](ExportWizard& wizard) {
            EXPECT_TRUE(testsupport::PressButton(&wizard, wxID_FORWARD));
            // As the folder dialog of its Browse button sets it.
            wizard.pPathPage->pFolderText->SetValue(wxString::FromUTF8(exportFolder.string()));
            wizard.pPathPage->pNameText->SetValue("two clips.txt");
            EXPECT_TRUE(testsupport::PressButton(&wizard, wxID_FORWARD));
            EXPECT_TRUE(testsupport::WaitFor(
                [&] { return wizard.pFinishPage->pResultText->GetLabel().Contains("clips from"); },
                60s));
            exportResult = wizard.pFinishPage->pResultText->GetLabel();
            EXPECT_TRUE(testsupport::PressButton(&wizard, wxID_FORWARD));
            // A wizard that did not get so far is not left open.
            if (wizard.IsModal())
                wizard.EndModal(wxID_CANCEL);
        });
        Select({htmlClip.id, textClip.id});
        Command(CHFrame::ID_SAVE_TO_FILE);
        EXPECT_TRUE(exporter->Done());
    }
    const fs::path exported = exportFolder / "two clips.txt";
    EXPECT_TRUE(exportResult.StartsWith("2 clips from 2 were successfully exported to:\n\n" +
                                        wxString::FromUTF8(exported.string())))
        << exportResult;
    const std::string written = testsupport::ReadFile(exported);
    EXPECT_NE(written.find("Quarterly report\n\n" + text + "\n\n"), std::string::npos) << written;

    // The clean-up wizard: the practice clips go, by the program they came
    // from; then the file is compacted.
    {
        wxCommandEvent open(wxEVT_MENU, MainFrame::ID_CLEANUP_WIZARD);
        mainFrame->GetEventHandler()->ProcessEvent(open);
    }
    auto* cleanup = dynamic_cast<CleanupWizard*>(mainFrame->pCleanupWizard);
    ASSERT_NE(cleanup, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] { return cleanup->IsShown(); }));
    ASSERT_TRUE(testsupport::PressButton(cleanup, wxID_FORWARD));
    ASSERT_TRUE(testsupport::PressButton(cleanup, wxID_FORWARD));
    ASSERT_EQ(cleanup->GetCurrentPage(), cleanup->pApplicationsPage);
    wxListBox* programs = cleanup->pApplicationsPage->pApplicationList;
    const wxString ours = wxString::Format("6 - %s", program_invocation_short_name);
    const int entry = programs->FindString(ours);
    ASSERT_NE(entry, wxNOT_FOUND) << ours << " in " << wxJoin(programs->GetStrings(), '|');
    programs->SetSelection(entry);
    answers.Message(wxID_OK);
    ASSERT_TRUE(testsupport::PressButton(cleanup->pApplicationsPage, ApplicationsPage::ID_DELETE));
    EXPECT_EQ(cleanup->pApplicationsPage->pResultText->GetLabel(),
              "6 clips were deleted, 4 still in database.");
    ASSERT_TRUE(testsupport::PressButton(cleanup, wxID_FORWARD));
    ASSERT_TRUE(testsupport::PressButton(cleanup, wxID_FORWARD));
    ASSERT_EQ(cleanup->GetCurrentPage(), cleanup->pFinishPage);
    ASSERT_TRUE(testsupport::PressButton(cleanup->pFinishPage, FinishPage::ID_COMPACT));
    EXPECT_TRUE(cleanup->pFinishPage->pResultText->GetLabel().StartsWith(
        "Summary:\n\n  6 clips were deleted, 4 still in database.\n  "))
        << cleanup->pFinishPage->pResultText->GetLabel();
    ASSERT_TRUE(testsupport::PressButton(cleanup, wxID_FORWARD));
    ASSERT_TRUE(testsupport::WaitFor([] { return mainFrame->pCleanupWizard == nullptr; }));

    // What the user keeps: the four clips, with the star and the label.
    std::vector<Row> kept = {pictureClip, filesClip, htmlClip, textClip};
    kept[2].starred = 1;
    kept[2].tags = ",Travel,";
    kept[3].starred = 1;
    EXPECT_EQ(HistoryRows(), kept);

    // A password for the history, set in its database options: the history
    // locks at once and its file is unreadable without the password.
    {
        auto options = ModalAnswer::On<DatabaseOptionsCH>([](DatabaseOptionsCH& dialog) {
            auto passwords = ModalAnswer::On<SetPasswordDlg>([](SetPasswordDlg& set) {
                set.pNewPasswordText->SetValue("s3cret");
                set.pRepeatText->SetValue("s3cret");
                EXPECT_TRUE(testsupport::PressButton(&set, wxID_OK));
            });
            EXPECT_TRUE(testsupport::PressButton(&dialog, DatabaseOptionsCH::ID_SET_PASSWORD));
            EXPECT_TRUE(passwords->Done());
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        Command(CHFrame::ID_DATABASE_OPTIONS);
        EXPECT_TRUE(options->Done());
    }
    EXPECT_FALSE(tab->IsDatabaseOpen());
    EXPECT_TRUE(tab->pPasswordPanel->IsShown());
    {
        SqlDatabase plain;
        EXPECT_THROW(plain.Open(wxString::FromUTF8(HistoryFile())), SqlException);
    }

    // Quit and start again: the locked history comes up with its password
    // panel, where the password typed unlocks it.
    Quit(answers);
    ASSERT_NE(StartProgram(), nullptr);
    EXPECT_EQ(mainFrame->pTutorialWizard, nullptr);
    EXPECT_FALSE(tab->IsDatabaseOpen());
    ASSERT_TRUE(testsupport::WaitFor([] { return !hotkeytest::IsFree("ctrl+d"); }));
    // A locked history brings its window up by itself, for the password;
    // the user may press the hot key before it is on screen.
    ASSERT_TRUE(BringMainWindowToFront());
    ASSERT_TRUE(tab->pPasswordPanel->IsShown());
    auto* password =
        dynamic_cast<wxTextCtrl*>(tab->pPasswordPanel->FindWindow(PasswordFrame::ID_PASSWORD_TEXT));
    ASSERT_NE(password, nullptr);
    ASSERT_TRUE(testsupport::ClickOn(password));
    ASSERT_TRUE(testsupport::WaitFor([&] { return wxWindow::FindFocus() == password; }));
    ASSERT_TRUE(Type("s3cret"));
    ASSERT_TRUE(Keys("Return"));
    ASSERT_TRUE(testsupport::WaitFor([this] { return tab->IsDatabaseOpen(); }));
    EXPECT_TRUE(tab->IsDatabaseEncrypted());
    EXPECT_EQ(HistoryRows(), kept);
    EXPECT_TRUE(testsupport::WaitFor([&] { return TreeIds().size() == kept.size(); }));
    Quit(answers);

    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
    EXPECT_EQ(answers.Waiting(), 0u);

    // Everything as the user left it, read from the files themselves.
    SqlDatabase history;
    ASSERT_NO_THROW(history.Open(wxString::FromUTF8(HistoryFile()), "s3cret"));
    EXPECT_EQ(Rows(history), kept);
    {
        SqlResultSet labels = history.ExecuteQuery("SELECT value FROM options WHERE key='tags';");
        ASSERT_TRUE(labels.NextRow());
        EXPECT_EQ(labels.GetAsString(0), ",Important,Work,Private,Travel,");
    }
    EXPECT_EQ(IntegrityCheck(history), "ok");

    SqlDatabase snippetsFile;
    ASSERT_NO_THROW(snippetsFile.Open(wxString::FromUTF8(SnippetsFile())));
    {
        SqlResultSet made = snippetsFile.ExecuteQuery(
            wxString::Format("SELECT name, data, pid FROM common WHERE id=%d;", snippetId));
        ASSERT_TRUE(made.NextRow());
        EXPECT_EQ(made.GetAsString(0), "Quarterly report");
        EXPECT_EQ(made.GetAsString(1).utf8_string(), snippetText);
        EXPECT_EQ(made.GetInt(2), 0);
    }
    EXPECT_EQ(IntegrityCheck(snippetsFile), "ok");

    const std::string options = testsupport::ReadFile(sandbox.File("kestrilog.cfg"));
    EXPECT_NE(options.find("Wizard=1"), std::string::npos) << options;
    EXPECT_NE(options.find("Folder=" + exportFolder.string()), std::string::npos) << options;
}
