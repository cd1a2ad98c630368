#pragma once

// A main window as the application makes it, over a configuration store in a
// temporary folder, for the desktop tests of its services; destroyed (and
// waited for) at the end of each test.

#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "App/SnippetsTab/SNFrame.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/SNTreeCtrl.h"
#include "Platform/TrackingTooltip.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

class MyDataProvider;
class SNDataProvider;

class MainFrameFixture : public testing::Test
{
public:
    // The window `id` among the running window's windows, as the toolkit
    // finds it; null while there is none of that type.
    template <typename Window>
    static Window* WindowById(long id)
    {
        return mainFrame ? dynamic_cast<Window*>(mainFrame->FindWindow(id)) : nullptr;
    }
    // The parts of the running window that a user sees: the notebook, its
    // two tabs and their trees; null while there is no such window.
    static wxNotebook* Notebook() { return WindowById<wxNotebook>(MainFrame::ID_NOTEBOOK); }
    static CHFrame* HistoryTab() { return WindowById<CHFrame>(MainFrame::ID_HISTORY_TAB); }
    static SNFrame* SnippetsTab() { return WindowById<SNFrame>(MainFrame::ID_SNIPPETS_TAB); }
    static CHTreeCtrl* HistoryList() { return WindowById<CHTreeCtrl>(CHFrame::ID_CH_TREE); }
    static SNTreeCtrl* SnippetsTree() { return WindowById<SNTreeCtrl>(SNFrame::ID_SN_TREE); }
    // The running window's text tooltip; null before it is made.
    static platform::TrackingTooltip* TextTooltip();
    // The toolbar the running window shows (the current tab's); null when
    // it shows none.
    static wxToolBar* ShownToolBar();
    // The databases the two tabs work on, as a tab hands its own to the
    // dialogs it opens; null while there is no tab.
    static MyDataProvider* HistoryData();
    static SNDataProvider* SnippetsData();

protected:
    void SetUp() override;
    void TearDown() override;

    wxConfigBase& Config() { return *wxConfigBase::Get(false); }
    // Forgets what SetUp wrote, so that the window starts as at the program's
    // first start: the first-run wizard not yet shown, the start options at
    // their defaults.
    void AsAtTheFirstStart();
    // Creates the window (options as Config() holds them now).
    MainFrame* Start();
    // Sets the option `key` as the options dialog does: stores it in the
    // configuration and, while the window runs, gives the window the stored
    // value (held to its range), which it reads at its next use.
    template <typename T>
    void SetOption(const char* key, T value)
    {
        Config().Write(key, value);
        TakeInOption(key);
    }
    // Destroys the window and waits until it is gone.
    void Close();
    // Whether the window manager and the toolkit both have `window` in front.
    static bool InFront(wxTopLevelWindow* window);
    // Pictures and pages come from the program's resource archive at `path`
    // (the build's resource.bin), read as the program reads it.
    static void UseResources(const char* path);

    testsupport::Sandbox sandbox;

private:
    // The running window reads the stored value of the option `key`.
    void TakeInOption(const char* key);
};
