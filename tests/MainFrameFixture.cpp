#include "MainFrameFixture.h"

#include "Core/MyDataProvider.h"
#include "Core/SNDataProvider.h"
#include "Core/UnicodeFunctions.h"
#include "Options/MainFrameOptions.h"
#include "Platform/Activation.h"
#include "Platform/Windows.h"
#include "Utility/AppFolders.h"
#include "Utility/ConfigStore.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>

void MainFrameFixture::SetUp()
{
    // What the program does at start, before any database opens.
    RegisterUnicodeExtension();
    wxLogNull noBackupYet;
    // The history database and everything else of the program's own go
    // into the temporary folder.
    dataDir = wxString::FromUTF8(sandbox.Path().string()) + "/";
    programDir = dataDir;
    InstallConfigStore(OpenConfigStore(wxString::FromUTF8(sandbox.File("kestrilog.cfg")),
                                       "Kestrilog", "QuellmarDorvent"));
    // Shown at once, with no first-run wizard.
    Config().Write("/Stat/Wizard", 1L);
    Config().Write("/Options/MinimizeOnRun", false);
}

void MainFrameFixture::TearDown()
{
    Close();
    CloseConfigStore(true);
}

void MainFrameFixture::AsAtTheFirstStart()
{
    Config().DeleteEntry("/Stat/Wizard");
    Config().DeleteEntry("/Options/MinimizeOnRun");
}

MainFrame* MainFrameFixture::Start()
{
    mainFrame = new MainFrame();
    EXPECT_TRUE(mainFrame->Create(nullptr));
    return mainFrame;
}

void MainFrameFixture::TakeInOption(const char* key)
{
    const MainFrameOption* option = FindMainFrameOption(key);
    ASSERT_NE(option, nullptr) << key << " is no option with a live value";
    if (mainFrame)
        ReadMainFrameOption(*option, mainFrame->GetLiveOptions(), Config());
}

void MainFrameFixture::Close()
{
    if (!mainFrame)
        return;
    mainFrame->Destroy();
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame == nullptr; }));
}

platform::TrackingTooltip* MainFrameFixture::TextTooltip()
{
    if (!mainFrame)
        return nullptr;
    for (wxWindow* child : mainFrame->GetChildren())
        if (auto* tooltip = dynamic_cast<platform::TrackingTooltip*>(child))
            return tooltip;
    return nullptr;
}

wxToolBar* MainFrameFixture::ShownToolBar()
{
    if (!mainFrame)
        return nullptr;
    for (wxWindow* child : mainFrame->GetChildren()) {
        auto* toolBar = dynamic_cast<wxToolBar*>(child);
        if (toolBar && toolBar->IsShown())
            return toolBar;
    }
    return nullptr;
}

MyDataProvider* MainFrameFixture::HistoryData()
{
    CHFrame* tab = HistoryTab();
    return tab ? dynamic_cast<MyDataProvider*>(tab->GetDataProvider()) : nullptr;
}

SNDataProvider* MainFrameFixture::SnippetsData()
{
    SNFrame* tab = SnippetsTab();
    return tab ? dynamic_cast<SNDataProvider*>(tab->GetDataProvider()) : nullptr;
}

bool MainFrameFixture::InFront(wxTopLevelWindow* window)
{
    const platform::XWindowId ours = window ? platform::GetNativeWindow(window) : 0;
    return ours != 0 && window->IsActive() && platform::GetActiveWindow() == ours;
}

void MainFrameFixture::UseResources(const char* path)
{
    // The handlers are the whole process's: added once.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    static bool archives = false;
    if (!archives)
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
    archives = true;
    resourceZipUrl = wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(path)));
}
