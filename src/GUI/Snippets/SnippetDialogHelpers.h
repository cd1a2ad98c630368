#pragma once

// What the snippet dialogs share: their sizes scaled for the display, their
// Save and Cancel buttons and the rule that enables Save, and the
// clipboard's text that new items start with.

#include <wx/string.h>

class wxButton;
class wxSizer;
class wxTextCtrl;
class wxWindow;

namespace snippetdialogs {

// `size` pixels at the window's content scale factor.
int Scaled(const wxWindow* window, int size);

// Cancel and the default Save button in a row at the foot of the dialog's
// sizer; the Save button.
wxButton* AddSaveAndCancel(wxWindow* dialog, wxSizer* sizer);

// Save is enabled exactly when the title holds more than white space.
void UpdateSaveButton(const wxTextCtrl* title, wxButton* save);

// The clipboard's Unicode text up to its first NUL; empty when the
// clipboard holds none or cannot be opened.
wxString ReadClipboardText(wxWindow* owner);

} // namespace snippetdialogs
