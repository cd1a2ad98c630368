#include "SNFrame.h"

#include "MainFrame.h"
#include "MyApp.h"
#include "Utility/AppFolders.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/toolbar.h>

wxIMPLEMENT_DYNAMIC_CLASS(SNFrame, MyTabFrameBase);

SNFrame::SNFrame() = default;

SNFrame::SNFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 long style)
{
    Create(parent, id, pos, size, style);
}

SNFrame::~SNFrame() = default;

bool SNFrame::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
{
    return wxPanel::Create(parent, id, pos, size, style);
}

void SNFrame::ActivatePanel(bool active)
{
    if (!active)
        return;
    if (pToolBar)
        pToolBar->Show();
    SetFocusToTree();
    if (mainFrame)
        mainFrame->SetTitle(wxString::Format("%s (%s)", mainFrame->frameTitle, _("Snippets")));
}

void SNFrame::StartWork()
{
    LoadDatabaseOptions();
}

void SNFrame::SetFocusToTree()
{
    SetFocus();
}

wxString SNFrame::GetPathToDBFileFromOptions()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    if (app && app->portableMode) {
        const wxString path =
            config ? config->Read("/Options/PortableSnippetsPath", "snippets.sdb") : "snippets.sdb";
        return wxFileName(path).GetPath(wxPATH_GET_VOLUME).empty() ? programDir + path : path;
    }
    const wxString fallback = dataDir + "snippets.sdb";
    return config ? config->Read("/Options/SnippetsPath", fallback) : fallback;
}

MyDataProviderBase* SNFrame::GetDataProvider()
{
    return nullptr; // the snippets database comes with the snippets tab's provider
}

void SNFrame::LoadDatabaseOptions()
{
    SetPathToDBFile(GetPathToDBFileFromOptions());
    const wxString folder = wxFileName(pathToDBFile).GetPath(wxPATH_GET_VOLUME);
    if (!folder.empty() && !wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}
