#include "GUI/Snippets/SNEditText.h"

#include "Core/SNData.h"
#include "GUI/Snippets/SnippetDialogHelpers.h"
#include "Utility/Helpers.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(SNEditText, SnippetDialog);

SNEditText::SNEditText() = default;

SNEditText::SNEditText(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

void SNEditText::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    AddTitleBox(sizer);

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
    ShowItemTitle(item->name);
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

void SNEditText::SaveFields()
{
    if (pItem) {
        pItem->name = pTitleText->GetValue();
        pItem->data = pText->GetValue();
    }
}
