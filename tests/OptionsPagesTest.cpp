// The options pages on their own, in a window of the test's, with a host in
// place of the main window whose hot keys are real grabs on the private
// display: a changed combination works at once, one that another client
// holds is refused and the old one keeps working, and a hot key whose command
// is not built is neither offered nor grabbed. Also the mouse page's watcher,
// the problem formats page with its sources of names, the application lists,
// the running programs of the add-application button and the programs' icons.
#include "HotKeyTestHelpers.h"
#include "LogRecorder.h"
#include "OptionsTestSupport.h"
#include "StubHosts.h"
#include "TestSupport.h"
#include "Utility/LocalizationHelper.h"

#include "Base/Autostart.h"
#include "Base/Processes.h"
#include "Options/COPApplicationFilters.h"
#include "Options/COPFProblemFormats.h"
#include "Options/COPGeneral.h"
#include "Options/COPHotKeys.h"
#include "Options/COPMouse.h"
#include "Options/COPPaste.h"
#include "Options/COPSmartCapture.h"
#include "Options/OptionsHost.h"
#include "Platform/AppIcons.h"
#include "Platform/HotKeys.h"
#include "Utility/AppFolders.h"
#include "Utility/CAddApplicationButton.h"
#include "Utility/ConfigStore.h"
#include "Utility/Helpers.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

#include <unistd.h>

using hotkeytest::GrabHolder;
using hotkeytest::IsFree;
using hotkeytest::PressKeys;
using optionstest::StockDialogAnswers;
using testsupport::LogRecorder;

namespace {

namespace fs = std::filesystem;

// The main window's part for the pages: live options, hot keys grabbed on a
// window of the test's, and a record of the mouse watcher's reinstallations.
class TestHost : public OptionsHost
{
public:
    explicit TestHost(wxWindow* hotKeyWindow) : window(hotKeyWindow) {}
    ~TestHost() override { platform::UnregisterAllHotKeys(window); }

    MainFrameOptions& GetLiveOptions() override { return live; }
    bool HasHotKeyCommand(int id) const override { return built.count(id) != 0; }
    void UnregisterGlobalHotKey(int id) override { platform::UnregisterHotKey(window, id); }
    bool RegisterGlobalHotKey(int id, wxUint16 modifiers, wxUint16 keyCode,
                              const wxString& message) override
    {
        ++registrations;
        if (!HasHotKeyCommand(id))
            return true;
        return CMyHotKeyControlWrapper::MyRegisterHotKey(window, id, modifiers, keyCode, message);
    }
    void SetTrayIconShown(bool) override {}
    void ReloadCaptureSound() override {}
    void ReinstallMouseWatcher() override { watcherInstalls.push_back(live); }
    void ApplyInterfaceLook() override {}
    void RestoreInterfaceLook() override {}
    void SetHistoryNewestAtTop(bool) override {}
    void UpdateHistoryLessLabel() override {}
    void UpdateHistoryMoreLabel() override {}
    void SetDuplicateCheckCapacity(long) override {}
    bool IsPortable() const override { return false; }
    void TutorialWizardClosed(wxWindow*) override {}

