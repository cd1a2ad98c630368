// The first-run wizard as a new user meets it, driven by real keys and
// clicks: it comes up at the first start, its hot-key page changes the main
// hot key at once, its practice page's clips reach the history, finishing
// leaves the configuration file written, and the next start shows no wizard;
// practice clips that never reach the clipboard are not called copied.
// And the wizard's life beside the main window: one at a time, and a closing
// wizard never touches the pointer to a newer one.
#include "App/HistoryTab/CHFrame.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "DialogAnswers.h"
#include "FirstRunWizardSteps.h"
#include "GUI/CHTreeCtrl.h"
#include "HotKeyTestHelpers.h"
#include "MainFrameFixture.h"
#include "Options/MyWizard.h"
#include "Platform/Activation.h"
#include "Platform/NestedLoops.h"
#include "Platform/Windows.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace firstrunwizard;

namespace {

class FirstRunWizardTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A configuration as the first start has it: no trace of a wizard.
        Config().DeleteEntry("/Stat/Wizard");
        Config().Flush();
    }

    // Shows the wizard's page of type `Page`, as Next and Back lead to it.
    template <typename Page>
    static bool ShowPageOf()
    {
        MyWizard* wizard = Wizard();
        wxWizardPage* page = wizard ? wizard->GetFirstPage() : nullptr;
        while (page && !dynamic_cast<Page*>(page))
            page = page->GetNext();
        return page && wizard->ShowPage(page) && CurrentPage<Page>() != nullptr;
    }

    // A click into a field of the wizard, again when one is lost while the
    // window manager still moves the window.
    static bool ClickInto(wxWindow* field)
    {
        return testsupport::WaitFor([&] {
            if (field->HasFocus())
                return true;
            testsupport::ClickOn(field);
            return testsupport::WaitFor([&] { return field->HasFocus(); }, 2s);
        });
    }

    // The titles of the stored clips, oldest first.
    static std::vector<std::string> HistoryTitles()
    {
        std::vector<std::string> titles;
        MyDataProvider* history = mainFrame->GetHistoryDataProvider();
        if (!history || !history->IsOpen())
            return titles;
        SqlResultSet result =
            history->GetDatabase()->ExecuteQuery("SELECT title FROM log ORDER BY id;");
        while (result.NextRow())
            titles.push_back(result.GetAsString(0).utf8_string());
        return titles;
    }

    // The titles once there are at least `count` (or the deadline passed):
    // each clip is captured when the event loop gets its change notice,
    // which may come after the box that says the clips were copied, and
    // later still when a slow capture's quiet window puts it off.
    static std::vector<std::string> HistoryTitlesOnceThereAre(size_t count)
    {
        std::vector<std::string> titles;
        testsupport::WaitFor([&] {
            titles = HistoryTitles();
            return titles.size() >= count;
        });
        return titles;
    }

    // The titles in one line, for a failure message.
    static std::string Listed(const std::vector<std::string>& titles)
    {
        std::string line;
        for (const std::string& title : titles)
            line += (line.empty() ? "\"" : ", \"") + title + "\"";
        return line;
    }
};

// The program's texts in a language of the build's translations, for as
// long as it lives.
class Translated
{
public:
    explicit Translated(const char* language)
    {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(KESTRILOG_LANGUAGES);
        auto* translations = new wxTranslations;
        translations->SetLanguage(language);
        translations->AddCatalog("messages");
        wxTranslations::Set(translations);
    }
    ~Translated() { wxTranslations::Set(nullptr); }
    Translated(const Translated&) = delete;
    Translated& operator=(const Translated&) = delete;
};

