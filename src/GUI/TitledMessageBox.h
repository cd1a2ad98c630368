#pragma once

// A message box as wxMessageBox shows it (the message, its icon and
// buttons, over its parent), but at least as wide as its title needs: over
// a short question ("Quit program?") the native box is so narrow that the
// window manager cuts even the program's name ("Kes...log").

#include <wx/msgdlg.h>
// The generic box is ours to size; it needs the declarations above first.
#include <wx/generic/msgdlgg.h>

class TitledMessageDialog : public wxGenericMessageDialog
{
public:
    TitledMessageDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                        long style);

protected:
    // Widens the box to its title's room.
    void AddMessageDialogDetails(wxSizer* sizer) override;
};

// Shows the box modally; returns as wxMessageBox does: wxOK, wxCANCEL, wxYES
// or wxNO.
int TitledMessageBox(const wxString& message, const wxString& caption, long style,
                     wxWindow* parent);
