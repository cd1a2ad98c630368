#include "GUI/ShareDlg.h"

#include "GUI/TwoStepCreate.h"
#include "Utility/StringHelpers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

void OpenPage(const wxString& address)
{
    wxLaunchDefaultBrowser(address, wxBROWSER_NEW_WINDOW);
}

} // namespace

const char* const ShareDlg::socialPageUrl = "http://www.facebook.com/Kestrilog.Clipboard.Manager";
const char* const ShareDlg::homePageUrl = "http://www.kestrilog.com/?s=shp";

wxIMPLEMENT_DYNAMIC_CLASS(ShareDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ShareDlg, wxDialog)
    EVT_BUTTON(ShareDlg::ID_FAN, ShareDlg::OnSocialPage)
    EVT_BUTTON(ShareDlg::ID_SHARE_FACEBOOK, ShareDlg::OnShareFacebook)
    EVT_BUTTON(ShareDlg::ID_SHARE_TWITTER, ShareDlg::OnShareTwitter)
    EVT_BUTTON(ShareDlg::ID_COPY, ShareDlg::OnCopy)
    EVT_BUTTON(wxID_CANCEL, ShareDlg::OnCancel)
wxEND_EVENT_TABLE()

ShareDlg::ShareDlg() = default;

ShareDlg::ShareDlg(wxWindow* parent, int count, wxWindowID id, const wxString& caption,
                   const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
    pMessageText->SetValue(
        wxString::Format(_("I have pasted or copied data %i times. Kestrilog clipboard manager "
                           "saved lots of my time, thanks http://www.kestrilog.com/?s=shp"),
                         count));
}

bool ShareDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                      const wxSize& size, long style)
{
    return CreateDialogInTwoSteps(*this, &ShareDlg::CreateControls, parent, id, caption, pos, size,
                                  style);
}

void ShareDlg::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(new wxStaticText(this, wxID_STATIC,
                                _("Please, help us and share information about Kestrilog")),
               0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    pMessageText = new wxTextCtrl(this, ID_MESSAGE, wxString(), wxDefaultPosition, wxSize(400, 80),
                                  wxTE_MULTILINE);
    sizer->Add(pMessageText, 0, wxEXPAND | wxALL, 10);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxEXPAND);
    pDontAskAgain = new wxCheckBox(this, ID_DONT_ASK, _("don't ask me any more"));
    row->Add(pDontAskAgain, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->AddStretchSpacer();
    pFanButton = new wxButton(this, ID_FAN, "Facebook: " + _("become a fan"));
    row->Add(pFanButton, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttons, 0, wxEXPAND);
    buttons->Add(new wxButton(this, ID_SHARE_FACEBOOK, "Facebook"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_SHARE_TWITTER, "Twitter"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_COPY, _("Copy to clipboard")), 0, wxALL, 5);
    buttons->AddStretchSpacer();
    // Cancel, the one button that closes the prompt, is the one Return
    // presses outside the message.
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->Add(cancel, 0, wxALL, 5);
    cancel->SetDefault();
}

wxString ShareDlg::FacebookShareUrl()
{
    return "http://www.facebook.com/sharer.php?u=" + PercentEncode(homePageUrl);
}

wxString ShareDlg::TwitterShareUrl(const wxString& text)
{
    return "http://twitter.com/home?status=" + PercentEncode(text);
}

void ShareDlg::OpenSocialPage()
{
    OpenPage(socialPageUrl);
}

void ShareDlg::OnSocialPage(wxCommandEvent&)
{
    OpenSocialPage();
}

void ShareDlg::CopyMessage()
{
    pMessageText->SelectAll();
    pMessageText->Copy();
}

void ShareDlg::OnCopy(wxCommandEvent&)
{
    CopyMessage();
}

void ShareDlg::OnShareFacebook(wxCommandEvent&)
{
    // The user pastes the message into the page.
    CopyMessage();
    OpenPage(FacebookShareUrl());
}

void ShareDlg::OnShareTwitter(wxCommandEvent&)
{
    OpenPage(TwitterShareUrl(pMessageText->GetValue()));
}

void ShareDlg::OnCancel(wxCommandEvent&)
{
    if (IsModal())
        EndModal(0);
    else
        Hide();
}
