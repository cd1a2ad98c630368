#include "GUI/Snippets/SNEditText.h"

#include "Core/SNData.h"
#include "GUI/Snippets/SnippetDialogHelpers.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using snippetdialogs::Scaled;

wxIMPLEMENT_DYNAMIC_CLASS(SNEditText, wxDialog);

wxBEGIN_EVENT_TABLE(SNEditText, wxDialog)
    EVT_TEXT(SNEditText::ID_TITLE, SNEditText::OnTitleChanged)
    EVT_BUTTON(wxID_SAVE, SNEditText::OnSaveClick)
wxEND_EVENT_TABLE()

SNEditText::SNEditText() = default;

SNEditText::SNEditText(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool SNEditText::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                        const wxPoint& pos, const wxSize& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog"))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void SNEditText::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* titleBox =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Title")), wxHORIZONTAL);
    sizer->Add(titleBox, 0, wxEXPAND | wxALL, 10);
    pTitleText = new wxTextCtrl(titleBox->GetStaticBox(), ID_TITLE);
    titleBox->Add(pTitleText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 15);

    auto* textBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Text")), wxVERTICAL);
    sizer->Add(textBox, 1, wxEXPAND | wxALL, 10);
    pText = new wxTextCtrl(textBox->GetStaticBox(), ID_TEXT, wxString(), wxDefaultPosition,
                           wxSize(Scaled(this, 500), Scaled(this, 200)), wxTE_MULTILINE);
    textBox->Add(pText, 1, wxEXPAND | wxALL, 15);

    pSaveButton = snippetdialogs::AddSaveAndCancel(this, sizer);

    SetTitle(_("Snippet") + " (" + _("Text") + ")");
}

void SNEditText::SetData(SNDataText* item)
{
    pItem = item;
    pTitleText->SetValue(item->name);
    pTitleText->SetFocus();
    pTitleText->SetInsertionPoint(0);
    pText->SetFocus();
    if (item->id == -1 && item->data.empty()) {
        const wxString text = snippetdialogs::ReadClipboardText(this);
        if (!text.empty())
            pText->WriteText(text);
        pText->SelectAll();
    } else {
        pText->SetValue(item->data);
    }
}

void SNEditText::OnTitleChanged(wxCommandEvent& event)
{
    event.Skip();
    if (pSaveButton)
        snippetdialogs::UpdateSaveButton(pTitleText, pSaveButton);
}

void SNEditText::OnSaveClick(wxCommandEvent&)
{
    if (pItem) {
        pItem->name = pTitleText->GetValue();
        pItem->data = pText->GetValue();
    }
    EndModal(wxID_SAVE);
}
