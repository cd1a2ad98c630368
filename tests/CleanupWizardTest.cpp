// The clean-up wizard inside a real main window, on a private display, over
// a history file of known clips: opened once by the main window's command,
// its preview listing exactly the chosen clips in the history tab, deletions
// by format and by program, duplicates, compaction and its summary, the
// history's list given back when it goes, and a main window that goes first.
#include "GUI/CleanupWizard.h"
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "BrowserRecorder.h"
#include "ClipDatabaseSupport.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "DialogAnswers.h"
#include "DialogDriving.h"
#include "GUI/CHTreeCtrl.h"
#include "HistoryFixture.h"
#include "MainFrameFixture.h"
#include "Options/DatabaseOptionsCH.h"
#include "Platform/Activation.h"
#include "Platform/TrackingTooltip.h"
#include "Platform/Windows.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace {

using dialogtest::Click;
using namespace std::chrono_literals;

struct Clip
{
    const char* title;
    int type;
    int starred;
    const char* appname;
    int ageDays;
    const char* description;
    int datasize; // 0: as stored
};

// What the format page's defaults choose: unstarred pictures, file lists,
// unknown formats, clips over 500 KB and descriptions under 10 characters,
// created before the start of the day nine days ago.
const Clip clips[] = {
    {"old picture", 5, 0, "paint", 30, "a picture of the sea", 0},          // chosen
    {"old files", 4, 0, "files", 30, "/home/u/a.txt\n/home/u/b", 0},        // chosen
    {"new picture", 5, 0, "paint", 0, "a picture of the sky", 0},           // too new
    {"old long text", 1, 0, "editor", 30, "a text long enough", 0},         // kept
    {"old short", 1, 0, "editor", 30, "short", 0},                          // chosen
    {"starred picture", 5, 1, "paint", 30, "a starred picture", 0},         // starred
    {"big old text", 1, 0, "editor", 30, "a text long enough", 600 * 1024}, // chosen
    {"ten days old", 0, 0, "editor", 10, "unknown data format", 0},         // chosen
    {"nine days old", 0, 0, "editor", 9, "unknown data format", 0},         // too new
    {"copy", 1, 0, "browser", 1, "the same text again", 0},
    {"copy", 1, 0, "browser", 1, "the same text again", 0},
    {"copy", 1, 0, "browser", 0, "the same text again", 0},
};

class CleanupWizardTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        Config().Write("/Options/NumberOfDuplicateCheck", 20L);
        WriteHistory();
    }

    void WriteHistory()
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(sandbox.File("kestri.db")), wxString()));
        const wxDateTime now = wxDateTime::Now();
        for (const Clip& clip : clips) {
            historytest::FixtureClip row;
            row.title = clip.title;
            row.type = clip.type;
            row.starred = clip.starred;
            row.appname = clip.appname;
            row.description = wxString::FromUTF8(clip.description);
            row.text = row.description;
            row.created = (now - wxDateSpan::Days(clip.ageDays)).Format("%Y-%m-%d %H:%M:%S");
            const int id = historytest::Insert(provider, row);
            if (clip.datasize > 0)
                provider.GetDatabase()->ExecuteUpdate(wxString::Format(
                    "UPDATE log SET datasize = %i WHERE id = %i;", clip.datasize, id));
        }
    }

    void Start()
    {
        MainFrameFixture::Start();
        mainFrame->Gate().Close();
        tab = HistoryTab();
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->IsDatabaseOpen());
    }

    CleanupWizard* Open()
    {
        wxCommandEvent command(wxEVT_MENU, MainFrame::ID_CLEANUP_WIZARD);
        mainFrame->GetEventHandler()->ProcessEvent(command);
        auto* wizard = dynamic_cast<CleanupWizard*>(mainFrame->pCleanupWizard);
        EXPECT_NE(wizard, nullptr);
        return wizard;
    }

    // Shows the page, as the wizard's Next and Back buttons lead to it.
    static void Show(CleanupWizard* wizard, wxWizardPage* page)
    {
        if (wizard->GetCurrentPage() != page)
            wizard->ShowPage(page, true);
    }

    static void Check(wxWindow* page, int id, bool value)
    {
        auto* check = dynamic_cast<wxCheckBox*>(page->FindWindow(id));
        ASSERT_NE(check, nullptr) << id;
        check->SetValue(value);
    }

    // The titles the history tab lists, from the top.
    std::vector<wxString> TreeTitles()
    {
        std::vector<wxString> titles = testsupport::TreeTitles(*HistoryList());
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    std::vector<wxString> StoredTitles()
    {
        std::vector<wxString> titles;
        SqlResultSet rows =
            HistoryData()->GetDatabase()->ExecuteQuery("SELECT title FROM log ORDER BY title;");
        while (rows.NextRow())
            titles.push_back(rows.GetAsString(0));
        return titles;
    }

    static std::vector<wxString> AllTitles()
    {
        std::vector<wxString> titles;
        for (const Clip& clip : clips)
            titles.push_back(clip.title);
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    static std::vector<wxString> Without(std::vector<wxString> titles,
                                         std::initializer_list<const char*> gone)
    {
        for (const char* title : gone) {
            auto found = std::find(titles.begin(), titles.end(), title);
            if (found != titles.end())
                titles.erase(found);
        }
        return titles;
    }

    CHFrame* tab = nullptr;
};

// The window that `window` belongs to (WM_TRANSIENT_FOR), which the window
// manager keeps it in front of; 0 for none.
platform::XWindowId TransientFor(platform::XWindowId window)
{
    // "WM_TRANSIENT_FOR(WINDOW): window id # 0x400010"
    const std::string line = testsupport::CommandOutputLine("xprop -id " + std::to_string(window) +
                                                            " WM_TRANSIENT_FOR 2>/dev/null");
    const size_t id = line.find('#');
    return id == std::string::npos ? 0 : std::stoul(line.substr(id + 1), nullptr, 16);
}

// The clips the format page's defaults choose.
const std::initializer_list<const char*> chosenByDefault = {"old picture", "old files", "old short",
                                                            "big old text", "ten days old"};

} // namespace

TEST_F(CleanupWizardTest, OpensOnceAndGivesTheListBackWhenItGoes)
{
    Start();
    CleanupWizard* wizard = Open();
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(wizard->IsShown());
    EXPECT_EQ(wizard->GetCurrentPage(), wizard->pFirstPage);
    EXPECT_FALSE(wizard->FindWindow(wxID_BACKWARD)->IsEnabled());
    EXPECT_EQ(wizard->startClipCount, 12);
    EXPECT_NE(wizard->startFileSize, wxInvalidSize);
    // The text is wrapped at blanks.
    wxString welcome = wizard->pWelcomePage->pBodyText->GetLabel();
    welcome.Replace("\n", " ");
    EXPECT_TRUE(welcome.Contains("file " + wxString::FromUTF8(sandbox.File("kestri.db"))))
        << welcome;
    EXPECT_TRUE(welcome.Contains(", count of clips - 12, starred - 1")) << welcome;
    SaveScreenshotIfAsked(wizard, "cleanup-welcome");
    {
        BrowserRecorder desktop(sandbox.Path());
        NoFileHandlers noHandlers(sandbox.File("no-handlers"));
        Click(wizard->pWelcomePage, WelcomePage::ID_OPEN_FOLDER);
        EXPECT_TRUE(desktop.WaitForPage(sandbox.Path().string()));
    }
    // A second command leaves the open one.
    EXPECT_EQ(Open(), wizard);

    // A preview narrows the history's list; the close box ends the wizard,
    // which goes and gives the list of all clips back.
    Show(wizard, wizard->pOptionPage);
    Click(wizard->pOptionPage, OptionPage::ID_PREVIEW);
    EXPECT_EQ(TreeTitles().size(), chosenByDefault.size());
    wizard->Close();
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame->pCleanupWizard == nullptr; }));
    EXPECT_EQ(TreeTitles(), AllTitles());

    // Opened again: fresh, and Finish ends it the same way.
    wizard = Open();
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->GetCurrentPage(), wizard->pFirstPage);
    Show(wizard, wizard->pFinishPage);
    wxCommandEvent finish(wxEVT_BUTTON, wxID_FORWARD);
    finish.SetEventObject(wizard->FindWindow(wxID_FORWARD));
    wizard->FindWindow(wxID_FORWARD)->GetEventHandler()->ProcessEvent(finish);
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame->pCleanupWizard == nullptr; }));
}

