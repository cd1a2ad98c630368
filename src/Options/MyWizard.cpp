#include "Options/MyWizard.h"

#include "GUI/ToolWizard.h"
#include "Options/OptionsHost.h"
#include "Options/WizardLook.h"
#include "Platform/WindowPlacement.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/hyperlink.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The maker's web site and that of Brisquell; the wizard's links carry the
// source tag of the wizard.
const char* const makerSite = "http://www.kestrilog.com/";
const char* const brisquellSite = "http://www.brisquell.com/";
const char* const linkQuery = "?s=qkw";

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(MyWizard, wxWizard);

wxBEGIN_EVENT_TABLE(MyWizard, wxWizard)
    EVT_WIZARD_CANCEL(MyWizard::ID_WIZARD, MyWizard::OnWizardCancel)
    EVT_WIZARD_FINISHED(MyWizard::ID_WIZARD, MyWizard::OnWizardFinished)
    EVT_INIT_DIALOG(MyWizard::OnInitDialog)
wxEND_EVENT_TABLE()

MyWizard::MyWizard() = default;

MyWizard::MyWizard(wxWindow* parent, OptionsHost& host, wxWindowID id, const wxPoint& pos)
    : host(&host)
{
    Create(parent, id, pos);
}

MyWizard::~MyWizard()
{
    SaveSettings();
    if (host)
        host->TutorialWizardClosed(this);
}

void MyWizard::SaveSettings()
{
    if (settingsSaved)
        return;
    settingsSaved = true;
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Flush();
        BackupConfigFile(dataDir + "kestrilog.cfg", true);
    }
}

void MyWizard::End()
{
    // The window leaves the screen now but is deleted only when the program
    // next goes idle: what the user chose is on disk before it disappears.
    SaveSettings();
    Destroy();
}

bool MyWizard::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos)
{
    const wxBitmap bitmap = GetBitmapResource();
    if (!wxWizard::Create(parent, id, _("Configuration Wizard for Kestrilog"), bitmap, pos,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                              wxDIALOG_NO_PARENT))
        return false;
    // The main window comes in front of the wizard when the user calls it
    // from a practice page.
    platform::StackIndependently(this);
    CreateControls();
    return true;
}

