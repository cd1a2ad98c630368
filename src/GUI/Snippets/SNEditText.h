#pragma once

// The editor of a text snippet: its title and its text. A new, empty snippet
// starts with the clipboard's text, selected. Save writes both into the item
// (which the caller then stores) and ends the dialog with wxID_SAVE.

#include "GUI/Snippets/SnippetDialogHelpers.h"

class SNDataText;
class wxTextCtrl;

class SNEditText : public SnippetDialog
{
public:
    enum
    {
        ID_TEXT = 10002,
    };

    // Builds no window; for creation by name.
    SNEditText();
    SNEditText(wxWindow* parent, wxWindowID id = ID_DIALOG, const wxString& caption = wxString(),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = defaultStyle);

    // Shows the item and keeps it (not owned) for Save.
    void SetData(SNDataText* item);

    SNDataText* pItem = nullptr;
    wxTextCtrl* pText = nullptr;

private:
    void CreateControls() override;
    void SaveFields() override;

    wxDECLARE_DYNAMIC_CLASS(SNEditText);
};
