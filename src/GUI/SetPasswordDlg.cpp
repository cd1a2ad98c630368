#include "GUI/SetPasswordDlg.h"

#include "Core/DatabaseTab.h"
#include "Core/MyDataProviderBase.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "GUI/TwoStepCreate.h"
#include "Utility/Helpers.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

wxIMPLEMENT_DYNAMIC_CLASS(SetPasswordDlg, wxDialog);

wxBEGIN_EVENT_TABLE(SetPasswordDlg, wxDialog)
    EVT_BUTTON(SetPasswordDlg::ID_OPEN_FOLDER, SetPasswordDlg::OnOpenFolderClick)
    EVT_TEXT(SetPasswordDlg::ID_PASSWORD_TEXT, SetPasswordDlg::OnTextUpdated)
    EVT_TEXT(SetPasswordDlg::ID_NEW_PASSWORD_TEXT, SetPasswordDlg::OnTextUpdated)
    EVT_TEXT(SetPasswordDlg::ID_REPEAT_TEXT, SetPasswordDlg::OnTextUpdated)
    EVT_CHECKBOX(SetPasswordDlg::ID_SHOW_PASSWORD, SetPasswordDlg::OnShowPasswordClick)
    EVT_BUTTON(wxID_OK, SetPasswordDlg::OnOkClick)
wxEND_EVENT_TABLE()

SetPasswordDlg::SetPasswordDlg() = default;

SetPasswordDlg::SetPasswordDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                               const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool SetPasswordDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                            const wxPoint& pos, const wxSize& size, long style)
{
    return CreateDialogInTwoSteps(*this, &SetPasswordDlg::CreateControls, parent, id, caption, pos,
                                  size, style);
}

void SetPasswordDlg::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    pWarningText = new wxStaticText(
        this, ID_WARNING_TEXT,
        _("1. Important: If you lose the password you use to encrypt your database, you will "
          "not be able to access that database! \n\n2. Good idea: Back up the unencrypted "
          "database and save it into a safe place before encryption.\n\n3. Please note: "
          "Kestrilog can work slower with encrypted database (depends on database size)"));
    sizer->Add(pWarningText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 15);

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(folderRow, 0, wxALIGN_RIGHT | wxALL, 5);
    folderRow->Add(new wxButton(this, ID_OPEN_FOLDER, _("&Open folder")), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Password"));
    sizer->Add(box, 0, wxEXPAND | wxALL, 15);
    wxWindow* boxWindow = box->GetStaticBox();
    pPasswordGridSizer = new wxFlexGridSizer(0, 2, 0, 0);
    box->Add(pPasswordGridSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto addRow = [this, boxWindow](const wxString& label, wxWindowID id, const wxSize& size) {
        pPasswordGridSizer->Add(new wxStaticText(boxWindow, wxID_STATIC, label), 0,
                                wxALIGN_CENTER_VERTICAL | wxALL, 5);
        auto* field = new wxTextCtrl(boxWindow, id, wxString(), wxDefaultPosition, size,
                                     wxTE_PASSWORD, wxDefaultValidator, "text");
        pPasswordGridSizer->Add(field, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 15);
        return field;
    };
    pPasswordText = addRow(_("Password"), ID_PASSWORD_TEXT, wxSize(200, -1));
    pNewPasswordText = addRow(_("New password"), ID_NEW_PASSWORD_TEXT, wxDefaultSize);
    pRepeatText = addRow(_("Repeat"), ID_REPEAT_TEXT, wxDefaultSize);
    pShowPassword = new wxCheckBox(boxWindow, ID_SHOW_PASSWORD, _("&Show password"));
    box->Add(pShowPassword, 0, wxALL, 15);

    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* buttons = new wxStdDialogButtonSizer();
    pOkButton = new wxButton(this, wxID_OK);
    pOkButton->SetDefault();
    buttons->AddButton(pOkButton);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);

    pWarningText->Wrap(Scaled(this, 400));
    pPasswordText->SetFocus();
    UpdateControls();
}

DatabaseTab* SetPasswordDlg::GetTab() const
{
    wxWindow* options = GetParent();
    return options ? dynamic_cast<DatabaseTab*>(options->GetParent()) : nullptr;
}

