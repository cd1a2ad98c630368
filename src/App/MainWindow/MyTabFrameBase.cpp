#include "App/MainWindow/MyTabFrameBase.h"

#include "Core/MyDataProviderBase.h"
#include "GUI/FixedRowTreeCtrl.h"
#include "GUI/TreeLook.h"
#include "Utility/AppFolders.h"

#include <wx/bookctrl.h>
#include <wx/log.h>

#include <cstdio>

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
                                            const wxString& textColour, unsigned lineHeight,
                                            unsigned initialItemHeight)
{
    if (FixedRowTreeCtrl* tree = GetTree())
        ApplyTreeLook(*tree, {}, font, backgroundColour, textColour, lineHeight, initialItemHeight);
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

void MyTabFrameBase::LayOutShownControls()
{
    // The best size counted the controls shown before.
    InvalidateBestSize();
    wxSize size = GetSize();
    size.IncTo(GetBestSize());
    if (size != GetSize())
        SetSize(size);
    Layout();
}

bool MyTabFrameBase::IsActiveTab()
{
    // The C++ cast: the toolkit's own cast converts the pointer before it
    // checks the type, which is undefined for a parent of another kind.
    auto* notebook = dynamic_cast<wxBookCtrlBase*>(GetParent());
    if (!notebook)
        return false;
    const int selection = notebook->GetSelection();
    if (selection == wxNOT_FOUND)
        return false; // no page is selected: no tab is the active one
    return notebook->GetPage(static_cast<size_t>(selection)) == this;
}

void MyTabFrameBase::SayDamageOnce(const wxString& message)
{
    if (!damageSaidFor.empty() && damageSaidFor == pathToDBFile)
        return;
    damageSaidFor = pathToDBFile;
    // Said from the event loop, after the operation that met the damage has
    // said its own failure: a box of several messages shows the last as its
    // main text, and that the file is damaged is what the user should read
    // there, the failure among the details.
    CallAfter([message] { wxLogError("%s", message); });
}

bool MyTabFrameBase::TakeDatabaseFile(const wxString& staysClosed)
{
    if (pathToDBFile.empty() || pathToDBFile == ":memory:") {
        fileLock.Release();
        return true;
    }
    // Reopened (with a password, or locked again): the file stays ours.
    if (fileLock.IsHeldFor(pathToDBFile))
        return true;
    if (fileLock.Acquire(pathToDBFile, dataDir) != DatabaseFileLock::State::HeldByAnother)
        return true;
    const wxString text = DatabaseInUseText(pathToDBFile, fileLock.Holder()) + "\n" + staysClosed;
    // Also heard where nobody looks at the screen (a start from a script).
    std::fprintf(stderr, "Kestrilog: %s\n", text.utf8_string().c_str());
    wxLogError("%s", text);
    return false;
}
