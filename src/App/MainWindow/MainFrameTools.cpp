// The main window's side of the clip tools: opening the clean-up wizard and
// the maker's page of the share prompt, and what the tools and the history
// database options ask of the main window.
#include "App/MainWindow/MainFrame.h"

#include "App/HistoryTab/CHFrame.h"
#include "App/MyApp.h"
#include "App/SnippetsTab/SNFrame.h"
#include "GUI/CleanupWizard.h"
#include "GUI/ShareDlg.h"
#include "Platform/Activation.h"

void MainFrame::OnCleanupWizard(wxCommandEvent&)
{
    OpenCleanupWizard();
}

void MainFrame::OnSocialPage(wxCommandEvent&)
{
    ShareDlg::OpenSocialPage();
}

void MainFrame::OpenCleanupWizard()
{
    if (pCleanupWizard || IsBeingDeleted())
        return;
    auto* wizard = new CleanupWizard(this, *this);
    pCleanupWizard = wizard;
    if (!modalDialogs.AnyOpen()) {
        wizard->Start();
        return;
    }
    // Opened by a dialog of ours as it closes: the tab that ran the dialog
    // gives its list the keyboard back once the dialog returns, which asks
    // the window manager to bring the main window forward. The wizard comes
    // up after that, when the tab's command is over, or the main window
    // would take the front from it.
    modalDialogs.WhenNoneOpen([this] {
        if (auto* opened = dynamic_cast<CleanupWizard*>(pCleanupWizard))
            opened->CallAfter(&CleanupWizard::Start);
    });
}

DatabaseTab* MainFrame::GetHistoryTab()
{
    return pHistoryTab;
}

FilterHelperPtr MainFrame::GetHistoryFilter()
{
    auto* history = dynamic_cast<CHFrame*>(pHistoryTab);
    return history ? history->pFilter : nullptr;
}

void MainFrame::RefreshHistoryAndShowWindow()
{
    CHFrame* history = HistoryTab();
    if (!history)
        return;
    history->RefreshTreeAndShowWindow();
    // The wizard belongs to this window, and the window manager keeps it in
    // front of it: the keyboard stays with the wizard, where the user works.
    // Asked of the same activation as the window's own, which it replaces,
    // so that the two requests cannot overtake each other.
    auto* wizard = dynamic_cast<CleanupWizard*>(pCleanupWizard);
    if (wizard && wizard->IsShown() && !wizard->IsBeingDeleted())
        activation->Start(wizard, userActionTime);
}

void MainFrame::HistoryClipsDeleted()
{
    if (auto* history = dynamic_cast<CHFrame*>(pHistoryTab))
        history->ForgetDeletedClips();
}

long MainFrame::GetCountStoredItems() const
{
    return countStoredItems;
}

void MainFrame::SetCountStoredItems(long count)
{
    countStoredItems = count;
}

wxString MainFrame::GetSnippetsDatabasePath()
{
    return pSnippetsTab ? pSnippetsTab->GetPathToDBFile() : wxString();
}

bool MainFrame::InPortableMode() const
{
    return IsPortableMode();
}

wxString MainFrame::MakePortablePath(const wxString& path) const
{
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    return app ? app->MakePortablePath(path) : path;
}