TEST_F(FirstRunWizardTest, OnASmallScreenEveryPageFitsAndComesUpAtItsSize)
{
    // A screen of 640 by 480 (a run of its own has one): a wizard wider or
    // higher than the screen is squeezed by the window manager, which lays
    // the widest control of a page out below its own width, and the run's
    // harness fails the test on the toolkit's warning of that.
    const wxSize smallScreen(640, 480);
    for (const char* language : {"en_GB", "ru"}) {
        SCOPED_TRACE(language);
        Translated texts(language);
        AsAtTheFirstStart();
        Start();
        MyWizard* wizard = Wizard();
        ASSERT_NE(wizard, nullptr);
        const wxSize needed = wizard->GetBestSize();
        EXPECT_LE(needed.x, smallScreen.x);
        EXPECT_LE(needed.y, smallScreen.y);
        const wxSize screen = wxGetDisplaySize();
        for (wxWizardPage* page = wizard->GetFirstPage(); page; page = page->GetNext()) {
            if (page != wizard->GetCurrentPage()) {
                ASSERT_TRUE(wizard->ShowPage(page));
            }
            ASSERT_TRUE(testsupport::WaitFor([&] {
                return page->IsShownOnScreen() &&
                       platform::IsWindowViewable(platform::GetNativeWindow(wizard)) &&
                       wizard->GetSize().x <= screen.x && wizard->GetSize().y <= screen.y;
            }));
        }
        Close();
    }
}

