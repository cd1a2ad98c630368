#include "GUI/Snippets/SnippetDialogHelpers.h"

#include "Core/MyClipboardBase.h"
#include "Platform/ClipboardFormats.h"
#include "Platform/Utf16.h"

#include <wx/button.h>
#include <wx/math.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace snippetdialogs {

int Scaled(const wxWindow* window, int size)
{
    return wxRound(size * window->GetContentScaleFactor());
}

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
    return platform::DecodeUtf16Le(text->data.GetData(), text->data.GetDataLen(), true);
}

} // namespace snippetdialogs