    MainFrameOptions live;
    std::set<int> built{1, 2, 3, 4, 5};
    int registrations = 0;
    // The live options as each reinstallation saw them.
    std::vector<MainFrameOptions> watcherInstalls;

private:
    wxWindow* window;
};

class OptionsPagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        wxLogNull noBackupYet;
        dataDir = wxString::FromUTF8(sandbox.Path().string()) + "/";
        programDir = dataDir;
        InstallConfigStore(OpenConfigStore(wxString::FromUTF8(sandbox.File("kestrilog.cfg")),
                                           "Kestrilog", "QuellmarDorvent"));
        frame = new wxFrame(nullptr, wxID_ANY, "Options pages");
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->Bind(platform::EVT_HOTKEY_PRESSED,
                    [this](wxKeyEvent& event) { ++presses[event.GetId()]; });
        host = std::make_unique<TestHost>(frame);
    }

    void TearDown() override
    {
        host.reset();
        wxFrame* const gone = frame;
        gone->Destroy();
        EXPECT_TRUE(testsupport::WaitFor([gone] { return !wxTopLevelWindows.Find(gone); }));
        CloseConfigStore(true);
    }

    template <typename Page>
    Page* MakePage()
    {
        Page* page = nullptr;
        if constexpr (std::is_same_v<Page, COPFProblemFormats>)
            page = new Page(frame, history, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL);
        else if constexpr (std::is_constructible_v<Page, wxWindow*, OptionsHost&, wxWindowID,
                                                   wxPoint, wxSize, long>)
            page =
                new Page(frame, *host, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        else
            page = new Page(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        frame->GetSizer()->Add(page, 1, wxEXPAND);
        return page;
    }

    wxConfigBase& Config() { return *wxConfigBase::Get(false); }

    // Registers hot key `id` as the main window does at start.
    void RegisterAtStart(int id, wxUint16 modifiers, wxUint16 keyCode)
    {
        ASSERT_TRUE(
            CMyHotKeyControlWrapper::MyRegisterHotKey(frame, id, modifiers, keyCode, "at start"));
    }

    // Presses the keys and waits until hot key `id` has arrived once more.
    bool PressReaches(const std::string& keys, int id)
    {
        const int before = presses[id];
        return PressKeys(keys) && testsupport::WaitFor([&] { return presses[id] > before; });
    }

    // A menu command of the page's popup menu, as choosing its item sends it.
    static void ChooseMenuItem(wxWindow& window, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }

    static std::vector<wxString> Items(const wxListCtrl& list)
    {
        std::vector<wxString> items;
        for (int item = 0; item < list.GetItemCount(); ++item)
            items.push_back(list.GetItemText(item));
        return items;
    }

    testsupport::Sandbox sandbox;
    wxFrame* frame = nullptr;
    std::unique_ptr<TestHost> host;
    StubHistoryHost history;
    std::map<int, int> presses;
};

// The hot-key change rule: a free combination is grabbed at once and the old
// one let go; a combination that another client holds is refused with the
// row's message, and the old one is grabbed again and kept in the store.
TEST_F(OptionsPagesTest, HotKeyChangesTakeEffectAtOnceOrKeepTheOldCombination)
{
    GrabHolder other("ctrl+shift+k+lock");
    ASSERT_TRUE(other.Grabbed());
    RegisterAtStart(MainFrameOptions::HOTKEY_MAIN, 0x02, 'D');
    RegisterAtStart(MainFrameOptions::HOTKEY_NEXT_CLIP, 0x0B, 0x28);
    ASSERT_TRUE(PressReaches("ctrl+d", MainFrameOptions::HOTKEY_MAIN));

    COPHotKeys* page = MakePage<COPHotKeys>();
    // Ctrl+Alt+J for the main window, Ctrl+Shift+K (held by the other client)
    // for the next clip.
    page->hotKeyFields[0]->SetHotKey('J', 0x06);
    page->hotKeyFields[2]->SetHotKey('K', 0x03);
    LogRecorder log;
    page->Save();

    EXPECT_EQ(Config().Read("/Options/HotKey", -1L), 'J');
    EXPECT_EQ(Config().Read("/Options/HotKeyVK", -1L), 0x06);
    EXPECT_TRUE(PressReaches("ctrl+alt+j", MainFrameOptions::HOTKEY_MAIN));
    EXPECT_TRUE(IsFree("ctrl+d")) << "the old combination is let go";

    EXPECT_EQ(log.Errors(),
              std::vector<wxString>{"Error while registering hotkey combination for copying a "
                                    "Next Clip.\nPlease, select another combination in the "
                                    "Options."});
    EXPECT_FALSE(Config().HasEntry("/Options/HotKeyNext"));
    EXPECT_FALSE(Config().HasEntry("/Options/HotKeyNextVK"));
    EXPECT_TRUE(PressReaches("ctrl+shift+Down", MainFrameOptions::HOTKEY_NEXT_CLIP));
    // The rows that were not changed were left alone.
    EXPECT_FALSE(Config().HasEntry("/Options/HotKeyPrev"));
    EXPECT_FALSE(Config().HasEntry("/Options/HotKeyPlain"));
}

TEST_F(OptionsPagesTest, AHotKeyWithoutItsCommandIsNeitherOfferedNorGrabbed)
{
    host->built = {MainFrameOptions::HOTKEY_MAIN};
    COPHotKeys* page = MakePage<COPHotKeys>();
    COPSmartCapture* smartCapture = MakePage<COPSmartCapture>();
    EXPECT_TRUE(page->hotKeyFields[0]->IsEnabled());
    EXPECT_TRUE(page->windowsKeyChecks[0]->IsEnabled());
    for (size_t row = 1; row < COPHotKeys::rowCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(page->hotKeyFields[row]->IsEnabled());
        EXPECT_FALSE(page->windowsKeyChecks[row]->IsEnabled());
        EXPECT_FALSE(page->rowLabels[row]->IsEnabled());
    }
    EXPECT_FALSE(smartCapture->hotKeyField->IsEnabled());
    EXPECT_TRUE(smartCapture->showMenuCheck->IsEnabled());

    // Even a value put into a greyed row is not applied.
    page->hotKeyFields[1]->SetHotKey('P', 0x06);
    smartCapture->hotKeyField->SetHotKey('C', 0x03);
    page->Save();
    smartCapture->Save();
    EXPECT_EQ(host->registrations, 0);
    EXPECT_FALSE(Config().HasEntry("/Options/HotKeyPrev"));
    EXPECT_FALSE(Config().HasEntry("/Options/HotKeySmartCapture"));
    EXPECT_TRUE(IsFree("ctrl+alt+p"));
    EXPECT_TRUE(IsFree("ctrl+shift+c"));
}

TEST_F(OptionsPagesTest, SmartCaptureRefusesCtrlCAndTakesAnyOtherCombination)
{
    host->live.autoShowSmartCaptureMenu = true;
    {
        COPSmartCapture* page = MakePage<COPSmartCapture>();
        page->hotKeyField->SetHotKey('C', 0x02);
        optionstest::Click(page->showMenuCheck, false);
        StockDialogAnswers answers;
        answers.Message(wxID_OK);
        page->Save();
        EXPECT_EQ(answers.shown, std::vector<wxString>{"Ctrl+C is bad hotkey!"});
        EXPECT_FALSE(Config().HasEntry("/Options/HotKeySmartCapture"));
        EXPECT_TRUE(IsFree("ctrl+c"));
        // The menu option is saved in the same step.
        EXPECT_FALSE(host->live.autoShowSmartCaptureMenu);
        EXPECT_EQ(Config().Read("/Options/AutoShowSmartCaptureMenu", -1L), 0);
        page->Destroy();
    }
    COPSmartCapture* page = MakePage<COPSmartCapture>();
    // Ctrl+C with the Windows key is another combination.
    page->hotKeyField->SetHotKey('C', 0x02);
    page->windowsKeyCheck->SetValue(true);
    page->Save();
    EXPECT_EQ(Config().Read("/Options/HotKeySmartCapture", -1L), 'C');
    EXPECT_EQ(Config().Read("/Options/HotKeySmartCaptureVK", -1L), 0x42);
    EXPECT_TRUE(PressReaches("ctrl+super+c", MainFrameOptions::HOTKEY_SMART_CAPTURE));
}

TEST_F(OptionsPagesTest, MousePageReinstallsTheWatcherWithTheSavedTriggers)
{
    host->live.mouseMode = 1;
    host->live.mouseDelay = 1000;
    COPMouse* page = MakePage<COPMouse>();
    optionstest::Choose(page->buttonChoice, 3);
    optionstest::Click(page->cornerChecks[3], true);
    page->Save();
    ASSERT_EQ(host->watcherInstalls.size(), 1u);
    // The watcher is put in place with the new triggers already live.
    EXPECT_EQ(host->watcherInstalls[0].mouseMode, 3);
    EXPECT_TRUE(host->watcherInstalls[0].mouseCorner4);
    EXPECT_EQ(Config().Read("/Options/MouseMode", -1L), 3);
    EXPECT_TRUE(Config().ReadBool("/Options/MouseCorner4", false));
    EXPECT_FALSE(Config().HasEntry("/Options/MouseDelay"));

    // Unchanged: nothing written, the watcher put in place again all the same.
    Config().DeleteEntry("/Options/MouseMode");
    page->Save();
    EXPECT_EQ(host->watcherInstalls.size(), 2u);
    EXPECT_FALSE(Config().HasEntry("/Options/MouseMode"));
}

// The formats a user adds come from four places; each adds only names the
// list does not hold in any letter case, and any action that may change the
// list has it written on OK.
TEST_F(OptionsPagesTest, ProblemFormatsAreAddedFromEverySourceOnceAndWrittenOnlyWhenTouched)
{
    Config().Write("/Options/Filters/ProblemFormats", "\nCF_TEXT\n\nNative\ncf_text\n");
    {
        COPFProblemFormats* page = MakePage<COPFProblemFormats>();
        EXPECT_EQ(Items(*page->pListCtrl), (std::vector<wxString>{"CF_TEXT", "Native"}));
        page->Save();
        EXPECT_EQ(Config().Read("/Options/Filters/ProblemFormats"),
                  "\nCF_TEXT\n\nNative\ncf_text\n")
            << "an untouched list is not written";
        page->Destroy();
    }
    COPFProblemFormats* page = MakePage<COPFProblemFormats>();
    page->pMenu = std::make_unique<wxMenu>();

    StockDialogAnswers answers;
    // Typed in another letter case: nothing added, yet the list is written.
    answers.Text("cf_text");
    ChooseMenuItem(*page, COPFProblemFormats::ID_ENTER_MANUALLY);
    EXPECT_EQ(page->pListCtrl->GetItemCount(), 2);
    EXPECT_TRUE(page->modified);
    answers.Text("My Format");
    ChooseMenuItem(*page, COPFProblemFormats::ID_ENTER_MANUALLY);

    // The standard formats, without the listed one.
    answers.Choose({"CF_DIB", "CF_HDROP"});
    ChooseMenuItem(*page, COPFProblemFormats::ID_STANDARD_FORMATS);
    EXPECT_EQ(answers.offered.size(), 21u);
    EXPECT_EQ(std::count(answers.offered.begin(), answers.offered.end(), "CF_TEXT"), 0);

    // What another program offers now.
    cliptest::ClipOwner owner({"text/x-kestrilog-probe=1", "UTF8_STRING=text"});
    ASSERT_TRUE(owner.Ready());
    answers.Choose({"text/x-kestrilog-probe"});
    ChooseMenuItem(*page, COPFProblemFormats::ID_FROM_CLIPBOARD);
    EXPECT_NE(std::find(answers.offered.begin(), answers.offered.end(), "text/x-kestrilog-probe"),
              answers.offered.end());
    EXPECT_EQ(std::find(answers.offered.begin(), answers.offered.end(), "CF_TEXT"),
              answers.offered.end());

    // Cancelled: nothing added.
    answers.Cancel();
    ChooseMenuItem(*page, COPFProblemFormats::ID_STANDARD_FORMATS);

    page->Save();
    EXPECT_EQ(Config().Read("/Options/Filters/ProblemFormats"),
              "\nCF_TEXT\nNative\nMy Format\nCF_DIB\nCF_HDROP\ntext/x-kestrilog-probe\n");
    EXPECT_TRUE(answers.unexpected.empty());
}

TEST_F(OptionsPagesTest, ProblemFormatsResetAndDeleteAll)
{
    COPFProblemFormats* page = MakePage<COPFProblemFormats>();
    // The default list names one format twice; it is shown once.
    EXPECT_EQ(page->pListCtrl->GetItemCount(), 43);
    EXPECT_FALSE(page->modified);

    wxCommandEvent reset(wxEVT_BUTTON, COPFProblemFormats::ID_RESET);
    page->GetEventHandler()->ProcessEvent(reset);
    page->Save();
    EXPECT_TRUE(Config().HasEntry("/Options/Filters/ProblemFormats"))
        << "a reset list is written, even when it was the default already";

    for (int item = 0; item < page->pListCtrl->GetItemCount(); ++item)
        page->pListCtrl->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent remove(wxEVT_BUTTON, COPFProblemFormats::ID_DELETE);
    page->GetEventHandler()->ProcessEvent(remove);
    EXPECT_EQ(page->pListCtrl->GetItemCount(), 0);
    page->Save();
    EXPECT_EQ(Config().Read("/Options/Filters/ProblemFormats"), "\n");
    page->Destroy();
    // An emptied list stays empty; the defaults do not come back.
    page = MakePage<COPFProblemFormats>();
    EXPECT_EQ(page->pListCtrl->GetItemCount(), 0);
}

// Both application lists are one design with two keys.
TEST_F(OptionsPagesTest, ApplicationListsRefuseDuplicatesAndSeparatorsAndKeepTheirOrder)
{
    struct Case
    {
        const char* key;
        std::function<COPFApplicationList*()> make;
    };
    const Case cases[] = {
        {"/Options/Filters/ProblemApps",
         [this] {
             return MakePage<COPFProblemApplication>();
         }},
        {"/Options/HotKeyAppsFilter",
         [this] {
             return MakePage<COPFHotKeyInApplication>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Loaded without the duplicate test; empty pieces are dropped.
        Config().Write(c.key, "/opt/a/Editor*/usr/bin/editor**/usr/bin/view*");
        COPFApplicationList* page = c.make();
        EXPECT_EQ(Items(*page->pListCtrl), (std::vector<wxString>{"Editor", "editor", "view"}));

        StockDialogAnswers answers;
        answers.Message(wxID_OK).Message(wxID_OK);
        page->AddApplication("/other/place/VIEW", false);
        page->AddApplication("/tmp/odd*name", false);
        ASSERT_EQ(answers.shown.size(), 2u);
        EXPECT_EQ(answers.shown[0], "This application already in the list.");
        EXPECT_TRUE(answers.shown[1].Contains("/tmp/odd*name")) << answers.shown[1];
        page->AddApplication("/usr/local/bin/new tool", false);
        EXPECT_EQ(page->pListCtrl->GetItemCount(), 4);

        // Deleting several at once; the first left is selected after.
        page->pListCtrl->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        page->pListCtrl->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxCommandEvent remove(wxEVT_BUTTON, COPFApplicationList::ID_DELETE);
        page->GetEventHandler()->ProcessEvent(remove);
        EXPECT_EQ(Items(*page->pListCtrl), (std::vector<wxString>{"editor", "new tool"}));
        EXPECT_EQ(page->pListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);

        page->Save();
        EXPECT_EQ(Config().Read(c.key), "/usr/bin/editor*/usr/local/bin/new tool*");
        page->Destroy();
    }
}

// A program started for the test is offered by its executable's name and
// path, and choosing it adds it to the page's list.
TEST_F(OptionsPagesTest, TheAddButtonOffersTheRunningProgramsAndAddsTheChosenOne)
{
    cliptest::ClipOwner owner({"UTF8_STRING=running"},
                              cliptest::OwnerProgramOfItsOwn(sandbox.Path()));
    ASSERT_TRUE(owner.Ready());
    const wxString path =
        wxString::FromUTF8(platform::GetProcessExecutablePath(owner.Process().Pid()));
    ASSERT_FALSE(path.empty());
    const wxString name = path.AfterLast('/');

    COPFProblemApplication* page = MakePage<COPFProblemApplication>();
    auto* button =
        dynamic_cast<CAddApplicationButton*>(page->FindWindow(COPFApplicationList::ID_ADD));
    ASSERT_TRUE(button);
    button->BuildMenu();
    const wxMenuItemList& items = button->pMenu->GetMenuItems();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0]->GetId(), CAddApplicationButton::ID_SPECIFY_PATH);
    EXPECT_TRUE(items[1]->IsSeparator());
    int chosen = wxID_NONE;
    std::vector<wxString> names;
    for (size_t i = 2; i < items.size(); ++i) {
        const wxMenuItem* item = items[i];
        // Every program has a name and a path.
        EXPECT_FALSE(item->GetHelp().empty());
        names.push_back(item->GetHelp().AfterLast('/'));
        if (item->GetHelp() == path) {
            EXPECT_EQ(item->GetItemLabelText(), name + " - " + path);
            chosen = item->GetId();
        }
    }
    ASSERT_NE(chosen, wxID_NONE) << "the running program is offered";
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "one entry a name";

    ChooseMenuItem(*button, chosen);
    // Posted: it reaches the page after the menu's own event.
    ASSERT_TRUE(testsupport::WaitFor([&] { return page->pListCtrl->GetItemCount() == 1; }));
    EXPECT_EQ(page->pListCtrl->GetItemText(0), name);
    page->Save();
    EXPECT_EQ(Config().Read("/Options/Filters/ProblemApps"), path + "*");
}

TEST_F(OptionsPagesTest, RunningProcessesComeWithTheirExecutables)
{
    cliptest::ChildProcess sleeper({"/bin/sleep", "30"});
    const auto processes = platform::ListRunningProcesses();
    const auto find = [&](long pid) {
        return std::find_if(processes.begin(), processes.end(),
                            [pid](const platform::RunningProcess& p) { return p.pid == pid; });
    };
    const auto self = find(getpid());
    ASSERT_NE(self, processes.end());
    EXPECT_EQ(self->path, fs::canonical("/proc/self/exe").string());
    const auto child = find(sleeper.Pid());
    ASSERT_NE(child, processes.end());
    EXPECT_EQ(child->name, "sleep");
    EXPECT_EQ(child->path, fs::canonical("/bin/sleep").string());
    EXPECT_TRUE(std::is_sorted(processes.begin(), processes.end(),
                               [](const auto& a, const auto& b) { return a.pid < b.pid; }));
    EXPECT_LE(platform::ListRunningProcesses(3).size(), 3u);
    EXPECT_EQ(platform::GetProcessExecutablePath(0), "");
    EXPECT_EQ(platform::GetProcessExecutablePath(-5), "");
}

// A program's icon comes from the desktop entry that runs it (a picture file
// or a theme name); a program no entry runs gets the unknown picture.
TEST_F(OptionsPagesTest, ProgramIconsComeFromTheirDesktopEntries)
{
    const fs::path data = sandbox.Path() / "data";
    fs::create_directories(data / "applications");
    fs::create_directories(sandbox.Path() / "bin");
    const std::string tool = (sandbox.Path() / "bin" / "tool").string();
    testsupport::WriteFile(tool, "#!/bin/sh\n");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(32, 32);
    picture.SetRGB(wxRect(0, 0, 32, 32), 200, 20, 20);
    const std::string icon = (sandbox.Path() / "tool.png").string();
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(icon), wxBITMAP_TYPE_PNG));
    testsupport::WriteFile((data / "applications" / "tool.desktop").string(),
                           "[Desktop Entry]\nType=Application\nName=Tool\nExec=\"" + tool +
                               "\" %F\nIcon=" + icon + "\n");
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);

    {
        platform::AppIconFinder finder;
        EXPECT_EQ(finder.FindIconName(tool), icon);
        const wxImage found = finder.Find(tool, 16);
        ASSERT_TRUE(found.IsOk());
        EXPECT_EQ(found.GetWidth(), 16);
        EXPECT_EQ(found.GetHeight(), 16);
        EXPECT_EQ(found.GetRed(8, 8), 200);
        EXPECT_EQ(finder.FindIconName((sandbox.Path() / "bin" / "nothing-runs-me").string()), "");
    }
    COPFProblemApplication* page = MakePage<COPFProblemApplication>();
    page->AddApplication(wxString::FromUTF8(tool), false);
    page->AddApplication(wxString::FromUTF8((sandbox.Path() / "bin" / "zz-unknown-9").string()),
                         false);
    wxListItem item;
    item.SetMask(wxLIST_MASK_IMAGE);
    item.SetId(0);
    ASSERT_TRUE(page->pListCtrl->GetItem(item));
    EXPECT_GT(item.GetImage(), 0) << "the entry's picture";
    item.SetId(1);
    ASSERT_TRUE(page->pListCtrl->GetItem(item));
    EXPECT_EQ(item.GetImage(), 0) << "the unknown program's picture";

    if (previous)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* variable, const std::string& value) : name(variable)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST_F(OptionsPagesTest, GeneralPageStartsWithTheSessionThroughAnAutostartEntry)
{
    ScopedEnvironment config("XDG_CONFIG_HOME", (sandbox.Path() / "config").string());
    const wxString name = wxTheApp->GetAppName();
    const auto runs = [&] {
        std::vector<std::string> argv;
        for (const wxString& piece : MakeAutoRunCommand(false))
            argv.push_back(piece.utf8_string());
        return platform::AutostartEntryRuns(name.utf8_string(), argv);
    };
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        COPGeneral* page = MakePage<COPGeneral>();
        auto* check = dynamic_cast<wxCheckBox*>(page->FindWindow(COPGeneral::ID_AUTO_RUN));
        ASSERT_TRUE(check);
        EXPECT_EQ(check->GetValue(), !on);
        optionstest::Click(check, on);
        page->Save();
        EXPECT_EQ(runs(), on);
        EXPECT_EQ(
            fs::exists(sandbox.Path() / "config" / "autostart" / (name.utf8_string() + ".desktop")),
            on);
        page->Destroy();
    }
}

