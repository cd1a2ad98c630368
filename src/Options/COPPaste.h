#pragma once

// The "Paste options" page of the options dialog: the paste keystroke
// (Ctrl+V or Shift+Insert), whether the clipboard is put back after a paste,
// and the compatibility delay around the keystroke, 0 to 1000 ms.

#include <wx/panel.h>

class OptionsHost;
class wxCheckBox;
class wxTextCtrl;

class COPPaste : public wxPanel
{
public:
    enum
    {
        ID_DELAY_TEXT = 10007,
        ID_RESTORE_CLIPBOARD = 10008,
        ID_PASTE_WITH_CTRL_V = 10009,
    };

    // Only for creation by name; builds no window.
    COPPaste();
    COPPaste(wxWindow* parent, OptionsHost& host, wxWindowID id, const wxPoint& pos,
             const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();
    void Load();
    void Save();

    // The largest delay, in milliseconds.
    static constexpr unsigned long maxDelay = 1000;
    // The most characters the user can type into the delay field.
    static constexpr size_t maxTypedLength = 3;

    wxCheckBox* restoreClipboardCheck = nullptr;
    wxCheckBox* pasteWithCtrlVCheck = nullptr;
    wxTextCtrl* delayText = nullptr;
    // The delay last accepted from the field, the caret then, and its text.
    unsigned long delayValue = 0;
    long delayCaret = 0;
    wxString delayAcceptedText;

private:
    // The main window's part that takes a changed option in at once; null
    // for a page made without one.
    OptionsHost* host = nullptr;
    void OnDelayTextChanged(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(COPPaste);
    wxDECLARE_EVENT_TABLE();
};
