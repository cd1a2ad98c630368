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
//
// The chooser saves under the name as typed, whatever file type is chosen
// below it: a name typed without that type's extension would be written
// without it, and a proposed name with a dot inside it would seem to carry
// an extension it does not have.

#include <wx/filedlg.h>
#include <wx/timer.h>

namespace platform {

// A wxFileDialog that ends only once its chooser's timer has run: accepted or
// cancelled while the timer waits, it makes the timer due at once and ends
// when the event loop that runs it has run the timer, with the same answer.
// A chooser that starts its timer again as it runs (one that completes the
// name it was given does) is waited for a few rounds at most.
//
// A save dialog gives a name that does not end with the extension of one of
// its file types the extension of the type chosen (none for a type that
// stands for any file), and asks before it replaces a file under that final
// name; the chooser itself asks only about a name it keeps as typed.
class FileDialog : public wxFileDialog
{
public:
    FileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir,
               const wxString& defaultFile, const wxString& wildcard, long style,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               const wxString& name = wxFileDialogNameStr);
    ~FileDialog() override;
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    int ShowModal() override;
    // Once accepted, the path chosen, with the extension it was given.
    wxString GetPath() const override;
    wxString GetFilename() const override;

    // `path` as the dialog saves it when the user accepts it with the file
    // type `filterIndex` of `wildcard` chosen.
    static wxString WithTypeExtension(const wxString& path, const wxString& wildcard,
                                      int filterIndex);

private:
    void OnEndingButton(wxCommandEvent& event);
    // Whether the dialog may end with the typed path, with its extension;
    // false when the user would not replace the file of that name.
    bool AcceptTypedPath();

    wxString acceptedPath;
    // Presses the ending button again from the event loop.
    wxTimer pressAgain;
    int pressAgainId = wxID_NONE;
    int rounds = 0;
};

// The toolkit's file chooser in `widget` or below it, or nullptr.
GtkWidget* FindFileChooser(GtkWidget* widget);

} // namespace platform
