#pragma once

// The modal label manager: adds, renames, deletes and orders the labels of
// the clip history. Renaming and deleting change the stored clips at once;
// the list itself is written back to the clip database when the dialog closes.

#include <wx/dialog.h>
#include <wx/intl.h>

class HistoryHost;
class MyDataProvider;
class wxListBox;

class ManageTagDlg : public wxDialog
{
public:
    // Ids of the dialog and its controls.
    enum
    {
        ID_DIALOG = 10059,
        ID_LABEL_LIST = 10060,
        ID_ADD = 10061,
        ID_DELETE = 10062,
        ID_RENAME = 10063,
        ID_MOVE_UP = 10065,
        ID_MOVE_DOWN = 10066,
    };

    // Builds no window; for creation by name.
    ManageTagDlg();
    // Manages the labels of the history's database, which `history` holds.
    ManageTagDlg(wxWindow* parent, HistoryHost& history, wxWindowID id = ID_DIALOG,
                 const wxString& caption = _("Manage labels"),
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

private:
    void CreateControls();
    // The history's database; null when there is none.
    MyDataProvider* Provider() const;
    // Adds `name` at the end and selects it, or selects the label that
    // equals it in any letter case.
    void AddLabel(const wxString& name);
    // Renames the selected label in the database and the list; false for a
    // name already listed (any letter case) or a failed rename.
    bool RenameSelected(const wxString& name);
    // Deletes the selected label from the database and the list.
    bool DeleteSelected();
    void MoveSelected(int step);

    void OnClose(wxCloseEvent& event);
    void OnAddClick(wxCommandEvent& event);
    void OnRenameClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnDeleteAllClick(wxCommandEvent& event);
    void OnMoveUpClick(wxCommandEvent& event);
    void OnMoveDownClick(wxCommandEvent& event);
    void OnCloseClick(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnSelectionUpdate(wxUpdateUIEvent& event);
    void OnDeleteAllUpdate(wxUpdateUIEvent& event);
    void OnMoveUpUpdate(wxUpdateUIEvent& event);
    void OnMoveDownUpdate(wxUpdateUIEvent& event);

    wxListBox* pLabelList = nullptr;

    wxDECLARE_DYNAMIC_CLASS(ManageTagDlg);
    wxDECLARE_EVENT_TABLE();

    HistoryHost* history = nullptr;
};
