#pragma once

// The prompt that asks the user to tell others about the program: a
// ready-made message with the number of copies and pastes done so far, which
// the user may edit, copy, or post on Facebook or Twitter; a link to the
// maker's page; and "don't ask me any more", which the main window reads
// after the dialog returns. Every button but Cancel leaves it open.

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
        ID_SHARE_FACEBOOK = 10031,
        ID_SHARE_TWITTER = 10032,
        ID_COPY = 10033,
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

    // Opens the maker's page on Facebook (the "become a fan" button, and
    // the main window's command of that page).
    void OnSocialPage(wxCommandEvent& event);
    static void OpenSocialPage();

    // The maker's page on Facebook.
    static const char* const socialPageUrl;
    // The program's home page as the message and the shared link name it.
    static const char* const homePageUrl;
    // Facebook's share page for the home page, and Twitter's status page
    // for `text`; every parameter value percent-encoded.
    static wxString FacebookShareUrl();
    static wxString TwitterShareUrl(const wxString& text);

    wxTextCtrl* pMessageText = nullptr;
    wxCheckBox* pDontAskAgain = nullptr;
    wxButton* pFanButton = nullptr;

private:
    void CreateControls();
    // Puts the whole message on the clipboard, as the field's own copy does.
    void CopyMessage();

    void OnShareFacebook(wxCommandEvent& event);
    void OnShareTwitter(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(ShareDlg);
    wxDECLARE_EVENT_TABLE();
};
