#pragma once

// Asks for the title and the kind (folder, text or clip) of a new snippet
// item, and whether it goes into the focused folder ("Child item", which the
// caller sets up). The title starts as the clipboard's text, at most 50
// characters of it. Ends with wxID_SAVE when the user saves.

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class SNNewItem : public wxDialog
{
public:
    enum
    {
        ID_TITLE = 10001,
        ID_FOLDER = 10002,
        ID_TEXT = 10003,
        ID_CHILD_ITEM = 10004,
        ID_CLIP = 10005,
    };

    // Builds no window; for creation by name.
    SNNewItem();
    SNNewItem(wxWindow* parent, wxWindowID id = 10000, const wxString& caption = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX |
                           wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    // The snippet type chosen: 0 folder, 2 text, 4 clip.
    int GetType() const;
    // The title as typed.
    wxString GetTitle() const;

    wxTextCtrl* pTitleText = nullptr;
    wxRadioButton* pFolderRadio = nullptr;
    wxRadioButton* pTextRadio = nullptr;
    wxRadioButton* pClipRadio = nullptr;
    wxCheckBox* pChildItem = nullptr;
    wxButton* pSaveButton = nullptr;

private:
    void CreateControls();
    void OnTitleChanged(wxCommandEvent& event);
    void OnSaveClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(SNNewItem);
    wxDECLARE_EVENT_TABLE();
};
