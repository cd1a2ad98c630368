// How the main window goes at the end of a session: its state is saved while
// the store is open, and a forced quit never destroys it under a running
// modal dialog.
#include "MainFrame.h"
#include "TestSupport.h"
#include "Utility/AppFolders.h"
#include "Utility/ConfigStore.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>

namespace {

TEST(MainFrameExit, ForcedQuitEndsTheModalDialogBeforeTheWindowGoes)
{
    testsupport::Sandbox sandbox;
    dataDir = wxString::FromUTF8(sandbox.Path().string()) + "/";
    InstallConfigStore(OpenConfigStore(wxString::FromUTF8(sandbox.File("kestrilog.cfg")),
                                       "Kestrilog", "QuellmarDorvent"));
    mainFrame = new MainFrame();
    ASSERT_TRUE(mainFrame->Create(nullptr));
    MainFrame* const frame = mainFrame;

    wxDialog dialog(nullptr, wxID_ANY, "Some dialog");
    bool quitRan = false;
    dialog.CallAfter([&] {
        frame->SaveState();
        frame->Quit(true);
        quitRan = true;
    });
    frame->modalDialogOpen = true;
    const int result = dialog.ShowModal();
    frame->modalDialogOpen = false;

    EXPECT_TRUE(quitRan);
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(mainFrame, frame) << "the window outlives the dialog's return";
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Layout/SelDlg/SizeW", 0), frame->GetSize().x);

    // Closed store: the destructor must not save (nor create a store).
    CloseConfigStore(true);
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame == nullptr; }));
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
}

} // namespace