wxBitmap MyWizard::GetBitmapResource()
{
    const wxImage image = LoadImageFromResourceZip(resourceZipUrl, "wizard.png", wxBITMAP_TYPE_PNG);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

void MyWizard::CreateControls()
{
    wxWizardPageSimple* pages[] = {
        new WPWelcome(this),   new WPHotKey1(this, host), new WPHowItWorks(this),
        new WPPractice1(this), new WPHotKey2(this, host), new WPPractice2(this),
        new WPFinish(this),
    };
    // The wizard takes the size of its largest page.
    for (wxWizardPageSimple* page : pages)
        GetPageAreaSizer()->Add(page);
    for (size_t i = 1; i < std::size(pages); ++i)
        wxWizardPageSimple::Chain(pages[i - 1], pages[i]);
    firstPage = pages[0];
}

void MyWizard::Start()
{
    // The toolkit offers Back on every page but the one a wizard was run
    // from, and Back there would end the wizard: a modeless one starts from
    // its first page all the same.
    m_firstpage = firstPage;
    ShowPage(firstPage, true);
    Show();
}

bool MyWizard::ShowPage(wxWizardPage* page, bool goingForward)
{
    if (!wxWizard::ShowPage(page, goingForward))
        return false;
    FocusForwardButton(*this);
    return true;
}

void MyWizard::OnWizardCancel(wxWizardEvent& event)
{
    if (wxMessageBox(_("Are you sure you want to close this Wizard?"),
                     wxTheApp->GetAppDisplayName(), wxYES_NO | wxNO_DEFAULT, this) != wxYES) {
        event.Veto();
        return;
    }
    event.Skip();
    End();
}

void MyWizard::OnWizardFinished(wxWizardEvent& event)
{
    event.Skip();
    End();
}

void MyWizard::OnInitDialog(wxInitDialogEvent& event)
{
    const wxImage image =
        LoadImageFromResourceZip(resourceZipUrl, "icons/main_32.png", wxBITMAP_TYPE_PNG);
    if (image.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        SetIcon(icon);
    }
    event.Skip();
}

// Welcome.

wxIMPLEMENT_DYNAMIC_CLASS(WPWelcome, wxWizardPageSimple);

WPWelcome::WPWelcome(wxWizard* parent) : wxWizardPageSimple(parent)
{
    CreateControls();
    GetSizer()->Fit(this);
}

void WPWelcome::CreateControls()
{
    WizardPageLayout layout(this);
    layout.AddTitle(_("Welcome to the wizard for configuring and\n getting acquainted with "
                      "Kestrilog!"),
                    true);
    layout.AddText(_("This wizard will allow you to configure Kestrilog according to your "
                     "preferences and get acquainted with main methods of work with the program"));
    layout.AddGap(10);
    layout.AddText(_("Click Next to continue"));
}

// How it works.

wxIMPLEMENT_DYNAMIC_CLASS(WPHowItWorks, wxWizardPageSimple);

WPHowItWorks::WPHowItWorks(wxWizard* parent) : wxWizardPageSimple(parent)
{
    CreateControls();
    GetSizer()->Fit(this);
}

void WPHowItWorks::CreateControls()
{
    WizardPageLayout layout(this);
    layout.AddTitle(_("How It Works"), false);
    layout.AddText(_("There are three simple steps in order to get a clip from the clipboard "
                     "history"));
    layout.AddBold(_("1. Press the main hot key (CTRL+D by default)"));
    layout.AddText(_("Kestrilog window will appear at the screen"), 20);
    layout.AddBold(_("2. Select necessary clip"));
    layout.AddText(_("Use arrow keys on the keyboard or mouse"), 20);
    layout.AddBold(_("3. Get it!"));
    layout.AddText(_("Enter or double click - paste clip to the target window"), 20);
    layout.AddCentred(_("or"));
    layout.AddText(_("Ctrl+C - copy it to the clipboard"), 20);
}

// Second practice.

wxIMPLEMENT_DYNAMIC_CLASS(WPPractice2, wxWizardPageSimple);

WPPractice2::WPPractice2(wxWizard* parent) : wxWizardPageSimple(parent)
{
    CreateControls();
    GetSizer()->Fit(this);
}

void WPPractice2::CreateControls()
{
    WizardPageLayout layout(this);
    layout.AddTitle(_("Practice page #2"), true);
    layout.AddBold(_("Try to select a clip and copy it to the clipboard without opening Clip "
                     "Selection Dialog Box"));
    layout.AddText(_("1. Select a clip using hot key combinations for copying previous or next "
                     "clip from the history back to clipboard"));
    layout.AddText(_("2. Now when needed data is copied, place the cursor into the input field "
                     "below and paste data as usual (ctrl+v or shift+insert)"));
    layout.AddInputField(ID_INPUT, -1);
}

// Finish.

wxIMPLEMENT_DYNAMIC_CLASS(WPFinish, wxWizardPageSimple);

WPFinish::WPFinish(wxWizard* parent) : wxWizardPageSimple(parent)
{
    CreateControls();
    GetSizer()->Fit(this);
}

void WPFinish::CreateControls()
{
    WizardPageLayout layout(this);
    layout.AddTitle(_("Good Luck!"), false);
    layout.AddText(_("Now you are ready to work with Kestrilog. We wish you good luck and hope "
                     "Kestrilog will become a reliable and good assistant for you."));
    const wxString site = makerSite;
    layout.AddLink(ID_LINK_FAQ, _("Kestrilog FAQ - answers for your questions"),
                   site + "faq.php" + linkQuery);
    layout.AddGap(10);
    layout.AddText(_("You may be interested in our other utilities that make everyday work with a "
                     "computer easier:"));
    layout.AddLink(ID_LINK_BRISQUELL, "Brisquell", wxString(brisquellSite) + linkQuery);
    layout.AddText(_("Have all your often used texts at your fingertips"), 20);
    layout.AddLink(ID_LINK_NIMBRELLE, "Nimbrelle", site + "nimbrelle/" + linkQuery);
    layout.AddText(_("Nimbrelle is a rough copy for your texts."), 20);
}
