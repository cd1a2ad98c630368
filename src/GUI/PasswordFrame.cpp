#include "GUI/PasswordFrame.h"

#include "Core/DatabaseTab.h"
#include "Core/MyDataProviderBase.h"
#include "GUI/TitledMessageBox.h"
#include "GUI/TwoStepCreate.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

wxIMPLEMENT_DYNAMIC_CLASS(PasswordFrame, wxPanel);

wxBEGIN_EVENT_TABLE(PasswordFrame, wxPanel)
    EVT_TEXT_ENTER(PasswordFrame::ID_PASSWORD_TEXT, PasswordFrame::OnPasswordEnter)
    EVT_CHECKBOX(PasswordFrame::ID_SHOW_PASSWORD, PasswordFrame::OnShowPasswordClick)
wxEND_EVENT_TABLE()

PasswordFrame::PasswordFrame() = default;

PasswordFrame::PasswordFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool PasswordFrame::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
{
    return CreatePanelInTwoSteps(*this, &PasswordFrame::CreateControls, parent, id, pos, size,
                                 style);
}

void PasswordFrame::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 1);
    auto* box = new wxStaticBox(this, wxID_ANY, _("Password"));
    pPasswordBoxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
    sizer->Add(pPasswordBoxSizer, 0, wxEXPAND | wxALL, 50);
    MakePasswordText(wxString(), true);
    pShowPassword = new wxCheckBox(box, ID_SHOW_PASSWORD, _("&Show password"));
    pPasswordBoxSizer->Add(pShowPassword, 0, wxLEFT | wxRIGHT | wxBOTTOM, 15);
    sizer->Add(5, 5, 2);
    pPasswordText->SetFocus();
}

void PasswordFrame::MakePasswordText(const wxString& text, bool masked)
{
    // Enter must reach the panel, which GTK text fields only deliver when asked.
    const long style = wxTE_PROCESS_ENTER | (masked ? wxTE_PASSWORD : 0);
    pPasswordText =
        new wxTextCtrl(pPasswordBoxSizer->GetStaticBox(), ID_PASSWORD_TEXT, text, wxDefaultPosition,
                       wxDefaultSize, style, wxDefaultValidator, "text");
    pPasswordBoxSizer->Insert(0, pPasswordText, 1, wxEXPAND | wxALL, 15);
}

void PasswordFrame::SetFocus()
{
    if (pPasswordText)
        pPasswordText->SetFocus();
    else
        wxPanel::SetFocus();
}

void PasswordFrame::OnPasswordEnter(wxCommandEvent&)
{
    auto* tab = dynamic_cast<DatabaseTab*>(GetParent());
    MyDataProviderBase* provider = tab ? tab->GetDataProvider() : nullptr;
    const wxString password = pPasswordText->GetValue();
    // Only a test: the tab's LoadDatabase opens the database again with a
    // provider of its own.
    if (provider && provider->Open(tab->GetPathToDBFile(), password)) {
        tab->LoadDatabase(password);
        pPasswordText->Clear();
        return;
    }
    TitledMessageBox(_("Incorrect password!"), wxTheApp->GetAppName(), wxOK | wxICON_ERROR,
                     nullptr);
    pPasswordText->SelectAll();
    pPasswordText->SetFocus();
}

void PasswordFrame::OnShowPasswordClick(wxCommandEvent&)
{
    wxWindowUpdateLocker frozen(this);
    const wxString text = pPasswordText->GetValue();
    pPasswordBoxSizer->Detach(pPasswordText);
    pPasswordText->Destroy();
    MakePasswordText(text, !pShowPassword->GetValue());
    Layout();
    pPasswordText->SetFocus();
    pPasswordText->SetInsertionPointEnd();
}