TEST_F(CleanupWizardTest, PreviewListsExactlyWhatDeletingRemoves)
{
    Start();
    CleanupWizard* wizard = Open();
    ASSERT_TRUE(wizard);
    OptionPage* page = wizard->pOptionPage;
    Show(wizard, page);
    Click(page, OptionPage::ID_PREVIEW);
    const std::vector<wxString> chosen =
        Without(AllTitles(), {"new picture", "old long text", "starred picture", "nine days old",
                              "copy", "copy", "copy"});
    EXPECT_EQ(TreeTitles(), chosen);
    EXPECT_EQ(page->pResultText->GetLabel(), "5 clips selected (from 12).");
    SaveScreenshotIfAsked(wizard, "cleanup-formats");

    // Cancel to the question changes nothing.
    DialogAnswers answers;
    answers.Message(wxID_CANCEL);
    Click(page, OptionPage::ID_DELETE);
    EXPECT_EQ(page->pResultText->GetLabel(), "5 clips selected (from 12).");
    EXPECT_EQ(StoredTitles(), AllTitles());

    // OK deletes exactly those, the history lists every clip left, and the
    // deletions count towards the next compaction.
    const wxUint32 deletedBefore = HistoryData()->deletedCount;
    answers.Message(wxID_OK);
    Click(page, OptionPage::ID_DELETE);
    EXPECT_EQ(page->pResultText->GetLabel(), "5 clips were deleted, 7 still in database.");
    EXPECT_EQ(StoredTitles(), Without(AllTitles(), chosenByDefault));
    EXPECT_EQ(TreeTitles(), StoredTitles());
    EXPECT_EQ(HistoryData()->deletedCount, deletedBefore + 5);

    // Nothing chosen: the preview says so; Delete tells it in a message.
    for (int id :
         {OptionPage::ID_PICTURES, OptionPage::ID_FILE_LISTS, OptionPage::ID_UNKNOWN_FORMAT,
          OptionPage::ID_LARGE_CLIPS, OptionPage::ID_SHORT_TEXTS})
        Check(page, id, false);
    Click(page, OptionPage::ID_PREVIEW);
    EXPECT_EQ(page->pResultText->GetLabel(),
              "Filter options is empty. There are no clips for deletion.");
    answers.Message(wxID_OK);
    Click(page, OptionPage::ID_DELETE);
    EXPECT_EQ(answers.Shown().back(), "Filter options is empty. There are no clips for deletion.");
    EXPECT_EQ(page->pResultText->GetLabel(), "");
    EXPECT_EQ(StoredTitles(), Without(AllTitles(), chosenByDefault));
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
}