void SetPasswordDlg::UpdateControls()
{
    DatabaseTab* tab = GetTab();
    const bool encrypted = tab && tab->IsDatabaseEncrypted();
    const bool currentGiven = !pPasswordText->IsEmpty();
    pOkButton->Enable(currentGiven == encrypted &&
                      pNewPasswordText->GetValue() == pRepeatText->GetValue());
}

void SetPasswordDlg::OnTextUpdated(wxCommandEvent&)
{
    // Text events of fields being replaced arrive before the pointers do.
    if (pPasswordText && pNewPasswordText && pRepeatText && pOkButton)
        UpdateControls();
}

wxTextCtrl* SetPasswordDlg::ReplaceField(wxTextCtrl* old, const wxSize& size)
{
    const wxString text = old->GetValue();
    const wxWindowID id = old->GetId();
    wxWindow* box = old->GetParent();
    // The field stands right after its label: items 1, 3 and 5 of the grid.
    int index = 0;
    for (wxSizerItem* item : pPasswordGridSizer->GetChildren()) {
        if (item->GetWindow() == old)
            break;
        ++index;
    }
    pPasswordGridSizer->Detach(old);
    old->Destroy();
    const long style = pShowPassword->GetValue() ? 0 : wxTE_PASSWORD;
    auto* field = new wxTextCtrl(box, id, wxString(), wxDefaultPosition, size, style,
                                 wxDefaultValidator, "text");
    // Without a text event: nothing changed for the OK rule.
    field->ChangeValue(text);
    pPasswordGridSizer->Insert(static_cast<size_t>(index), field, 1,
                               wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 15);
    return field;
}

void SetPasswordDlg::OnShowPasswordClick(wxCommandEvent&)
{
    wxWindowUpdateLocker frozen(this);
    wxWindow* focus = FindFocus();
    const bool focused[] = {focus == pPasswordText, focus == pNewPasswordText,
                            focus == pRepeatText};
    pPasswordText = ReplaceField(pPasswordText, wxSize(200, -1));
    pNewPasswordText = ReplaceField(pNewPasswordText, wxDefaultSize);
    pRepeatText = ReplaceField(pRepeatText, wxDefaultSize);
    // The focus stays in the field that had it, now its replacement.
    wxTextCtrl* fields[] = {pPasswordText, pNewPasswordText, pRepeatText};
    for (size_t i = 0; i < 3; ++i)
        if (focused[i])
            fields[i]->SetFocus();
    Layout();
}

void SetPasswordDlg::OnOpenFolderClick(wxCommandEvent&)
{
    DatabaseTab* tab = GetTab();
    if (!tab)
        return;
    const wxString folder = wxPathOnly(tab->GetPathToDBFile());
    if (!folder.empty())
        wxLaunchDefaultApplication(folder);
}

void SetPasswordDlg::OnOkClick(wxCommandEvent& event)
{
    DatabaseTab* tab = GetTab();
    MyDataProviderBase* provider = tab ? tab->GetDataProvider() : nullptr;
    if (!provider)
        return;
    if (!IsCurrentPassword(tab->GetPathToDBFile(), pPasswordText->GetValue(),
                           tab->IsDatabaseEncrypted())) {
        wxMessageBox(_("Incorrect password!"), wxTheApp->GetAppName(), wxOK | wxICON_ERROR);
        return;
    }
    Disable();
    try {
        provider->ReKey(pNewPasswordText->GetValue());
    } catch (const SqlException& e) {
        // The file and its key are as they were: the dialog stays, and the
        // tab is not reopened as if the password had changed.
        Enable();
        wxMessageBox(wxString::Format(_("Can't change the password of the database.\nError (%d): "
                                        "%s"),
                                      e.GetErrorCode() & 0xFF, e.GetMessage()),
                     wxTheApp->GetAppName(), wxOK | wxICON_ERROR);
        return;
    }
    // The toolkit's OK handling ends the dialog after this handler.
    event.Skip();
}

bool SetPasswordDlg::IsCurrentPassword(const wxString& path, const wxString& password,
                                       bool encrypted)
{
    // A database that has never been written (a new snippets file waits for
    // its first save) has no password to test yet: only none is right.
    if (!wxFileName::FileExists(path))
        return !encrypted && password.empty();
    // Only a test, on a connection of its own that can change nothing: read
    // only, never creating a file, and without the tables that the
    // history's provider would add to any database, the snippets file too.
    try {
        SqlDatabase test;
        test.OpenReadOnly(path, password);
        return true;
    } catch (const SqlException&) {
        return false;
    }
}
