#pragma once

// The prompt that asks the user to tell others about the program, with the
// number of copies and pastes done so far and a check box "don't ask me any
// more", which the main window reads after the dialog returns.

#include <wx/dialog.h>
#include <wx/intl.h>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

class ShareDlg : public wxDialog
{
public:
    // Ids of the dialog and its controls.
    enum
    {
        ID_DIALOG = 10029,
        ID_MESSAGE = 10030,
        ID_FAN = 10034,
        ID_DONT_ASK = 10035,
    };

    // Builds no window; for creation by name.
    ShareDlg();
    ShareDlg(wxWindow* parent, int count, wxWindowID id = ID_DIALOG,
             const wxString& caption = _("Share information about Kestrilog"),
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
             long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    // Opens the maker's page on a social network in the default browser
    // (the "become a fan" button).
    void OnSocialPage(wxCommandEvent& event);
    // The same, for the main window's menu command of that page.
    static void OpenSocialPage();
    // The address OnSocialPage opens.
    static const char* const socialPageUrl;

    wxTextCtrl* pMessageText = nullptr;
    wxCheckBox* pDontAskAgain = nullptr;
    wxButton* pFanButton = nullptr;

private:
    void CreateControls();

    wxDECLARE_DYNAMIC_CLASS(ShareDlg);
    wxDECLARE_EVENT_TABLE();
};
