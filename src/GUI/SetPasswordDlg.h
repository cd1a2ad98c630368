#pragma once

// The modal dialog that sets, changes or removes the password of one tab's
// open database. Its parent is a database options dialog whose own parent is
// the tab (a DatabaseTab). On OK it tests the current password against the
// tab's database file and re-keys the tab's database with the new one (an
// empty one removes the encryption); the options dialog then reopens the tab
// with an empty password, so a database that now has a password is locked.

#include <wx/dialog.h>

class DatabaseTab;
class wxButton;
class wxCheckBox;
class wxFlexGridSizer;
class wxStaticText;
class wxTextCtrl;

class SetPasswordDlg : public wxDialog
{
public:
    // Ids of the dialog and its controls.
    enum
    {
        ID_DIALOG = 10000,
        ID_PASSWORD_TEXT = 10001,
        ID_NEW_PASSWORD_TEXT = 10002,
        ID_REPEAT_TEXT = 10003,
        ID_SHOW_PASSWORD = 10004,
        ID_OPEN_FOLDER = 10006,
        ID_WARNING_TEXT = 10024,
    };

    // Builds no window; for creation by name.
    SetPasswordDlg();
    SetPasswordDlg(wxWindow* parent, wxWindowID id = ID_DIALOG,
                   const wxString& caption = "Kestrilog", const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxSize(400, 300),
                   long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    // Whether `password` opens the database file at `path` (whose open
    // database is `encrypted` or not); the file is only read.
    static bool IsCurrentPassword(const wxString& path, const wxString& password, bool encrypted);

    wxStaticText* pWarningText = nullptr;
    wxFlexGridSizer* pPasswordGridSizer = nullptr;
    wxTextCtrl* pPasswordText = nullptr;
    wxTextCtrl* pNewPasswordText = nullptr;
    wxTextCtrl* pRepeatText = nullptr;
    wxCheckBox* pShowPassword = nullptr;
    wxButton* pOkButton = nullptr;

private:
    void CreateControls();
    // OK is enabled when the current password is given exactly when the
    // database has one, and the new password and its repetition are equal.
    void UpdateControls();
    // The tab whose database this is: the parent of the parent; null when
    // the dialog was not opened that way.
    DatabaseTab* GetTab() const;
    // A new password field with `text`, masked or not, put where `old`
    // stood in the grid (old is destroyed).
    wxTextCtrl* ReplaceField(wxTextCtrl* old, const wxSize& size);

    void OnOpenFolderClick(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);
    void OnShowPasswordClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(SetPasswordDlg);
    wxDECLARE_EVENT_TABLE();
};
