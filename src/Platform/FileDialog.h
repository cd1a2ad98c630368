#pragma once

// The program's file dialogs, over this toolkit's file chooser.
//
// A file name typed into the chooser, or set from the program, starts a timer
// of the chooser's own that brings its list of files in line with the name a
// moment later. The toolkit leaves that timer running when the chooser is
// destroyed: when something still holds the chooser then (a look-up of a
// folder it started, which a busy machine answers late), the timer works on a
// chooser whose lists are gone, which the toolkit reports on stderr
// ("GTK_IS_TREE_VIEW (tree_view)" in gtk_tree_view_get_selection and the
// selection calls after it). A dialog closed right after the name was typed
// (Enter pressed at once) leaves it waiting.

#include <wx/filedlg.h>

namespace platform {

// A wxFileDialog that ends only once its chooser's timer has run: accepted or
// cancelled while the timer waits, it makes the timer due at once and ends
// when the event loop that runs it has run the timer, with the same answer.
class FileDialog : public wxFileDialog
{
public:
    FileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir,
               const wxString& defaultFile, const wxString& wildcard, long style,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               const wxString& name = wxFileDialogNameStr);

private:
    void OnEndingButton(wxCommandEvent& event);
};

// The toolkit's file chooser in `widget` or below it, or nullptr.
GtkWidget* FindFileChooser(GtkWidget* widget);

} // namespace platform