// The languages offered are English, the program's own, and every language
// folder beside the program that holds a catalog; a choice is asked about,
// stored on OK and takes effect at the next start.
TEST_F(OptionsPagesTest, GeneralPageOffersEnglishAndTheInstalledLanguages)
{
    fs::create_directories(sandbox.Path() / "Languages" / "de");
    fs::create_directories(sandbox.Path() / "Languages" / "fr");
    fs::create_directories(sandbox.Path() / "Languages" / "not-a-language");
    testsupport::WriteFile((sandbox.Path() / "Languages" / "de" / "kestrilog.mo").string(), "mo");
    testsupport::WriteFile(
        (sandbox.Path() / "Languages" / "not-a-language" / "kestrilog.mo").string(), "mo");

    COPGeneral* page = MakePage<COPGeneral>();
    EXPECT_EQ(std::vector<int>(page->languageIds.begin(), page->languageIds.end()),
              (std::vector<int>{englishLanguage, wxLANGUAGE_GERMAN}));
    EXPECT_EQ(page->languageChoice->GetSelection(), 0);
    StockDialogAnswers answers;
    answers.Message(wxID_NO).Message(wxID_YES).Message(wxID_OK);
    optionstest::Choose(page->languageChoice, 1);
    EXPECT_EQ(page->languageChoice->GetSelection(), 0) << "not confirmed";
    optionstest::Choose(page->languageChoice, 1);
    EXPECT_EQ(page->languageChoice->GetSelection(), 1);
    page->Save();
    EXPECT_EQ(Config().Read("/Options/Localization/LanguageStr"),
              wxLocale::GetLanguageCanonicalName(wxLANGUAGE_GERMAN));
    ASSERT_EQ(answers.shown.size(), 3u);
    EXPECT_TRUE(answers.shown[2].StartsWith("You must restart")) << answers.shown[2];
    page->Destroy();

    // English stays on offer when it is the stored choice.
    Config().Write("/Options/Localization/LanguageStr", "en");
    page = MakePage<COPGeneral>();
    EXPECT_EQ(page->languageChoice->GetStringSelection(),
              wxLocale::GetLanguageName(englishLanguage));
    page->Save();
    EXPECT_EQ(Config().Read("/Options/Localization/LanguageStr"), "en") << "nothing chosen";
}

