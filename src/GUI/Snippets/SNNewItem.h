#pragma once

// Asks for the title and the kind (folder, text or clip) of a new snippet
// item, and whether it goes into the focused folder ("Child item", which the
// caller sets up). The title starts as the clipboard's text, at most 50
// characters of it. Ends with wxID_SAVE when the user saves.

#include "GUI/Snippets/SnippetDialogHelpers.h"

class wxCheckBox;
class wxRadioButton;

class SNNewItem : public SnippetDialog
{
public:
    enum
    {
        ID_FOLDER = 10002,
        ID_TEXT = 10003,
        ID_CHILD_ITEM = 10004,
        ID_CLIP = 10005,
    };

    // Builds no window; for creation by name.
    SNNewItem();
    SNNewItem(wxWindow* parent, wxWindowID id = ID_DIALOG, const wxString& caption = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = defaultStyle);

    // The snippet type chosen: 0 folder, 2 text, 4 clip.
    int GetType() const;
    // The title as typed.
    wxString GetTitle() const;

    wxRadioButton* pFolderRadio = nullptr;
    wxRadioButton* pTextRadio = nullptr;
    wxRadioButton* pClipRadio = nullptr;
    wxCheckBox* pChildItem = nullptr;

private:
    void CreateControls() override;

    wxDECLARE_DYNAMIC_CLASS(SNNewItem);
};