TEST_F(FirstRunWizardTest, ANewUserGoesThroughTheWizardAndItIsNotShownAgain)
{
    // Ctrl+D is the default main hot key; the user picks another one.
    ASSERT_TRUE(hotkeytest::IsFree("ctrl+alt+j"));
    MainFrame* frame = Start();
    ASSERT_NE(Wizard(), nullptr) << "the first start opens the wizard";
    EXPECT_TRUE(frame->IsShown()) << "the window is not hidden at the first start";
    EXPECT_EQ(Config().ReadLong("/Stat/Wizard", 0), 1);
    ASSERT_NE(CurrentPage<WPWelcome>(), nullptr);
    ASSERT_TRUE(ActivateWizard());
    // Nothing comes before the first page: Back does nothing there (a click
    // on it is taken before the keys that follow).
    ASSERT_TRUE(testsupport::ClickOn(Wizard()->FindWindow(wxID_BACKWARD)));

    // The main hot key page shows the stored combination.
    ASSERT_TRUE(hotkeytest::PressKeys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPHotKey1>());
    ASSERT_TRUE(Wizard()->IsShown());
    WPHotKey1* hotKeyPage = CurrentPage<WPHotKey1>();
    wxUint16 key = 0;
    wxUint16 modifiers = 0;
    hotKeyPage->hotKeyField->GetHotKey(key, modifiers);
    EXPECT_EQ(key, 'D');
    EXPECT_EQ(modifiers, 2);
    ASSERT_TRUE(hotKeyPage->hotKeyField->IsEnabled());

    // Clicked into, the field takes the combination the user presses; Tab
    // leaves it, and Next puts the combination in force at once.
    // (A click that lands while the window manager still moves the page's
    // window is lost: the user clicks again.)
    ASSERT_TRUE(testsupport::WaitFor([&] {
        if (hotKeyPage->hotKeyField->HasFocus())
            return true;
        testsupport::ClickOn(hotKeyPage->hotKeyField);
        return testsupport::WaitFor([&] { return hotKeyPage->hotKeyField->HasFocus(); }, 2s);
    }));
    ASSERT_TRUE(hotkeytest::PressKeys("ctrl+alt+j"));
    ASSERT_TRUE(testsupport::WaitFor([&] {
        hotKeyPage->hotKeyField->GetHotKey(key, modifiers);
        return key == 'J' && modifiers == 6;
    }));
    ASSERT_TRUE(hotkeytest::PressKeys("Tab"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !hotKeyPage->hotKeyField->HasFocus(); }));
    ASSERT_TRUE(hotkeytest::PressKeys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPHowItWorks>());
    EXPECT_EQ(Config().ReadLong("/Options/HotKey", 0), 'J');
    EXPECT_EQ(Config().ReadLong("/Options/HotKeyVK", 0), 6);
    EXPECT_TRUE(hotkeytest::IsFree("ctrl+d")) << "the old combination is let go";

    // The new hot key works: it brings the main window in front of the
    // wizard, and hides it.
    ASSERT_TRUE(hotkeytest::PressKeys("ctrl+alt+j"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->IsActive(); }));
    ASSERT_TRUE(hotkeytest::PressKeys("ctrl+alt+j"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !frame->IsShown(); }));
    ASSERT_TRUE(ActivateWizard());

    // The first practice page: Next waits for the user's word.
    ASSERT_TRUE(hotkeytest::PressKeys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPPractice1>());
    WPPractice1* practice = CurrentPage<WPPractice1>();
    EXPECT_FALSE(NextButton()->IsEnabled());

    // Its button puts the six clips on the clipboard one by one, and the
    // history takes each of them.
    {
        DialogAnswers answers;
        answers.Message(wxID_OK);
        ASSERT_TRUE(testsupport::ClickOn(practice->copyClipsButton));
        ASSERT_TRUE(testsupport::WaitFor([&] { return !answers.Shown().empty(); }));
        EXPECT_EQ(answers.Shown(),
                  std::vector<wxString>{"Test clips were successfully copied to the clipboard"});
    }
    EXPECT_TRUE(practice->copyClipsButton->IsEnabled());
    const std::vector<std::string> titles = HistoryTitlesOnceThereAre(6);
    ASSERT_EQ(titles.size(), 6u) << Listed(titles);
    EXPECT_EQ(titles[0], "Example of clip #1");
    EXPECT_EQ(titles[1], "Second clip");
    EXPECT_TRUE(titles[2].starts_with("This is really very...")) << titles[2];
    EXPECT_EQ(titles[3], "Just one more text for your practice");
    // (Long titles are shortened.)
    EXPECT_TRUE(
        titles[4].starts_with("Now you know that it's easy to paste text from the clipboard"))
        << titles[4];
    EXPECT_EQ(titles[5], "Last copied clip");

    // Checking the box lets the user on; unchecking stops him again.
    ASSERT_TRUE(testsupport::ClickOn(practice->understandCheck));
    ASSERT_TRUE(testsupport::WaitFor([] { return NextButton()->IsEnabled(); }));
    ASSERT_TRUE(testsupport::ClickOn(practice->understandCheck));
    ASSERT_TRUE(testsupport::WaitFor([] { return !NextButton()->IsEnabled(); }));
    ASSERT_TRUE(testsupport::ClickOn(practice->understandCheck));
    ASSERT_TRUE(testsupport::WaitFor([] { return NextButton()->IsEnabled(); }));

    // The Quick Copy page offers only the hot keys whose commands the
    // program has, as the options dialog does.
    ASSERT_TRUE(hotkeytest::PressKeys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPHotKey2>());
    WPHotKey2* quickCopy = CurrentPage<WPHotKey2>();
    const int quickCopyIds[] = {MainFrame::HOTKEY_PREV_CLIP, MainFrame::HOTKEY_NEXT_CLIP};
    for (size_t row = 0; row < 2; ++row) {
        EXPECT_EQ(quickCopy->hotKeyFields[row]->IsEnabled(),
                  frame->HasHotKeyCommand(quickCopyIds[row]));
        EXPECT_EQ(quickCopy->windowsKeyChecks[row]->IsEnabled(),
                  frame->HasHotKeyCommand(quickCopyIds[row]));
    }
    EXPECT_TRUE(quickCopy->autoPasteCheck->GetValue());

    ASSERT_TRUE(hotkeytest::PressKeys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPPractice2>());
    ASSERT_TRUE(hotkeytest::PressKeys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPFinish>());
    ASSERT_TRUE(hotkeytest::PressKeys("alt+f"));
    ASSERT_TRUE(testsupport::WaitFor([] { return Wizard() == nullptr; }));
    ASSERT_TRUE(testsupport::WaitFor([] { return WizardWindowOnScreen().empty(); }));

    // Finishing wrote the file, and its backup, with the wizard's run and the
    // new hot key: an abrupt end now loses neither.
    const std::string written = testsupport::ReadFile(sandbox.File("kestrilog.cfg"));
    EXPECT_NE(written.find("Wizard=1"), std::string::npos) << written;
    EXPECT_NE(written.find("HotKey=74"), std::string::npos) << written;
    EXPECT_EQ(testsupport::ReadFile(sandbox.File("kestrilog.cfg.bak")), written);

    // The next start: no wizard, and the chosen hot key grabbed again.
    Close();
    ASSERT_TRUE(testsupport::WaitFor([] { return hotkeytest::IsFree("ctrl+alt+j"); }));
    Config().Write("/Options/MinimizeOnRun", false);
    frame = Start();
    EXPECT_EQ(frame->pTutorialWizard, nullptr);
    EXPECT_TRUE(testsupport::WaitFor([] { return !hotkeytest::IsFree("ctrl+alt+j"); }));
    EXPECT_TRUE(WizardWindowOnScreen().empty());
}