TEST_F(CleanupWizardTest, DeletedClipsAreStoredAgainWhenTheyComeBack)
{
    Start();
    // The history's duplicate list holds the newest clips, the copies among them.
    MCContentData again;
    {
        const MCContentDataPtr copy =
            HistoryData()->GetMCContentDataFromDB(12, true); // the newest "copy"
        ASSERT_TRUE(copy);
        again = *copy;
    }
    DuplicateCheckList* duplicates = tab->pDuplicateCheck.get();
    ASSERT_NE(duplicates, nullptr);
    EXPECT_EQ(cliptest::StoreCaptured(*HistoryData(), again, duplicates, true), -1)
        << "refused while stored";

    // Deleting the program's clips, then the same contents come again.
    CleanupWizard* wizard = Open();
    ASSERT_TRUE(wizard);
    ApplicationsPage* page = wizard->pApplicationsPage;
    Show(wizard, page);
    const wxArrayString entries = page->pApplicationList->GetStrings();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], "5 - editor");
    const int browser = page->pApplicationList->FindString("3 - browser");
    ASSERT_NE(browser, wxNOT_FOUND);
    page->pApplicationList->SetSelection(browser);
    Click(page, ApplicationsPage::ID_PREVIEW);
    EXPECT_EQ(TreeTitles(), (std::vector<wxString>{"copy", "copy", "copy"}));
    EXPECT_EQ(page->pResultText->GetLabel(), "3 clips selected (from 12).");

    DialogAnswers answers;
    answers.Message(wxID_OK);
    Click(page, ApplicationsPage::ID_DELETE);
    EXPECT_EQ(page->pResultText->GetLabel(), "3 clips were deleted, 9 still in database.");
    EXPECT_EQ(page->pApplicationList->FindString("3 - browser"), wxNOT_FOUND);
    EXPECT_EQ(page->pApplicationList->GetCount(), 3u);
    EXPECT_GT(cliptest::StoreCaptured(*HistoryData(), again, tab->pDuplicateCheck.get(), true), 0)
        << "stored again after the wizard deleted it";
}

TEST_F(CleanupWizardTest, DuplicatesOnceThenCompactionSumsUpTheOpening)
{
    Start();
    CleanupWizard* wizard = Open();
    ASSERT_TRUE(wizard);
    DialogAnswers answers;
    answers.Message(wxID_OK).Message(wxID_OK);

    Show(wizard, wizard->pDuplicatesPage);
    Click(wizard->pDuplicatesPage, DuplicatesPage::ID_DELETE_DUPLICATES);
    EXPECT_EQ(wizard->pDuplicatesPage->pResultText->GetLabel(),
              "2 clips were deleted, 10 still in database.");
    EXPECT_FALSE(wizard->pDuplicatesPage->pDeleteButton->IsEnabled());
    EXPECT_EQ(StoredTitles(), Without(AllTitles(), {"copy", "copy"}));

    Show(wizard, wizard->pOptionPage);
    Click(wizard->pOptionPage, OptionPage::ID_DELETE);

    Show(wizard, wizard->pFinishPage);
    Click(wizard->pFinishPage, FinishPage::ID_COMPACT);
    EXPECT_EQ(HistoryData()->deletedCount, 0u);
    const wxString summary = wizard->pFinishPage->pResultText->GetLabel();
    EXPECT_TRUE(summary.StartsWith("Summary:\n\n  7 clips were deleted, 5 still in database.\n  "))
        << summary;
    EXPECT_TRUE(summary.Contains(" was saved, current database size is ")) << summary;
    EXPECT_TRUE(summary.EndsWith(CleanupWizard::SizeText(wizard->DatabaseFileSize()))) << summary;
    SaveScreenshotIfAsked(wizard, "cleanup-summary");
    EXPECT_TRUE(answers.Unexpected().empty()) << answers.UnexpectedText();
}

