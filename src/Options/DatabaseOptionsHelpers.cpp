#include "Options/DatabaseOptionsHelpers.h"

#include "Core/DatabaseTab.h"
#include "Core/HistoryHost.h"
#include "GUI/SetPasswordDlg.h"
#include "Platform/FileDialog.h"
#include "Utility/AppFolders.h"
#include "Utility/DatabaseFileLock.h"
#include "Utility/Helpers.h"
#include "Utility/TooltipPlacement.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>

void AddCurrentTabNote(wxDialog* dialog, wxSizer* sizer)
{
    sizer->Add(new wxStaticText(dialog, wxID_STATIC,
                                _("Please note: these options are only for the current tab!")),
               1, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP,
               15);
}

wxTextCtrl* AddPathBox(wxDialog* dialog, wxSizer* sizer, const SharedControlIds& ids,
                       bool switchEnabled)
{
    auto* pathBox = new wxStaticBoxSizer(wxVERTICAL, dialog, _("Path to the database"));
    sizer->Add(pathBox, 0, wxEXPAND | wxALL, 15);
    wxWindow* box = pathBox->GetStaticBox();
    auto* pathText =
        new wxTextCtrl(box, ids.pathText, wxString(), wxDefaultPosition,
                       wxSize(Scaled(dialog, 380), -1), wxTE_READONLY | wxTE_NOHIDESEL);
    pathBox->Add(pathText, 0, wxEXPAND | wxALL, 10);
    auto* pathButtons = new wxBoxSizer(wxHORIZONTAL);
    pathBox->Add(pathButtons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    for (const auto& [id, label] :
         {std::pair<int, wxString>{ids.switchButton, _("Switch to another database")},
          {ids.cloneButton, _("Clone and Switch")}}) {
        auto* button = new wxButton(box, id, label);
        button->Enable(switchEnabled);
        pathButtons->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    return pathText;
}

void AddClosingButtons(wxDialog* dialog, wxSizer* sizer, const SharedControlIds& ids,
                       bool passwordEnabled)
{
    auto* grid = new wxGridSizer(2, 1, 0, 0);
    sizer->Add(grid, 0, wxALIGN_RIGHT | wxALL, 10);
    auto* setPassword = new wxButton(dialog, ids.setPassword, _("&Set Password"));
    setPassword->Enable(passwordEnabled);
    grid->Add(setPassword, 0, wxEXPAND | wxALL, 10);
    grid->Add(new wxButton(dialog, ids.openFolder, _("&Open folder")), 0, wxEXPAND | wxALL, 10);

    sizer->Add(1, 10, 0, wxTOP, 2);
    sizer->Add(dialog->CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    sizer->Add(1, 3, 0, wxTOP, 2);
}

wxString AskForDatabaseFile(wxWindow* parent, const wxString& folderOf, long style,
                            const wxString& wildcard)
{
    wxString folder = wxPathOnly(folderOf);
    if (!folder.empty())
        folder += wxFILE_SEP_PATH;
    platform::FileDialog dialog(parent, _("Choose a new database"), folder, wxString(), wildcard,
                                style, wxDefaultPosition, wxDefaultSize, "filedlg");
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

bool IsFreeOfOtherInstances(wxDialog* dialog, const wxString& path)
{
    wxString holder;
    if (!DatabaseFileLock::HeldElsewhere(path, &holder))
        return true;
    wxMessageBox(DatabaseInUseText(path, holder) + "\n" + _("Please choose another file."),
                 wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, dialog);
    return false;
}

wxString ShownDatabasePath(HistoryHost& history, DatabaseTab* tab)
{
    return history.MakePortablePath(tab ? tab->GetPathToDBFileFromOptions() : wxString());
}

void ShowPathWhole(wxTextCtrl* field, const wxString& path)
{
    field->SetValue(path);
    // The dialog's margins and the box around the field stay beside it.
    const int widest = GetDialogWorkArea(*field).width - Scaled(field, 100);
    // The field's own padding is known only once it is on screen: two
    // characters of room to spare.
    const int needed =
        field->GetSizeFromTextSize(field->GetTextExtent(path).x + 2 * field->GetCharWidth()).x;
    wxSize minimum = field->GetMinSize();
    if (needed > minimum.x) {
        minimum.x = std::min(needed, widest);
        field->SetMinSize(minimum);
    }
}

void SwitchTabToDatabase(wxDialog* dialog, HistoryHost& history, const wxString& path,
                         const wxString& portableKey, const wxString& key)
{
    auto* tab = dynamic_cast<DatabaseTab*>(dialog->GetParent());
    if (!tab)
        return;
    tab->SetPathToDBFile(path);
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write(history.InPortableMode() ? portableKey : key, history.MakePortablePath(path));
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
