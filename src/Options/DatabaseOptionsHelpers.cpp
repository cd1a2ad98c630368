#include "Options/DatabaseOptionsHelpers.h"

#include "Core/DatabaseTab.h"
#include "Core/HistoryHost.h"
#include "GUI/SetPasswordDlg.h"
#include "Utility/AppFolders.h"

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

wxString AskForDatabaseFile(wxWindow* parent, const wxString& folderOf, long style,
                            const wxString& wildcard)
{
    wxString folder = wxPathOnly(folderOf);
    if (!folder.empty())
        folder += wxFILE_SEP_PATH;
    wxFileDialog dialog(parent, _("Choose a new database"), folder, wxString(), wildcard, style,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void EndDialogAsOk(wxDialog* dialog)
{
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(ok);
}

void RunSetPassword(wxDialog* dialog)
{
    auto* tab = dynamic_cast<DatabaseTab*>(dialog->GetParent());
    SetPasswordDlg passwords(dialog);
    if (passwords.ShowModal() != wxID_OK)
        return;
    if (tab)
        tab->LoadDatabase(wxString());
    EndDialogAsOk(dialog);
}

bool IsAnotherFile(const wxString& path, const wxString& current)
{
    return !path.empty() && path != current && !IsSameFilePath(path, current);
}

wxString ShownDatabasePath(DatabaseTab* tab)
{
    HistoryHost* host = HistoryHost::Get();
    const wxString path = tab ? tab->GetPathToDBFileFromOptions() : wxString();
    return host ? host->MakePortablePath(path) : path;
}

void SwitchTabToDatabase(wxDialog* dialog, const wxString& path, const wxString& portableKey,
                         const wxString& key)
{
    auto* tab = dynamic_cast<DatabaseTab*>(dialog->GetParent());
    if (!tab)
        return;
    tab->SetPathToDBFile(path);
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        HistoryHost* host = HistoryHost::Get();
        const bool portable = host && host->InPortableMode();
        config->Write(portable ? portableKey : key, host ? host->MakePortablePath(path) : path);
        config->Flush();
    }
    tab->LoadDatabase(wxString());
    EndDialogAsOk(dialog);
}

void OpenFolderOf(const wxString& path)
{
    const wxString folder = wxPathOnly(path);
    if (!folder.empty())
        wxLaunchDefaultApplication(folder);
}
