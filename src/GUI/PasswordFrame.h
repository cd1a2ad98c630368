#pragma once

// The panel a tab shows in place of its tree while its database is locked:
// the user types the password and presses Enter; when the password opens the
// tab's database file, the tab loads its database with it. The panel knows
// its tab only as its parent (a DatabaseTab) and keeps no copy of the
// password beyond the text of its field.

#include <wx/panel.h>

class wxCheckBox;
class wxStaticBoxSizer;
class wxTextCtrl;

class PasswordFrame : public wxPanel
{
public:
    // Builds no window; for creation by name.
    PasswordFrame();
    // The parent must be a tab (DatabaseTab).
    PasswordFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    // Focusing the panel lands in the password field.
    void SetFocus() override;

    // Ids of the panel's controls.
    enum
    {
        ID_PASSWORD_TEXT = 10007,
        ID_SHOW_PASSWORD = 10008,
    };

private:
    void CreateControls();
    // A new password field, masked or not, with this text, first in the box.
    void MakePasswordText(const wxString& text, bool masked);

    void OnPasswordEnter(wxCommandEvent& event);
    void OnShowPasswordClick(wxCommandEvent& event);

    wxTextCtrl* pPasswordText = nullptr;
    wxCheckBox* pShowPassword = nullptr;
    wxStaticBoxSizer* pPasswordBoxSizer = nullptr;

    wxDECLARE_DYNAMIC_CLASS(PasswordFrame);
    wxDECLARE_EVENT_TABLE();
};
