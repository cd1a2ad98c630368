#pragma once

// What the snippet dialogs share: their sizes scaled for the display, their
// Save and Cancel buttons and the rule that enables Save, the clipboard's
// text that new items start with, and SnippetDialog, the base that builds
// them and runs their title field and Save button.

#include <wx/dialog.h>
#include <wx/string.h>

class wxButton;
class wxSizer;
class wxTextCtrl;
class wxWindow;

namespace snippetdialogs {

// Cancel and the default Save button in a row at the foot of the dialog's
// sizer; the Save button.
wxButton* AddSaveAndCancel(wxWindow* dialog, wxSizer* sizer);

// Save is enabled exactly when the title holds more than white space.
void UpdateSaveButton(const wxTextCtrl* title, wxButton* save);

// The clipboard's Unicode text up to its first NUL; empty when the
// clipboard holds none or cannot be opened.
wxString ReadClipboardText(wxWindow* owner);

} // namespace snippetdialogs

// A snippet dialog, made in two steps: Create makes the window, lays out the
// subclass's CreateControls and centres it. The title field (ID_TITLE) keeps
// Save enabled exactly while it holds more than white space; Save calls
// SaveFields and ends the dialog with wxID_SAVE.
class SnippetDialog : public wxDialog
{
public:
    enum
    {
        ID_DIALOG = 10000,
        ID_TITLE = 10001,
    };

    static constexpr long defaultStyle =
        wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    // Made by CreateControls.
    wxTextCtrl* pTitleText = nullptr;
    wxButton* pSaveButton = nullptr;

protected:
    SnippetDialog() = default;

    // Builds the controls and the sizer, pTitleText and pSaveButton among
    // them.
    virtual void CreateControls() = 0;
    // Writes the fields into the dialog's item when the user saves.
    virtual void SaveFields() {}

    // The editors' "Title" box holding pTitleText.
    void AddTitleBox(wxSizer* sizer);
    // Shows an item's title, focused, from its start.
    void ShowItemTitle(const wxString& title);

private:
    void OnTitleChanged(wxCommandEvent& event);
    void OnSaveClick(wxCommandEvent& event);

    wxDECLARE_ABSTRACT_CLASS(SnippetDialog);
    wxDECLARE_EVENT_TABLE();
};
