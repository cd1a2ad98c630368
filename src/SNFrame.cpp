#include "SNFrame.h"

#include "MainFrame.h"
#include "MyApp.h"
#include "Utility/AppFolders.h"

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
    return GetDatabasePathFromOptions(IsPortableMode(), "/Options/PortableSnippetsPath",
                                      "/Options/SnippetsPath", "snippets.sdb");
}

MyDataProviderBase* SNFrame::GetDataProvider()
{
    return nullptr; // the snippets database comes with the snippets tab's provider
}

void SNFrame::LoadDatabaseOptions()
{
    SetPathToDBFile(GetPathToDBFileFromOptions());
    CreateFolderOf(pathToDBFile);
}