// A stored sound whose file has gone stays the choice, shown as missing,
// until the user picks another; sounds in subfolders are not offered.
TEST_F(OptionsPagesTest, GeneralPageKeepsAMissingSoundAsTheChoice)
{
    fs::create_directories(sandbox.Path() / "sounds" / "more");
    testsupport::WriteFile((sandbox.Path() / "sounds" / "one.wav").string(), "RIFF");
    testsupport::WriteFile((sandbox.Path() / "sounds" / "more" / "deep.wav").string(), "RIFF");
    Config().Write("/Options/PlaySound", true);
    Config().Write("/Options/PlaySoundFile", "gone.wav");
    COPGeneral* page = MakePage<COPGeneral>();
    const auto count = page->soundChoice->GetCount();
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(page->soundChoice->GetString(0), "one.wav");
    EXPECT_TRUE(page->soundChoice->GetStringSelection().Contains("gone.wav"));
    EXPECT_TRUE(page->soundChoice->IsEnabled());
    page->Save();
    EXPECT_EQ(Config().Read("/Options/PlaySoundFile"), "gone.wav");

    // Playing switched off greys the choice and its button.
    optionstest::Click(dynamic_cast<wxCheckBox*>(page->FindWindow(COPGeneral::ID_PLAY_SOUND)),
                       false);
    EXPECT_FALSE(page->soundChoice->IsEnabled());
    EXPECT_FALSE(page->FindWindow(COPGeneral::ID_PLAY)->IsEnabled());
    optionstest::Choose(page->soundChoice, 0);
    page->Save();
    EXPECT_EQ(Config().Read("/Options/PlaySoundFile"), "one.wav");
    EXPECT_FALSE(Config().ReadBool("/Options/PlaySound", true));
}