TEST_F(FirstRunWizardTest, PracticeClipsThatNeverReachTheClipboardAreNotReportedAsCopied)
{
    Start();
    MyWizard* wizard = Wizard();
    ASSERT_NE(wizard, nullptr);
    wxWizardPage* page = wizard->GetFirstPage();
    while (page && !dynamic_cast<WPPractice1*>(page))
        page = page->GetNext();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wizard->ShowPage(page));
    ASSERT_TRUE(ActivateWizard());
    WPPractice1* practice = CurrentPage<WPPractice1>();
    ASSERT_NE(practice, nullptr);
    // (What the display's clipboard held at the start may be stored.)
    const std::vector<std::string> before = HistoryTitles();

    // Another reader holds the clipboard open for the whole sequence: no
    // clip gets onto it, and the message says so.
    {
        MyClipboardBase reader(nullptr);
        ASSERT_TRUE(reader.Open());
        DialogAnswers answers;
        answers.Message(wxID_OK);
        ASSERT_TRUE(testsupport::ClickOn(practice->copyClipsButton));
        ASSERT_TRUE(testsupport::WaitFor([&] { return !answers.Shown().empty(); }, 30s));
        EXPECT_EQ(answers.Shown(),
                  std::vector<wxString>{"6 of 6 test clips could not be copied to the clipboard"});
        EXPECT_TRUE(reader.Close());
    }
    EXPECT_EQ(HistoryTitles(), before);

    // With the clipboard free again, the next try copies them all and says
    // that it did.
    ASSERT_TRUE(testsupport::WaitFor([&] { return practice->copyClipsButton->IsEnabled(); }));
    DialogAnswers answers;
    answers.Message(wxID_OK);
    ASSERT_TRUE(testsupport::ClickOn(practice->copyClipsButton));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !answers.Shown().empty(); }));
    EXPECT_EQ(answers.Shown(),
              std::vector<wxString>{"Test clips were successfully copied to the clipboard"});
    const std::vector<std::string> after = HistoryTitlesOnceThereAre(before.size() + 6);
    EXPECT_EQ(after.size(), before.size() + 6) << Listed(after);
}

// The clips go one by one for a few seconds; a user who goes on meanwhile
// keeps the keyboard on the page shown once the box is answered, not on the
// left page's field (where Return and Tab typed next would vanish).
TEST_F(FirstRunWizardTest, AfterTheClipsBoxTheKeyboardStaysOnThePageShown)
{
    Start();
    MyWizard* wizard = Wizard();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(ShowPageOf<WPPractice1>());
    ASSERT_TRUE(ActivateWizard());
    WPPractice1* practice = CurrentPage<WPPractice1>();
    ASSERT_NE(practice, nullptr);

    DialogAnswers answers;
    answers.Message(wxID_OK);
    ASSERT_TRUE(testsupport::ClickOn(practice->copyClipsButton));
    // The button stays off while the clips go.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !practice->copyClipsButton->IsEnabled(); }));
    ASSERT_TRUE(answers.Shown().empty());
    ASSERT_TRUE(wizard->ShowPage(practice->GetNext()));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !answers.Shown().empty(); }, 30s));
    testsupport::WaitFor([] { return wxWindow::FindFocus() != nullptr; }, 2s);

    const wxWindow* focus = wxWindow::FindFocus();
    EXPECT_NE(focus, practice->inputField);
    EXPECT_TRUE(focus == nullptr || focus->IsShownOnScreen());
}

