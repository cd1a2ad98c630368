#pragma once

// The editor of a text snippet: its title and its text. A new, empty snippet
// starts with the clipboard's text, selected. Save writes both into the item
// (which the caller then stores) and ends the dialog with wxID_SAVE.

#include <wx/dialog.h>

class SNDataText;
class wxButton;
class wxTextCtrl;

class SNEditText : public wxDialog
{
public:
    enum
    {
        ID_TITLE = 10001,
        ID_TEXT = 10002,
    };

    // Builds no window; for creation by name.
    SNEditText();
    SNEditText(wxWindow* parent, wxWindowID id = 10000, const wxString& caption = wxString(),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX |
                            wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    // Shows the item and keeps it (not owned) for Save.
    void SetData(SNDataText* item);

    SNDataText* pItem = nullptr;
    wxTextCtrl* pTitleText = nullptr;
    wxTextCtrl* pText = nullptr;
    wxButton* pSaveButton = nullptr;

private:
    void CreateControls();
    void OnTitleChanged(wxCommandEvent& event);
    void OnSaveClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(SNEditText);
    wxDECLARE_EVENT_TABLE();
};
