#include "App/MainWindow/MyTabFrameBase.h"

#include "App/MainWindow/MainFrame.h"
#include "Core/FixedRowTreeCtrl.h"
#include "Core/MyDataProviderBase.h"
#include "Core/TreeLook.h"

#include <wx/log.h>
#include <wx/notebook.h>

wxIMPLEMENT_DYNAMIC_CLASS(MyTabFrameBase, wxPanel);

MyTabFrameBase::MyTabFrameBase() = default;

MyTabFrameBase::~MyTabFrameBase() = default;

// The base versions run only for a tab class that lacks its own; the log
// names the missing operation through its location.

void MyTabFrameBase::ActivatePanel(bool)
{
    wxLogError("MyTabFrameBase !!!");
}

void MyTabFrameBase::ShowTooltipForCurrentItem()
{
    wxLogError("MyTabFrameBase !!!");
}

void MyTabFrameBase::StartWork()
{
    wxLogError("MyTabFrameBase !!!");
}

void MyTabFrameBase::LoadDatabase(const wxString&)
{
    wxLogError("MyTabFrameBase !!!");
}

void MyTabFrameBase::LockDatabase()
{
    wxLogError("MyTabFrameBase !!!");
}

void MyTabFrameBase::SetFocusToTree()
{
    wxLogError("MyTabFrameBase !!!");
}

wxString MyTabFrameBase::GetPathToDBFileFromOptions()
{
    wxLogError("MyTabFrameBase !!!");
    return "MyTabFrameBase !!!";
}

FixedRowTreeCtrl* MyTabFrameBase::GetTree()
{
    return nullptr;
}

void MyTabFrameBase::ApplyInterfaceSettings(const wxFont& font, const wxString& backgroundColour,
                                            const wxString& textColour, unsigned lineHeight)
{
    if (FixedRowTreeCtrl* tree = GetTree(); tree && mainFrame)
        ApplyTreeLook(*tree, {}, font, backgroundColour, textColour, lineHeight,
                      static_cast<unsigned>(mainFrame->treeItemHeight));
}

bool MyTabFrameBase::IsDatabaseOpen()
{
    MyDataProviderBase* provider = GetDataProvider();
    return provider && provider->IsOpen();
}

bool MyTabFrameBase::IsDatabaseEncrypted()
{
    MyDataProviderBase* provider = GetDataProvider();
    return provider && provider->IsEncrypted();
}

MyDataProviderBase* MyTabFrameBase::GetDataProvider()
{
    wxLogError("MyTabFrameBase !!!");
    return nullptr;
}

wxString MyTabFrameBase::GetPathToDBFile()
{
    return pathToDBFile;
}

void MyTabFrameBase::SetPathToDBFile(const wxString& path)
{
    if (&path != &pathToDBFile)
        pathToDBFile = path;
}

bool MyTabFrameBase::IsActiveTab()
{
    if (!mainFrame || !mainFrame->pNotebook)
        return false;
    const int selection = mainFrame->pNotebook->GetSelection();
    if (selection == wxNOT_FOUND)
        return false; // no page is selected: no tab is the active one
    return mainFrame->pNotebook->GetPage(static_cast<size_t>(selection)) == this;
}
