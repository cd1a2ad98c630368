#include "Options/DatabaseOptionsSN.h"

#include "Core/DatabaseTab.h"
#include "Core/HistoryHost.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SiblingTempFile.h"
#include "Core/Sql/SqlException.h"
#include "GUI/TwoStepCreate.h"
#include "Options/DatabaseOptionsHelpers.h"
#include "Utility/AppFolders.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

const char* const snippetsWildcard =
    "Kestrilog Snippets Database (*.sdb)|*.sdb|All Files (*.*)|*.*";

// Copies `from` to `to` through a new file beside `to`, which replaces it
// only once it is complete and on the disk.
bool CopyFileWhole(const wxString& from, const wxString& to)
{
    wxLogNull quiet;
    try {
        SiblingTempFile temporary(to.utf8_string());
        if (!wxCopyFile(from, wxString::FromUTF8(temporary.Path()), true))
            return false;
        temporary.ReplaceTarget();
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

constexpr SharedControlIds sharedIds = {
    DatabaseOptionsSN::ID_PATH_TEXT, DatabaseOptionsSN::ID_SWITCH, DatabaseOptionsSN::ID_CLONE,
    DatabaseOptionsSN::ID_SET_PASSWORD, DatabaseOptionsSN::ID_OPEN_FOLDER};

} // namespace

wxIMPLEMENT_CLASS(DatabaseOptionsSN, wxDialog);

wxBEGIN_EVENT_TABLE(DatabaseOptionsSN, wxDialog)
    EVT_BUTTON(DatabaseOptionsSN::ID_SWITCH, DatabaseOptionsSN::OnSwitchClick)
    EVT_BUTTON(DatabaseOptionsSN::ID_CLONE, DatabaseOptionsSN::OnCloneClick)
    EVT_BUTTON(DatabaseOptionsSN::ID_OPEN_FOLDER, DatabaseOptionsSN::OnOpenFolderClick)
    EVT_BUTTON(DatabaseOptionsSN::ID_SET_PASSWORD, DatabaseOptionsSN::OnSetPasswordClick)
wxEND_EVENT_TABLE()

DatabaseOptionsSN::DatabaseOptionsSN(wxWindow* parent, HistoryHost& history, wxWindowID id,
                                     const wxString& caption, const wxPoint& pos,
                                     const wxSize& size, long style)
    : history(history)
{
    Create(parent, id, caption, pos, size, style);
}

bool DatabaseOptionsSN::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                               const wxPoint& pos, const wxSize& size, long style)
{
    if (!CreateDialogInTwoSteps(*this, &DatabaseOptionsSN::CreateControls, parent, id, caption, pos,
                                size, style))
        return false;
    SetTitle(_("Database") + " : " + _("Snippets"));
    return true;
}

DatabaseTab* DatabaseOptionsSN::GetTab() const
{
    return dynamic_cast<DatabaseTab*>(GetParent());
}

SNDataProvider* DatabaseOptionsSN::GetProvider() const
{
    DatabaseTab* tab = GetTab();
    return tab ? dynamic_cast<SNDataProvider*>(tab->GetDataProvider()) : nullptr;
}

void DatabaseOptionsSN::CreateControls()
{
    DatabaseTab* tab = GetTab();
    const bool open = tab && tab->IsDatabaseOpen();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddCurrentTabNote(this, sizer);
    pPathText = AddPathBox(this, sizer, sharedIds, true);
    // Fixed once: a locked database has no password to change.
    AddClosingButtons(this, sizer, sharedIds, open);

    LoadValues();
}

void DatabaseOptionsSN::LoadValues()
{
    ShowPathWhole(pPathText, ShownDatabasePath(history, GetTab()));
}

wxString DatabaseOptionsSN::AskForFile(long style)
{
    DatabaseTab* tab = GetTab();
    return AskForDatabaseFile(this, tab ? tab->GetPathToDBFile() : wxString(), style,
                              snippetsWildcard);
}

bool DatabaseOptionsSN::MayHoldSnippets(const wxString& path)
{
    DatabaseTab* historyTab = history.GetHistoryTab();
    if (!historyTab)
        return IsFreeOfOtherInstances(this, path);
    // The snippets tab writes its whole file back on its own: it would
    // overwrite the clip history, or the history would overwrite it.
    if (!IsSameFilePath(path, historyTab->GetPathToDBFile()) &&
        !IsSameFilePath(path, historyTab->GetPathToDBFileFromOptions()))
        return IsFreeOfOtherInstances(this, path);
    wxMessageBox(_("This file holds the clip history. Please choose another file for the "
                   "snippets."),
                 wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
    return false;
}

void DatabaseOptionsSN::OnSwitchClick(wxCommandEvent&)
{
    DatabaseTab* tab = GetTab();
    if (!tab)
        return;
    const wxString current = tab->GetPathToDBFile();
    const wxString path = AskForFile(wxFD_OPEN);
    // The current file, under any name, changes nothing.
    if (!IsAnotherFile(path, current) || !MayHoldSnippets(path))
        return;
    SwitchToDatabase(path);
}

void DatabaseOptionsSN::OnCloneClick(wxCommandEvent&)
{
    DatabaseTab* tab = GetTab();
    if (!tab)
        return;
    const wxString current = tab->GetPathToDBFile();
    const wxString path = AskForFile(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!IsAnotherFile(path, current) || !MayHoldSnippets(path))
        return;
    // The copy holds every change made so far, or is not made at all; the
    // snippets stay in their file when it fails.
    SNDataProvider* provider = GetProvider();
    const bool copied =
        provider && provider->IsOpen() ? provider->CloneToFile(path) : CopyFileWhole(current, path);
    if (!copied) {
        wxMessageBox(wxString::Format(_("Can't copy the snippets to %s."), path),
                     wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
        return;
    }
    SwitchToDatabase(path);
}

void DatabaseOptionsSN::SwitchToDatabase(const wxString& path)
{
    SwitchTabToDatabase(this, history, path, "/Options/PortableSnippetsPath",
                        "/Options/SnippetsPath");
}

void DatabaseOptionsSN::OnOpenFolderClick(wxCommandEvent&)
{
    if (DatabaseTab* tab = GetTab())
        OpenFolderOf(tab->GetPathToDBFile());
}

void DatabaseOptionsSN::OnSetPasswordClick(wxCommandEvent&)
{
    RunSetPassword(this);
}
