#include "Options/DatabaseOptionsCH.h"

#include "Core/DatabaseTab.h"
#include "Core/FilterHelper.h"
#include "Core/HistoryHost.h"
#include "Core/MyDataProvider.h"
#include "GUI/TwoStepCreate.h"
#include "Options/DatabaseOptionsHelpers.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

const char* const inMemoryPath = ":memory:";
const char* const databaseWildcard = "Kestrilog Database (*.db)|*.db|All Files (*.*)|*.*";

constexpr SharedControlIds sharedIds = {
    DatabaseOptionsCH::ID_PATH_TEXT, DatabaseOptionsCH::ID_SWITCH, DatabaseOptionsCH::ID_CLONE,
    DatabaseOptionsCH::ID_SET_PASSWORD, DatabaseOptionsCH::ID_OPEN_FOLDER};

} // namespace

wxIMPLEMENT_CLASS(DatabaseOptionsCH, wxDialog);

wxBEGIN_EVENT_TABLE(DatabaseOptionsCH, wxDialog)
    EVT_BUTTON(wxID_OK, DatabaseOptionsCH::OnOkClick)
    EVT_BUTTON(DatabaseOptionsCH::ID_SWITCH, DatabaseOptionsCH::OnSwitchClick)
    EVT_BUTTON(DatabaseOptionsCH::ID_CLONE, DatabaseOptionsCH::OnCloneClick)
    EVT_BUTTON(DatabaseOptionsCH::ID_EMPTY, DatabaseOptionsCH::OnEmptyClick)
    EVT_BUTTON(DatabaseOptionsCH::ID_CLEANUP, DatabaseOptionsCH::OnCleanupClick)
    EVT_BUTTON(DatabaseOptionsCH::ID_OPEN_FOLDER, DatabaseOptionsCH::OnOpenFolderClick)
    EVT_BUTTON(DatabaseOptionsCH::ID_SET_PASSWORD, DatabaseOptionsCH::OnSetPasswordClick)
    EVT_BUTTON(DatabaseOptionsCH::ID_SAVE_TO_FILE, DatabaseOptionsCH::OnSaveToFileClick)
    EVT_TEXT(DatabaseOptionsCH::ID_COUNT_TEXT, DatabaseOptionsCH::OnCountTextUpdated)
    EVT_CHECKBOX(DatabaseOptionsCH::ID_IN_MEMORY, DatabaseOptionsCH::OnInMemoryClick)
wxEND_EVENT_TABLE()

DatabaseOptionsCH::DatabaseOptionsCH(wxWindow* parent, HistoryHost& history, wxWindowID id,
                                     const wxString& caption, const wxPoint& pos,
                                     const wxSize& size, long style)
    : history(history)
{
    Create(parent, id, caption, pos, size, style);
}

bool DatabaseOptionsCH::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                               const wxPoint& pos, const wxSize& size, long style)
{
    if (!CreateDialogInTwoSteps(*this, &DatabaseOptionsCH::CreateControls, parent, id, caption, pos,
                                size, style))
        return false;
    SetTitle(_("Database") + " : " + _("Clipboard history"));
    return true;
}

DatabaseTab* DatabaseOptionsCH::GetTab() const
{
    return dynamic_cast<DatabaseTab*>(GetParent());
}

MyDataProvider* DatabaseOptionsCH::GetProvider() const
{
    return history.GetHistoryDataProvider();
}

