#include "GUI/TitledMessageBox.h"

#include <wx/font.h>
#include <wx/sizer.h>

TitledMessageDialog::TitledMessageDialog(wxWindow* parent, const wxString& message,
                                         const wxString& caption, long style)
    : wxGenericMessageDialog(parent, message, caption, style)
{}

void TitledMessageDialog::AddMessageDialogDetails(wxSizer* sizer)
{
    // The window manager's title font is not ours to know: a bold one of
    // our size, with room for its icon and buttons (about ten lines' height
    // on common themes) beside the title.
    wxFont font = GetFont();
    font.MakeBold();
    int width = 0;
    int height = 0;
    GetTextExtent(GetCaption(), &width, &height, nullptr, nullptr, &font);
    sizer->Add(width + 10 * height, 0);
}

int TitledMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    TitledMessageDialog dialog(parent, message, caption, style | wxCENTRE);
    switch (dialog.ShowModal()) {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    default:
        return wxCANCEL;
    }
}