// The delay field always shows the number OK stores, from 0 to 1000; what
// is no number is undone.
TEST_F(OptionsPagesTest, PasteDelayFieldHoldsANumberFrom0To1000)
{
    // A hand-edited file's value above the range is shown at its end.
    host->live.pasteSleep = 5000;
    COPPaste* page = MakePage<COPPaste>();
    EXPECT_EQ(page->delayText->GetValue(), "1000");
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"", "0"},     {"007", "7"},   {"12", "12"},      {"1a2", "12"},
        {"-", "12"},   {"-5", "1000"}, {"10005", "1000"}, {" 45", "45"},
        {"45 ", "45"}, {"4567", "45"}, {"+9", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        optionstest::Type(page->delayText, c.typed);
        EXPECT_EQ(page->delayText->GetValue(), c.shown);
        EXPECT_EQ(page->delayValue, wxAtol(c.shown));
    }
    page->Save();
    EXPECT_EQ(host->live.pasteSleep, 9);
    EXPECT_EQ(Config().Read("/Options/Sleep", -1L), 9);
    // Written on every OK, changed or not; the check boxes only when changed.
    Config().DeleteEntry("/Options/Sleep");
    page->Save();
    EXPECT_EQ(Config().Read("/Options/Sleep", -1L), 9);
    EXPECT_FALSE(Config().HasEntry("/Options/RestoreClipboard"));
}

} // namespace
