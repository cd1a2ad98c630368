#include "GUI/Snippets/SNNewItem.h"

#include "Core/SNData.h"
#include "GUI/Snippets/SnippetDialogHelpers.h"
#include "Utility/Helpers.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

// The longest title taken from the clipboard.
constexpr size_t maxClipboardTitle = 50;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(SNNewItem, SnippetDialog);

SNNewItem::SNNewItem() = default;

SNNewItem::SNNewItem(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

void SNNewItem::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* titleBox =
        new wxStaticBoxSizer(new wxStaticBox(this, wxID_STATIC, _("Title")), wxHORIZONTAL);
    sizer->Add(titleBox, 0, wxEXPAND | wxALL, 10);
    pTitleText = new wxTextCtrl(titleBox->GetStaticBox(), ID_TITLE, wxString(), wxDefaultPosition,
                                wxSize(Scaled(this, 300), -1));
    titleBox->Add(pTitleText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 10);

    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxString kindLabel = _("&Add new");
    kindLabel.Replace("&", wxString());
    auto* kindBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, kindLabel), wxVERTICAL);
    sizer->Add(kindBox, 0, wxEXPAND | wxALL, 10);
    wxWindow* box = kindBox->GetStaticBox();
    pFolderRadio = new wxRadioButton(box, ID_FOLDER, _("Folder"), wxDefaultPosition, wxDefaultSize,
                                     wxRB_GROUP);
    pTextRadio = new wxRadioButton(box, ID_TEXT, _("Text"));
    pClipRadio = new wxRadioButton(box, ID_CLIP, _("Clip"));
    pTextRadio->SetValue(true);
    for (wxRadioButton* radio : {pFolderRadio, pTextRadio, pClipRadio})
        kindBox->Add(radio, 0, wxEXPAND | wxALL, 10);

    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    pChildItem = new wxCheckBox(this, ID_CHILD_ITEM, _("Child item"));
    sizer->Add(pChildItem, 0, wxEXPAND | wxALL, 15);

    pSaveButton = snippetdialogs::AddSaveAndCancel(this, sizer);

    SetTitle(wxTheApp->GetAppDisplayName() + " : " + _("Snippet"));

    // The title starts as the start of the clipboard's text, as a paste into
    // the field would make it. It is cut before it reaches the field: a text
    // field laid out with megabytes of text would hold the dialog up for
    // seconds only to lose all but the first characters.
    const wxString text = snippetdialogs::ReadClipboardText(this);
    if (!text.empty())
        pTitleText->WriteText(text.Left(maxClipboardTitle));
}

int SNNewItem::GetType() const
{
    if (pFolderRadio->GetValue())
        return SNDataBase::SNT_FOLDER;
    if (pTextRadio->GetValue())
        return SNDataBase::SNT_TEXT;
    if (pClipRadio->GetValue())
        return SNDataBase::SNT_CLIP;
    wxFAIL_MSG("What type???");
    return SNDataBase::SNT_TEXT;
}

wxString SNNewItem::GetTitle() const
{
    return pTitleText->GetValue();
}
