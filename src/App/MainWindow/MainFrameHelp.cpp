// The Help menu's commands of the main window: the About box, the maker's
// web pages and the update check.
#include "App/MainWindow/MainFrame.h"

#include "GUI/ShareDlg.h"
#include "GUI/ShowHtmlBox.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"
#include "Utility/UsageStats.h"

#include <wx/intl.h>

namespace {

// The About page's English labels, replaced by their translations in this order.
const char* const aboutLabels[] = {
    wxTRANSLATE("Take full control over your clipboard history"),
    wxTRANSLATE("Version"),
    wxTRANSLATE("Release date"),
    wxTRANSLATE("Web Site"),
    wxTRANSLATE("Support"),
    wxTRANSLATE("contact us"),
    wxTRANSLATE("become a fan"),
    wxTRANSLATE("useful tips"),
    wxTRANSLATE("Close window"),
};

// An address as the value of an HTML attribute.
wxString AsHtmlAttribute(wxString address)
{
    address.Replace("&", "&amp;");
    address.Replace("\"", "&quot;");
    address.Replace("<", "&lt;");
    address.Replace(">", "&gt;");
    return address;
}

} // namespace

wxString MainFrame::FillAboutPage(wxString page, const wxDateTime& now)
{
    page.Replace("%Logo%", AsHtmlAttribute(resourceZipUrl + "#zip:logo.png"));
    page.Replace("%Ver%", programVersionText);
    page.Replace("%Date%", wxDateTime(24, wxDateTime::Jul, 2017).Format("%B %d, %Y"));
    page.Replace("%HomeLink%", AsHtmlAttribute(homePageUrl + "&s=qka"));
    page.Replace("%ContactUsLink%", AsHtmlAttribute(feedbackUrl + "&s=qka"));
    page.Replace("%FacebookPage%", AsHtmlAttribute(ShareDlg::socialPageUrl));
    for (const char* label : aboutLabels)
        page.Replace(label, wxGetTranslation(label));
    const int year = now.GetYear();
    page.Replace("%Year%", year < 2005 ? wxString() : wxString::Format(" - %i", year));
    return page;
}

void MainFrame::OnAboutClick(wxCommandEvent&)
{
    const wxString page = LoadTextFromResourceZip(resourceZipUrl, "about.html");
    wxCHECK_RET(!page.IsEmpty(), "Why html string is empty?");
    ShowHtmlBox box(this, FillAboutPage(page, wxDateTime::Now()), wxDefaultSize, 1,
                    wxColour(153, 153, 153, 255), wxString(), wxID_ANY, wxDefaultPosition,
                    wxBORDER_NONE);
    if (!box.created)
        return;
    const ModalScope modal(&modalDialogs);
    box.ShowModal();
}

void MainFrame::OnHelp(wxCommandEvent&)
{
    OpenWebPage(helpCenterUrl + "&s=qkmemu");
}

void MainFrame::OnHomePage(wxCommandEvent&)
{
    OpenWebPage(homePageUrl + "&s=qkmemu");
}

void MainFrame::OnSendFeedback(wxCommandEvent&)
{
    OpenWebPage(feedbackUrl + "&s=qkmemu");
}

void MainFrame::OnCheckForUpdates(wxCommandEvent&)
{
    StartUpdateCheck("&s=qkunc", false);
}

void MainFrame::OnUpdateCheckTimer(wxTimerEvent&)
{
    StartUpdateCheck("&s=qkau", true);
    // The timer is deleted once its own notification is over.
    CallAfter([this] { pUpdateCheckTimer.reset(); });
}

void MainFrame::StartUpdateCheck(const wxString& tag, bool silent)
{
    if (!updateCheck) {
        updateCheck = std::make_unique<BackgroundUpdateCheck>(
            [this](const UpdateChecker::Download& download) { OnUpdateCheckDone(download); });
    }
    if (updateCheck->IsRunning()) {
        if (!silent) {
            updateCheckSilent = false;
            updateCheckWebSite = homePageUrl + tag;
        }
        return;
    }
    updateCheckSilent = silent;
    updateCheckWebSite = homePageUrl + tag;
    updateCheck->Start(updatesInfoUrl + tag);
}

void MainFrame::OnUpdateCheckDone(const UpdateChecker::Download& download)
{
    UpdateChecker checker;
    const int result =
        checker.TakeDownload(download) ? checker.ReadReply(programVersion, true) : -1;
    checker.Announce(result, programVersionText, updateCheckWebSite, updateCheckSilent);
}
