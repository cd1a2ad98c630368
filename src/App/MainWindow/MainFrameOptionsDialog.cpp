// The main window's side of the options dialog: the options command, and
// what the dialog's pages change in the running program at once.
#include "App/MainWindow/MainFrame.h"

#include "App/HistoryTab/CHFrame.h"
#include "App/MyApp.h"
#include "Core/DuplicateCheckList.h"
#include "GUI/CHTreeCtrl.h"
#include "Options/COptionsDlg.h"
#include "Options/MyWizard.h"
#include "Platform/HotKeys.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <wx/app.h>
#include <wx/config.h>

#include <algorithm>

void MainFrame::OnOptionsClick(wxCommandEvent&)
{
    COptionsDlg dialog(this, *this, *this, COptionsDlg::ID_OPTIONS_DIALOG, _("Options"));
    int result = wxID_CANCEL;
    {
        ModalScope modal(&modalDialogs);
        result = dialog.ShowModal();
    }
    if (result != wxID_OK)
        return;
    ApplyFilters();
    if (auto* history = dynamic_cast<CHFrame*>(pHistoryTab))
        history->LoadFilters();
}

void MainFrame::OnRunTutorial(wxCommandEvent&)
{
    RunTutorialWizard();
}

void MainFrame::RunTutorialWizard()
{
    // One wizard at a time: its hot-key pages work on the same hot keys. A
    // wizard that is closing is gone for the user.
    if (pTutorialWizard && !pTutorialWizard->IsBeingDeleted() &&
        !wxTheApp->IsScheduledForDestruction(pTutorialWizard)) {
        pTutorialWizard->Show();
        pTutorialWizard->Raise();
        return;
    }
    auto* wizard = new MyWizard(nullptr, *this, MyWizard::ID_WIZARD);
    pTutorialWizard = wizard;
    wizard->Start();
}

void MainFrame::TutorialWizardClosed(wxWindow* wizard)
{
    // A wizard closing after a newer one opened leaves the newer one's
    // pointer alone.
    if (pTutorialWizard == wizard)
        pTutorialWizard = nullptr;
}

MainFrameOptions& MainFrame::GetLiveOptions()
{
    return *this;
}

bool MainFrame::HasHotKeyCommand(int id) const
{
    const auto& hotKeys = GetHotKeyOptions();
    const auto hotKey = std::find_if(hotKeys.begin(), hotKeys.end(),
                                     [&](const HotKeyOption& entry) { return entry.id == id; });
    return hotKey != hotKeys.end() && hotKey->commandBuilt;
}

void MainFrame::UnregisterGlobalHotKey(int id)
{
    platform::UnregisterHotKey(this, id);
    if (id == HOTKEY_MAIN)
        mainHotKeyWorks = false;
}

bool MainFrame::RegisterGlobalHotKey(int id, wxUint16 modifiers, wxUint16 keyCode,
                                     const wxString& message)
{
    if (!HasHotKeyCommand(id))
        return true;
    const bool registered =
        CMyHotKeyControlWrapper::MyRegisterHotKey(this, id, modifiers, keyCode, message);
    // Key code 0 registers nothing and still counts as success.
    if (id == HOTKEY_MAIN)
        mainHotKeyWorks = registered && keyCode != 0;
    return registered;
}

void MainFrame::SetTrayIconShown(bool show)
{
    ShowTrayIcon(show, false);
}

void MainFrame::ReloadCaptureSound()
{
    if (auto* history = dynamic_cast<CHFrame*>(pHistoryTab))
        history->LoadSound();
}

void MainFrame::ReinstallMouseWatcher()
{
    InstallMouseHook();
}

void MainFrame::ApplyInterfaceLook()
{
    ApplyInterfaceSettings();
}

void MainFrame::RestoreInterfaceLook()
{
    RestoreDefaultInterfaceSettings();
}

void MainFrame::SetHistoryNewestAtTop(bool newestAtTop)
{
    if (CHFrame* history = HistoryTab())
        history->SetNewestAtTop(newestAtTop);
}

void MainFrame::UpdateHistoryLessLabel()
{
    if (auto* history = dynamic_cast<CHFrame*>(pHistoryTab))
        history->UpdateLessMenuLabel(true);
}

void MainFrame::UpdateHistoryMoreLabel()
{
    if (auto* history = dynamic_cast<CHFrame*>(pHistoryTab))
        history->UpdateMoreMenuLabel(true);
}

void MainFrame::SetDuplicateCheckCapacity(long capacity)
{
    // Without a list the database is not open; the list made when it opens
    // takes its capacity from the stored option.
    auto* history = dynamic_cast<CHFrame*>(pHistoryTab);
    if (history && history->pDuplicateCheck)
        history->pDuplicateCheck->SetCapacity(DuplicateCheckList::ClampCapacity(capacity),
                                              history->pDataProvider.get());
}

bool MainFrame::IsPortable() const
{
    return IsPortableMode();
}