TEST_F(CleanupWizardTest, ItStaysInFrontOfTheMainWindowWithTheKeyboardWhenAPreviewBringsTheListUp)
{
    Start();
    // The user's way in: the history's database options, "Clean up database".
    class PressCleanup : public wxModalDialogHook
    {
    public:
        PressCleanup() { Register(); }
        ~PressCleanup() override { Unregister(); }
        int Enter(wxDialog* dialog) override
        {
            if (dynamic_cast<DatabaseOptionsCH*>(dialog))
                dialog->CallAfter([dialog] {
                    EXPECT_TRUE(testsupport::PressButton(dialog, DatabaseOptionsCH::ID_CLEANUP));
                });
            return wxID_NONE;
        }
        void Exit(wxDialog*) override {}
    } pressCleanup;
    wxCommandEvent options(wxEVT_MENU, CHFrame::ID_DATABASE_OPTIONS);
    tab->GetEventHandler()->ProcessEvent(options);
    auto* wizard = dynamic_cast<CleanupWizard*>(mainFrame->pCleanupWizard);
    ASSERT_NE(wizard, nullptr);
    // The tab that ran the dialog has asked for the main window back as the
    // dialog returned; a wizard shown before then lost the front to it on a
    // window manager that took its time.
    EXPECT_FALSE(wizard->IsShown()) << "the wizard came up before the dialog's command was over";
    ASSERT_TRUE(testsupport::RunEventLoopUntil([&] { return InFront(wizard); }));
    const platform::XWindowId wizardWindow = platform::GetNativeWindow(wizard);
    const platform::XWindowId mainWindow = platform::GetNativeWindow(mainFrame);
    // It belongs to the main window, which the window manager keeps it in
    // front of.
    EXPECT_EQ(TransientFor(wizardWindow), mainWindow);
    EXPECT_TRUE(testsupport::StackedAbove(wizardWindow, mainWindow));

    // Another window stands over the main window; the user is back in the
    // wizard, in front of both, and asks for a preview on either page.
    auto* other =
        new wxFrame(nullptr, wxID_ANY, "Other", mainFrame->GetPosition(), mainFrame->GetSize());
    other->Show();
    const auto keyboardIn = [](wxTopLevelWindow* window) {
        const platform::XWindowId focus = platform::GetFocusWindow();
        return InFront(window) && focus != 0 &&
               platform::GetTopLevelWindow(focus) ==
                   platform::GetTopLevelWindow(platform::GetNativeWindow(window));
    };
    const struct
    {
        const char* name;
        wxWizardPage* page;
        int preview;
    } pages[] = {
        {"Format list", wizard->pOptionPage, OptionPage::ID_PREVIEW},
        {"Application list", wizard->pApplicationsPage, ApplicationsPage::ID_PREVIEW},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_TRUE(testsupport::RunEventLoopUntil(
            [&] { return platform::IsWindowManaged(platform::GetNativeWindow(other)); }));
        const platform::XWindowId otherWindow = platform::GetNativeWindow(other);
        ASSERT_TRUE(platform::ActivateWindow(otherWindow, 0));
        ASSERT_TRUE(testsupport::RunEventLoopUntil(
            [&] { return InFront(other) && testsupport::StackedAbove(otherWindow, mainWindow); }));
        ASSERT_TRUE(platform::ActivateWindow(wizardWindow, 0));
        ASSERT_TRUE(testsupport::RunEventLoopUntil([&] { return keyboardIn(wizard); }));
        ASSERT_TRUE(testsupport::StackedAbove(otherWindow, mainWindow));

        Show(wizard, page.page);
        Click(page.page, page.preview);
        // The list comes up over the other window, under the wizard, which
        // keeps the keyboard; no tooltip of the list stands over it.
        EXPECT_TRUE(testsupport::RunEventLoopUntil([&] {
            return testsupport::StackedAbove(mainWindow, otherWindow) &&
                   testsupport::StackedAbove(wizardWindow, mainWindow) && keyboardIn(wizard);
        })) << "main window above the other: "
            << testsupport::StackedAbove(mainWindow, otherWindow)
            << ", the wizard above the main window: "
            << testsupport::StackedAbove(wizardWindow, mainWindow)
            << ", keyboard in the main window: " << keyboardIn(mainFrame);
        EXPECT_FALSE(TextTooltip() && TextTooltip()->IsTracking());
        EXPECT_EQ(mainFrame->pImageToolTip, nullptr);
    }
    other->Destroy();
}

TEST_F(CleanupWizardTest, AMainWindowThatGoesTakesTheWizardWithIt)
{
    Start();
    CleanupWizard* wizard = Open();
    ASSERT_TRUE(wizard);
    Show(wizard, wizard->pOptionPage);
    Click(wizard->pOptionPage, OptionPage::ID_PREVIEW);
    mainFrame->Destroy();
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame == nullptr; }));
    EXPECT_TRUE(testsupport::WaitFor([] { return wxTopLevelWindows.empty(); }));
    // The history file is as the preview left it: nothing deleted.
    SqlDatabase db;
    db.Open(wxString::FromUTF8(sandbox.File("kestri.db")));
    EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM log;"), 12);
}