TEST_F(FirstRunWizardTest, ThePracticePagesTakeTheClipsThatTheUserPastesWithTheKeys)
{
    // No pause around the paste keystroke: the paste waits for the field to
    // fetch the clip, and nothing else.
    Config().Write("/Options/Sleep", 0L);
    MainFrame* frame = Start();
    ASSERT_NE(Wizard(), nullptr);
    ASSERT_TRUE(ShowPageOf<WPPractice1>());
    ASSERT_TRUE(ActivateWizard());
    WPPractice1* practice = CurrentPage<WPPractice1>();
    // (What the display's clipboard held at the start may be stored.)
    const size_t before = HistoryTitles().size();

    // The box that ends the copying comes up with its title (the toolkit
    // leaves a box of its default caption untitled).
    const platform::XWindowId wizardWindow = platform::GetNativeWindow(Wizard());
    const platform::XWindowId mainWindow = platform::GetNativeWindow(mainFrame);
    std::optional<wxString> boxTitle;
    ASSERT_TRUE(testsupport::ClickOn(practice->copyClipsButton));
    EXPECT_TRUE(testsupport::RunEventLoopUntil(
        [&] {
            for (platform::XWindowId window : platform::GetClientTopLevelWindows(wizardWindow)) {
                if (window != wizardWindow && window != mainWindow)
                    boxTitle = platform::GetWindowTitle(window);
            }
            if (!boxTitle)
                return false;
            platform::CancelNativeModalDialogs();
            return true;
        },
        30s));
    EXPECT_EQ(boxTitle.value_or("(no box)").utf8_string(), "Message");
    ASSERT_TRUE(testsupport::WaitFor([&] { return practice->copyClipsButton->IsEnabled(); }));
    const std::vector<std::string> copied = HistoryTitlesOnceThereAre(before + 6);
    ASSERT_EQ(copied.size(), before + 6) << Listed(copied);
    auto* history = HistoryTab();
    ASSERT_NE(history, nullptr);

    // In the field, the main hot key brings the list in front of the wizard.
    wxTextCtrl* field = practice->inputField;
    ASSERT_TRUE(ClickInto(field));
    ASSERT_TRUE(hotkeytest::PressKeys("ctrl+d"));
    ASSERT_TRUE(testsupport::RunEventLoopUntil(
        [&] { return InFront(frame) && wxWindow::FindFocus() == HistoryList(); }));
    EXPECT_TRUE(testsupport::StackedAbove(platform::GetNativeWindow(frame),
                                          platform::GetNativeWindow(Wizard())))
        << "the list comes up above the wizard";

    // The clip before the newest (the clipboard holds the newest, which it
    // gets back after the paste) goes into the field with Enter, and the
    // wizard has the keyboard again.
    ASSERT_TRUE(hotkeytest::PressKeys("Up"));
    const wxString chosen = wxGetTranslation(WPPractice1::GetPracticeClips()[4]);
    ASSERT_TRUE(testsupport::RunEventLoopUntil([&] {
        return HistoryList()
            ->GetItemText(HistoryList()->GetFocusedItem())
            .StartsWith(chosen.Left(20));
    }));
    ASSERT_TRUE(hotkeytest::PressKeys("Return"));
    EXPECT_TRUE(testsupport::RunEventLoopUntil([&] {
        return field->GetValue() == chosen && InFront(Wizard()) && field->HasFocus();
    })) << "the field holds \""
        << field->GetValue() << "\"";
    EXPECT_FALSE(frame->IsShown());
    ASSERT_TRUE(hotkeytest::PressKeys("x"));
    EXPECT_TRUE(testsupport::RunEventLoopUntil([&] { return field->GetValue() == chosen + "x"; }))
        << "typed after the paste: \"" << field->GetValue() << "\"";

    // The Quick Copy page: the previous clip goes to the clipboard while the
    // keys are held, and into the field when they are let go.
    ASSERT_TRUE(ShowPageOf<WPPractice2>());
    ASSERT_TRUE(ActivateWizard());
    auto* quickField =
        dynamic_cast<wxTextCtrl*>(CurrentPage<WPPractice2>()->FindWindow(WPPractice2::ID_INPUT));
    ASSERT_NE(quickField, nullptr);
    ASSERT_TRUE(ClickInto(quickField));
    ASSERT_TRUE(hotkeytest::PressKeys("ctrl+shift+Up"));
    EXPECT_TRUE(testsupport::RunEventLoopUntil([&] {
        return quickField->GetValue() == chosen && InFront(Wizard());
    })) << "the field holds \""
        << quickField->GetValue() << "\"";
    ASSERT_TRUE(hotkeytest::PressKeys("y"));
    EXPECT_TRUE(testsupport::RunEventLoopUntil([&] {
        return quickField->GetValue() == chosen + "y";
    })) << "typed after the paste: \""
        << quickField->GetValue() << "\"";
}

