#pragma once

// The modal options dialog of the snippets database, opened by the snippets
// tab (its parent): switch to another snippets file or to a copy of the
// current one, set its password, open its folder. Every action that changes
// the database ends the dialog as if OK had been pressed.

#include <wx/dialog.h>
#include <wx/intl.h>

class DatabaseTab;
class HistoryHost;
class SNDataProvider;
class wxTextCtrl;

class DatabaseOptionsSN : public wxDialog
{
public:
    // Ids of the dialog and its controls.
    enum
    {
        ID_DIALOG = 10006,
        ID_PATH_TEXT = 10007,
        ID_SWITCH = 10008,
        ID_CLONE = 10009,
        ID_OPEN_FOLDER = 10010,
        ID_SET_PASSWORD = 10011,
    };

    // The parent must be the snippets tab; `history` is the main window.
    DatabaseOptionsSN(wxWindow* parent, HistoryHost& history, wxWindowID id = ID_DIALOG,
                      const wxString& caption = _("Options"),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    wxTextCtrl* pPathText = nullptr;

private:
    void CreateControls();
    void LoadValues();
    DatabaseTab* GetTab() const;
    SNDataProvider* GetProvider() const;
    // The file dialog of the two path buttons; empty when cancelled.
    wxString AskForFile(long style);
    // False, after telling the user, when `path` is the current file under
    // another name, a file that the clip history uses or one that another
    // running instance has open.
    bool MayHoldSnippets(const wxString& path);
    // Makes `path` the snippets file: in the tab, in the options, opened
    // with an empty password; then ends as OK.
    void SwitchToDatabase(const wxString& path);

    void OnSwitchClick(wxCommandEvent& event);
    void OnCloneClick(wxCommandEvent& event);
    void OnOpenFolderClick(wxCommandEvent& event);
    void OnSetPasswordClick(wxCommandEvent& event);

    HistoryHost& history;

    wxDECLARE_CLASS(DatabaseOptionsSN);
    wxDECLARE_EVENT_TABLE();
};
