// The windows of the program that a user opens from the main window's menus,
// each shown on a desktop with a window manager, laid out at the size the
// window manager gives it, and closed: both tabs with clips and snippets, the
// rename question, the multiple pasting dialog, the clip viewer, the label
// manager, the snippet editors, the database options with the password
// dialog, the About box, the share prompt, the options dialog page by page
// and the export and clean-up wizards page by page. The run's harness
// (tests/run-on-xvfb) fails it on any warning or critical that the toolkit
// prints meanwhile; the first start's wizard and the language question are
// opened by FirstRunWizardTest and LocalizationTest.
#include "HistoryTabFixture.h"
#include "OptionsTestSupport.h"

#include "App/HistoryTab/CHFrame.h"
#include "App/SnippetsTab/SNFrame.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/CleanupWizard.h"
#include "GUI/ExportWizard.h"
#include "GUI/SNTreeCtrl.h"
#include "Options/COptionsDlg.h"
#include "Options/DatabaseOptionsCH.h"
#include "Platform/Activation.h"
#include "Platform/Windows.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using historytest::ModalAnswer;

class EveryWindowTest : public historytest::HistoryTabFixture
{
protected:
    // Whether `window` is on the display, mapped by the window manager, and
    // laid out: the toolkit has given it the size it has.
    static bool OnScreen(wxWindow& window)
    {
        const platform::XWindowId id = platform::GetNativeWindow(&window);
        return window.IsShownOnScreen() && id != 0 && platform::IsWindowViewable(id) &&
               window.GetClientSize().x > 1 && window.GetClientSize().y > 1;
    }

    // Runs `open`, which brings up a modal dialog; once the dialog is on
    // screen, `inside` acts in it and it is closed with Cancel. Whether the
    // dialog came and was on screen.
    static bool OpenAndClose(const std::function<void()>& open,
                             const std::function<void(wxDialog&)>& inside = {})
    {
        // A dialog that is already up (the one `open` is called in) is not
        // the one asked for.
        std::set<wxDialog*> before;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                before.insert(dialog);
        bool shown = false;
        ModalAnswer answer([&](wxDialog& dialog) {
            if (before.count(&dialog) != 0)
                return false;
            shown = testsupport::WaitFor([&] { return OnScreen(dialog); });
            if (inside)
                inside(dialog);
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
            return true;
        });
        open();
        return answer.Done() && shown;
    }

    // Goes through the first `pages` pages of a wizard with its Next button,
    // each page on screen.
    static void Walk(wxWizard& wizard, int pages)
    {
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            ASSERT_TRUE(testsupport::WaitFor([&] { return OnScreen(*wizard.GetCurrentPage()); }));
            if (page < pages) {
                ASSERT_TRUE(testsupport::PressButton(&wizard, wxID_FORWARD));
            }
        }
    }
};

} // namespace

TEST_F(EveryWindowTest, EachWindowOfTheMenusComesUpLaidOutAndCloses)
{
    const std::vector<int> ids =
        PrepareDatabase({Clip("first text"), Clip("second text", 1, ",Work,"), Clip("third text")});
    const int picture = AddPicture("a picture");
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(testsupport::WaitFor([] { return OnScreen(*mainFrame); }));

    // The history tab's dialogs, for one clip and for two.
    Select({ids[0]});
    EXPECT_TRUE(OpenAndClose([&] { Command(CHFrame::ID_RENAME); }));
    EXPECT_TRUE(OpenAndClose([&] { Command(CHFrame::ID_MANAGE_LABELS); }));
    EXPECT_TRUE(OpenAndClose([&] { Command(CHFrame::ID_CREATE_TEXT_SNIPPET); }));
    EXPECT_TRUE(OpenAndClose([&] { Command(CHFrame::ID_CREATE_SNIPPET); }));
    EXPECT_TRUE(OpenAndClose([&] { Command(CHFrame::ID_DATABASE_OPTIONS); },
                             [](wxDialog& options) {
                                 EXPECT_TRUE(OpenAndClose([&] {
                                     testsupport::PressButton(&options,
                                                              DatabaseOptionsCH::ID_SET_PASSWORD);
                                 }));
                             }));
    Select({picture});
    EXPECT_TRUE(OpenAndClose([&] { Command(CHFrame::ID_VIEW_CLIP); }));
    Select({ids[0], ids[1]});
    EXPECT_TRUE(OpenAndClose([&] { Command(CHFrame::ID_MULTIPLE_PASTING); }));
    // The export wizard up to the page where the files would be written.
    EXPECT_TRUE(OpenAndClose([&] { Command(CHFrame::ID_SAVE_TO_FILE); },
                             [](wxDialog& dialog) {
                                 auto* wizard = dynamic_cast<ExportWizard*>(&dialog);
                                 ASSERT_NE(wizard, nullptr);
                                 Walk(*wizard, 2);
                             }));

    // The main window's own: About, the share prompt, the options on each
    // page.
    for (const int id : {int(wxID_ABOUT), int(MainFrame::ID_SHARE)})
        EXPECT_TRUE(OpenAndClose([&] { Command(id); })) << id;
    EXPECT_TRUE(OpenAndClose([&] { Command(wxID_PREFERENCES); },
                             [](wxDialog& dialog) {
                                 auto& options = dynamic_cast<COptionsDlg&>(dialog);
                                 wxTreeCtrl& tree = *options.pageTree;
                                 tree.ExpandAll();
                                 for (wxTreeItemId item = tree.GetFirstVisibleItem(); item.IsOk();
                                      item = tree.GetNextVisible(item)) {
                                     const wxString text = tree.GetItemText(item);
                                     SCOPED_TRACE(text.utf8_string());
                                     ASSERT_TRUE(optionstest::SelectPage(options, text));
                                 }
                             }));

    // The clean-up wizard, a window of its own beside the main window, page
    // by page.
    {
        wxCommandEvent open(wxEVT_MENU, MainFrame::ID_CLEANUP_WIZARD);
        mainFrame->GetEventHandler()->ProcessEvent(open);
        auto* cleanup = dynamic_cast<CleanupWizard*>(mainFrame->pCleanupWizard);
        ASSERT_NE(cleanup, nullptr);
        Walk(*cleanup, 5);
        ASSERT_TRUE(testsupport::PressButton(cleanup, wxID_FORWARD));
        ASSERT_TRUE(testsupport::WaitFor([] { return mainFrame->pCleanupWizard == nullptr; }));
    }

    // The snippets tab with its sample snippets, and its editors for a
    // new item, a folder and a text.
    Notebook()->SetSelection(1);
    SNFrame* snippets = SnippetsTab();
    ASSERT_NE(snippets, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] { return OnScreen(*SnippetsTree()); }));
    const auto snippetCommand = [snippets](int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(snippets);
        snippets->ProcessWindowEvent(command);
    };
    SnippetsTree()->ExpandAll();
    int edited = 0;
    for (wxTreeItemId item = SnippetsTree()->GetFirstVisibleItem(); item.IsOk() && edited < 3;
         item = SnippetsTree()->GetNextVisible(item), ++edited) {
        SnippetsTree()->UnselectAll();
        SnippetsTree()->SelectItem(item);
        EXPECT_TRUE(OpenAndClose([&] { snippetCommand(SNFrame::ID_SN_EDIT); }));
    }
    EXPECT_EQ(edited, 3);
    EXPECT_TRUE(OpenAndClose([&] { snippetCommand(SNFrame::ID_SN_ADD_NEW); }));
    Notebook()->SetSelection(0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return OnScreen(*HistoryList()); }));
}
