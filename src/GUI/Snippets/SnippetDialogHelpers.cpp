#include "GUI/Snippets/SnippetDialogHelpers.h"

#include "Base/ClipboardFormats.h"
#include "Core/MyClipboardBase.h"
#include "GUI/TwoStepCreate.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace snippetdialogs {

wxButton* AddSaveAndCancel(wxWindow* dialog, wxSizer* sizer)
{
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(dialog, wxID_CANCEL));
    auto* save = new wxButton(dialog, wxID_SAVE);
    save->SetDefault();
    buttons->AddButton(save);
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    return save;
}

void UpdateSaveButton(const wxTextCtrl* title, wxButton* save)
{
    wxString text = title->GetValue();
    save->Enable(!text.Trim(true).Trim(false).empty());
}

wxString ReadClipboardText(wxWindow* owner)
{
    MyClipboardBase clipboard(owner, true);
    if (!clipboard.opened)
        return wxString();
    const MCFormatDataPtr text = clipboard.GetClipboardFormatData(CF_UNICODETEXT);
    if (!text)
        return wxString();
    return text->UnicodeText();
}

} // namespace snippetdialogs

wxIMPLEMENT_ABSTRACT_CLASS(SnippetDialog, wxDialog);

wxBEGIN_EVENT_TABLE(SnippetDialog, wxDialog)
    EVT_TEXT(SnippetDialog::ID_TITLE, SnippetDialog::OnTitleChanged)
    EVT_BUTTON(wxID_SAVE, SnippetDialog::OnSaveClick)
wxEND_EVENT_TABLE()

bool SnippetDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                           const wxPoint& pos, const wxSize& size, long style)
{
    return CreateDialogInTwoSteps(*this, &SnippetDialog::CreateControls, parent, id, caption, pos,
                                  size, style);
}

void SnippetDialog::AddTitleBox(wxSizer* sizer)
{
    auto* titleBox =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Title")), wxHORIZONTAL);
    sizer->Add(titleBox, 0, wxEXPAND | wxALL, 10);
    pTitleText = new wxTextCtrl(titleBox->GetStaticBox(), ID_TITLE);
    titleBox->Add(pTitleText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 15);
}

void SnippetDialog::ShowItemTitle(const wxString& title)
{
    pTitleText->SetValue(title);
    pTitleText->SetFocus();
    pTitleText->SetInsertionPoint(0);
}

void SnippetDialog::OnTitleChanged(wxCommandEvent& event)
{
    event.Skip();
    if (pSaveButton)
        snippetdialogs::UpdateSaveButton(pTitleText, pSaveButton);
}

void SnippetDialog::OnSaveClick(wxCommandEvent&)
{
    SaveFields();
    EndModal(wxID_SAVE);
}
