#pragma once

// The modal options dialog of the clip history's database, opened by the
// history tab (its parent): keep the history in memory or in a file, save an
// in-memory history to a file, switch to another database file or to a copy
// of the current one, the number of clips kept between sessions, the size
// and counts of the database, emptying it, the clean-up wizard, the password
// and the folder of the file. Every action that changes the database ends
// the dialog as if OK had been pressed, which also stores the count.

#include <wx/dialog.h>
#include <wx/intl.h>

class DatabaseTab;
class HistoryHost;
class MyDataProvider;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class DatabaseOptionsCH : public wxDialog
{
public:
    // Ids of the dialog and its controls.
    enum
    {
        ID_DIALOG = 10006,
        ID_PATH_TEXT = 10007,
        ID_SWITCH = 10008,
        ID_CLONE = 10009,
        ID_COUNT_TEXT = 10010,
        ID_EMPTY = 10011,
        ID_CLEANUP = 10012,
        ID_OPEN_FOLDER = 10013,
        ID_SET_PASSWORD = 10014,
        ID_IN_MEMORY = 10015,
        ID_SAVE_TO_FILE = 10016,
    };

    // The most clips the count field accepts; more, and every negative
    // number, become maxClipsToKeep - 1.
    static constexpr wxUint32 maxClipsToKeep = 100000;

    // The parent must be the history tab; `history` is the main window.
    DatabaseOptionsCH(wxWindow* parent, HistoryHost& history, wxWindowID id = ID_DIALOG,
                      const wxString& caption = _("Options"),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    wxTextCtrl* pPathText = nullptr;
    wxTextCtrl* pCountText = nullptr;
    wxStaticText* pStatisticsText = nullptr;
    wxCheckBox* pInMemoryCheck = nullptr;
    // The number of clips to keep, as last accepted from pCountText.
    wxUint32 clipsToKeep = 0;
    long lastCaretPosition = 0;
    wxString lastValidText;

private:
    void CreateControls();
    void LoadValues();
    void UpdateStatistics();
    // The history tab: the parent; null when the dialog was opened otherwise.
    DatabaseTab* GetTab() const;
    MyDataProvider* GetProvider() const;
    // Makes `path` the history's database file: in the tab, in the options,
    // opened with an empty password; then ends as OK.
    void SwitchToDatabase(const wxString& path);
    // The file dialog of the three path buttons; empty when cancelled.
    wxString AskForDatabaseFile(const wxString& folderOf, long style);
    // False, after telling the user, when `path` is the snippets file or
    // another running instance has it open.
    bool MayHoldHistory(const wxString& path);

    void OnOkClick(wxCommandEvent& event);
    void OnSwitchClick(wxCommandEvent& event);
    void OnCloneClick(wxCommandEvent& event);
    void OnEmptyClick(wxCommandEvent& event);
    void OnCleanupClick(wxCommandEvent& event);
    void OnOpenFolderClick(wxCommandEvent& event);
    void OnSetPasswordClick(wxCommandEvent& event);
    void OnSaveToFileClick(wxCommandEvent& event);
    void OnCountTextUpdated(wxCommandEvent& event);
    void OnInMemoryClick(wxCommandEvent& event);

    HistoryHost& history;

    wxDECLARE_CLASS(DatabaseOptionsCH);
    wxDECLARE_EVENT_TABLE();
};