TEST_F(FirstRunWizardTest, ASecondRequestRaisesTheOpenWizardAndAClosingOneLeavesANewerOneAlone)
{
    Start();
    MyWizard* first = Wizard();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ActivateWizard());

    // The menu command while the wizard is open brings that one back.
    first->Hide();
    wxCommandEvent runTutorial(wxEVT_MENU, MainFrame::ID_RUN_TUTORIAL);
    mainFrame->GetEventHandler()->ProcessEvent(runTutorial);
    EXPECT_EQ(Wizard(), first);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(wxTopLevelWindows.size(), 2u) << "the main window and one wizard";

    // Cancel answered No keeps it on its page.
    ASSERT_TRUE(ActivateWizard());
    ASSERT_TRUE(hotkeytest::PressKeys("alt+n"));
    ASSERT_TRUE(WaitForPage<WPHotKey1>());
    {
        DialogAnswers answers;
        answers.Message(wxID_NO);
        ASSERT_TRUE(ActivateWizard());
        ASSERT_TRUE(hotkeytest::PressKeys("Escape"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return !answers.Shown().empty(); }));
        EXPECT_EQ(answers.Shown(),
                  std::vector<wxString>{"Are you sure you want to close this Wizard?"});
    }
    ASSERT_TRUE(testsupport::WaitFor([] { return CurrentPage<WPHotKey1>() != nullptr; }));
    EXPECT_TRUE(first->IsShown());

    // Answered Yes, it goes, and the main window forgets it.
    {
        DialogAnswers answers;
        answers.Message(wxID_YES);
        ASSERT_TRUE(ActivateWizard());
        ASSERT_TRUE(hotkeytest::PressKeys("Escape"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return Wizard() == nullptr; }));
        EXPECT_EQ(answers.Shown().size(), 1u);
    }
    EXPECT_TRUE(std::filesystem::exists(sandbox.File("kestrilog.cfg.bak")));

    // A wizard that is closing, but not yet gone, when the user asks again:
    // a new one opens, and the old one's end leaves the pointer to it alone.
    mainFrame->GetEventHandler()->ProcessEvent(runTutorial);
    MyWizard* closing = Wizard();
    ASSERT_NE(closing, nullptr);
    closing->Destroy();
    mainFrame->GetEventHandler()->ProcessEvent(runTutorial);
    MyWizard* newer = Wizard();
    ASSERT_NE(newer, nullptr);
    EXPECT_NE(newer, closing);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), closing) ==
               wxTopLevelWindows.end();
    }));
    EXPECT_EQ(Wizard(), newer);

    // The main window going takes its wizard with it.
}

} // namespace