void DatabaseOptionsCH::CreateControls()
{
    DatabaseTab* tab = GetTab();
    // Fixed once: the dialog never rebuilds its controls.
    const bool inMemory = tab && tab->GetPathToDBFile() == inMemoryPath;
    const bool open = tab && tab->IsDatabaseOpen();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    AddCurrentTabNote(this, sizer);

    auto* memoryBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    sizer->Add(memoryBox, 0, wxEXPAND | wxALL, 15);
    wxWindow* box = memoryBox->GetStaticBox();
    pInMemoryCheck = new wxCheckBox(box, ID_IN_MEMORY, _("Use in-memory database"));
    pInMemoryCheck->SetToolTip(_("Don't write data to file. All data is stored in memory and will "
                                 "be deleted at program or computer shut-down"));
    pInMemoryCheck->SetValue(inMemory);
    memoryBox->Add(pInMemoryCheck, 1, wxEXPAND | wxALL, 15);
    auto* saveButton = new wxButton(box, ID_SAVE_TO_FILE, _("&Save to file..."));
    saveButton->Enable(inMemory);
    memoryBox->Add(saveButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    pPathText = AddPathBox(this, sizer, sharedIds, !inMemory);

    auto* countBox = new wxStaticBoxSizer(
        wxVERTICAL, this, _("Maximum clips saved in the database between sessions"));
    sizer->Add(countBox, 0, wxEXPAND | wxALL, 15);
    box = countBox->GetStaticBox();
    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    countBox->Add(countRow, 1, wxEXPAND | wxALL, 5);
    pCountText = new wxTextCtrl(box, ID_COUNT_TEXT, wxString(), wxDefaultPosition,
                                wxSize(Scaled(this, 50), -1));
    pCountText->SetMaxLength(5);
    // Wide enough for the five digits it takes in any font.
    const int digitsWidth = pCountText->GetSizeFromTextSize(pCountText->GetTextExtent("99999")).x;
    if (digitsWidth > pCountText->GetSize().x)
        pCountText->SetMinSize(wxSize(digitsWidth, -1));
    pCountText->Enable(!inMemory);
    countRow->Add(pCountText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* countNote =
        new wxStaticText(box, wxID_STATIC, _("Set '0' to empty the database on exit"));
    countNote->Wrap(Scaled(this, 350));
    countRow->Add(countNote, 1, wxEXPAND | wxALL, 5);
    pStatisticsText = new wxStaticText(box, wxID_STATIC, wxString());
    countBox->Add(pStatisticsText, 0, wxEXPAND | wxALL, 5);
    auto* databaseButtons = new wxBoxSizer(wxHORIZONTAL);
    countBox->Add(databaseButtons, 0, wxALL, 5);
    auto* emptyButton = new wxButton(box, ID_EMPTY, _("&Empty database"));
    emptyButton->SetToolTip(
        _("Do you want to delete all records (except starred) from the database?"));
    auto* cleanupButton = new wxButton(box, ID_CLEANUP, _("&Clean up database"));
    cleanupButton->SetToolTip(
        _("Cleanup database wizard") + "\n\n" +
        _("You should clean your database from time to time, deleting old unnecessary clips. This "
          "saves disk space and significantly speeds up the program. Even more, deleting unused "
          "clips allows you to find useful information more quickly."));
    for (wxButton* button : {emptyButton, cleanupButton}) {
        button->Enable(open && !inMemory);
        databaseButtons->Add(button, 0, wxALL, 5);
    }

    AddClosingButtons(this, sizer, sharedIds, open && !inMemory);

    LoadValues();
}

void DatabaseOptionsCH::LoadValues()
{
    ShowPathWhole(pPathText, ShownDatabasePath(history, GetTab()));

    clipsToKeep = static_cast<wxUint32>(history.GetCountStoredItems());
    // Through the text event, which records the accepted text and caret.
    pCountText->SetValue(wxString::Format("%u", clipsToKeep));

    UpdateStatistics();
}

void DatabaseOptionsCH::UpdateStatistics()
{
    DatabaseTab* tab = GetTab();
    MyDataProvider* provider = GetProvider();
    if (!tab || !tab->IsDatabaseOpen() || !provider) {
        pStatisticsText->Hide();
        return;
    }
    const wxString path = tab->GetPathToDBFile();
    const wxULongLong size = path == inMemoryPath ? wxULongLong(0) : wxFileName::GetSize(path);
    const wxString sizeText = size == wxInvalidSize
                                  ? _("Not available")
                                  : wxFileName::GetHumanReadableSize(size, _("Not available"), 1,
                                                                     wxSIZE_CONV_TRADITIONAL);
    const int clips = provider->GetCountClipInDatabase(std::make_shared<FilterHelper>());
    const int starred = provider->GetCountStarredClipInDatabase();
    pStatisticsText->SetLabel(wxString::Format(
        _("Database size - %s, count of clips - %i, starred - %i"), sizeText, clips, starred));
}

void DatabaseOptionsCH::OnOkClick(wxCommandEvent& event)
{
    history.SetCountStoredItems(static_cast<long>(clipsToKeep));
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write("/Options/CountStoredItems", static_cast<long>(clipsToKeep));
    event.Skip();
}

void DatabaseOptionsCH::OnCountTextUpdated(wxCommandEvent&)
{
    if (!pCountText)
        return;
    wxString text = pCountText->GetValue();
    if (text.empty() || text == " ")
        text = "0";
    long value = 0;
    if (text.ToLong(&value, 10)) {
        clipsToKeep = static_cast<wxUint32>(value);
        if (clipsToKeep > maxClipsToKeep)
            clipsToKeep = maxClipsToKeep - 1;
        lastCaretPosition = pCountText->GetInsertionPoint();
        lastValidText = wxString::Format("%u", clipsToKeep);
    }
    pCountText->ChangeValue(lastValidText);
    pCountText->SetInsertionPoint(
        std::min(lastCaretPosition, static_cast<long>(lastValidText.length())));
}

void DatabaseOptionsCH::OnInMemoryClick(wxCommandEvent&)
{
    DatabaseTab* tab = GetTab();
    if (!tab)
        return;
    const bool inMemory = pInMemoryCheck->GetValue();
    if (!inMemory &&
        wxMessageBox(_("This will delete all the data stored in memory, continue?"),
                     wxTheApp->GetAppDisplayName(),
                     wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_EXCLAMATION, this) == wxCANCEL) {
        pInMemoryCheck->SetValue(true);
        return;
    }
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write("/Options/InMemoryDB", inMemory);
    tab->SetPathToDBFile(inMemory ? wxString(inMemoryPath) : tab->GetPathToDBFileFromOptions());
    tab->LoadDatabase(wxString());
    EndDialogAsOk(this);
}

wxString DatabaseOptionsCH::AskForDatabaseFile(const wxString& folderOf, long style)
{
    return ::AskForDatabaseFile(this, folderOf, style, databaseWildcard);
}

bool DatabaseOptionsCH::MayHoldHistory(const wxString& path)
{
    // The snippets tab writes its whole file back on its own: the history
    // would be overwritten, or would overwrite the snippets.
    if (!IsSameFilePath(path, history.GetSnippetsDatabasePath()))
        return IsFreeOfOtherInstances(this, path);
    wxMessageBox(_("This file holds the snippets. Please choose another file for the clip "
                   "history."),
                 wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
    return false;
}

void DatabaseOptionsCH::OnSaveToFileClick(wxCommandEvent&)
{
    DatabaseTab* tab = GetTab();
    MyDataProvider* provider = GetProvider();
    if (!tab || !provider)
        return;
    const wxString path =
        AskForDatabaseFile(tab->GetPathToDBFileFromOptions(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path.empty() || !MayHoldHistory(path))
        return;
    // A failure is reported by the provider; the history stays in memory.
    if (!provider->SaveDBToFile(path))
        return;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write("/Options/InMemoryDB", false);
    SwitchToDatabase(path);
}

void DatabaseOptionsCH::OnSwitchClick(wxCommandEvent&)
{
    DatabaseTab* tab = GetTab();
    if (!tab)
        return;
    const wxString current = tab->GetPathToDBFile();
    const wxString path = AskForDatabaseFile(current, wxFD_OPEN);
    // The current file, under any name, changes nothing.
    if (!IsAnotherFile(path, current) || !MayHoldHistory(path))
        return;
    SwitchToDatabase(path);
}

void DatabaseOptionsCH::OnCloneClick(wxCommandEvent&)
{
    DatabaseTab* tab = GetTab();
    MyDataProvider* provider = GetProvider();
    if (!tab || !provider)
        return;
    const wxString current = tab->GetPathToDBFile();
    const wxString path = AskForDatabaseFile(current, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!IsAnotherFile(path, current) || !MayHoldHistory(path))
        return;
    // The copy is complete or not made: only a complete one is switched to,
    // and the history goes on in its own file otherwise.
    if (!provider->CloneDBToFile(path))
        return;
    SwitchToDatabase(path);
}

void DatabaseOptionsCH::SwitchToDatabase(const wxString& path)
{
    SwitchTabToDatabase(this, history, path, "/Options/PortableDBPath", "/Options/DBPath");
}

void DatabaseOptionsCH::OnEmptyClick(wxCommandEvent&)
{
    if (wxMessageBox(_("Do you want to delete all records (except starred) from the database?"),
                     wxTheApp->GetAppDisplayName(),
                     wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_EXCLAMATION, this) == wxCANCEL)
        return;
    MyDataProvider* provider = GetProvider();
    if (!provider)
        return;
    {
        wxBusyCursor busy;
        // The tab rebuilds its duplicate list when it reopens the database.
        provider->EmptyLog(nullptr);
        provider->VacuumDB();
        DatabaseTab* tab = history.GetHistoryTab();
        if (!tab)
            tab = GetTab();
        if (tab)
            tab->LoadDatabase(wxString());
    }
    EndDialogAsOk(this);
}

void DatabaseOptionsCH::OnCleanupClick(wxCommandEvent&)
{
    EndDialogAsOk(this);
    history.OpenCleanupWizard();
}

void DatabaseOptionsCH::OnOpenFolderClick(wxCommandEvent&)
{
    if (DatabaseTab* tab = GetTab())
        OpenFolderOf(tab->GetPathToDBFileFromOptions());
}

void DatabaseOptionsCH::OnSetPasswordClick(wxCommandEvent&)
{
    RunSetPassword(this);
}
