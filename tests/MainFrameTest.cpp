// The main window with a real configuration store on a private display: the
// notebook and its current tab, forwarding of commands to that tab, the hot
// keys that LoadOptions registers, whether it starts hidden, the hot-key
// program filter, and the order in which the window goes.
#include "App/MainWindow/MainFrame.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "App/SnippetsTab/SNFrame.h"
#include "Base/ClipboardFormats.h"
#include "ClipboardTestHelpers.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyDataProvider.h"
#include "Core/UnicodeFunctions.h"
#include "HotKeyTestHelpers.h"
#include "LogRecorder.h"
#include "MainFrameFixture.h"
#include "Platform/Activation.h"
#include "Platform/HotKeys.h"
#include "Platform/NestedLoops.h"
#include "Platform/Windows.h"
#include "StandInMainWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using hotkeytest::PressKeys;
using testsupport::LogRecorder;

namespace {

// A command that only the tabs answer: the main window forwards it.
constexpr int tabCommandId = 11500;

// A hot key's combination, as xdotool presses it and the key-grabber
// fixture grabs it.
struct DefaultHotKey
{
    int id;
    const char* keys;
};

// The default combinations; Smart Capture has none.
const DefaultHotKey defaultHotKeys[] = {
    {MainFrame::HOTKEY_MAIN, "ctrl+d"},
    {MainFrame::HOTKEY_PREV_CLIP, "ctrl+shift+Up"},
    {MainFrame::HOTKEY_NEXT_CLIP, "ctrl+shift+Down"},
    {MainFrame::HOTKEY_PASTE_PLAIN, "ctrl+shift+v"},
};

// How wide the window manager has drawn the title of a top-level window:
// the run of title-bar columns after the window's icon where the text
// stands out from the bar (a title cut to fit its room is drawn narrower,
// with an ellipsis); 0 while the frame is not drawn yet. Read from the
// screen on a connection of its own.
int TitleTextWidth(unsigned long client)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const std::unique_ptr<Display, int (*)(Display*)> closer(display, XCloseDisplay);
    const Window root = DefaultRootWindow(display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, client, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        !data)
        return 0;
    long extents[4] = {0, 0, 0, 0};
    if (format == 32 && count == 4)
        std::copy_n(reinterpret_cast<long*>(data), 4, extents);
    XFree(data);
    const auto [left, right, top, bottom] = extents;
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = 0;
    if (top < 8 || !XGetWindowAttributes(display, client, &attributes) ||
        !XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child))
        return 0;
    const int width = attributes.width + static_cast<int>(left + right);
    const int height = static_cast<int>(top);
    XImage* image = XGetImage(display, root, x - static_cast<int>(left), y - height, width, height,
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const std::unique_ptr<XImage, void (*)(XImage*)> freer(image,
                                                           [](XImage* i) { XDestroyImage(i); });
    const auto differs = [](unsigned long a, unsigned long b) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((a >> shift) & 0xff) -
                         static_cast<int>((b >> shift) & 0xff)) > 48)
                return true;
        }
        return false;
    };
    // The bar's colours change from row to row only: a column is ink where
    // a middle row differs from that row's most common colour. The frame's
    // own border is left out.
    std::vector<bool> ink(static_cast<size_t>(width), false);
    const int firstColumn = static_cast<int>(left) + 1;
    const int endColumn = width - static_cast<int>(right) - 1;
    for (int row = height / 4; row < height * 3 / 4; ++row) {
        std::map<unsigned long, int> colours;
        for (int column = firstColumn; column < endColumn; ++column)
            ++colours[XGetPixel(image, column, row)];
        const unsigned long bar =
            std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        for (int column = firstColumn; column < endColumn; ++column) {
            if (differs(XGetPixel(image, column, row), bar))
                ink[static_cast<size_t>(column)] = true;
        }
    }
    // Runs of ink, letters a few columns apart belonging to one: the icon,
    // the title, the buttons.
    std::vector<std::pair<int, int>> runs;
    for (int column = firstColumn; column < endColumn; ++column) {
        if (!ink[static_cast<size_t>(column)])
            continue;
        if (!runs.empty() && column - runs.back().second <= 4)
            runs.back().second = column;
        else
            runs.emplace_back(column, column);
    }
    return runs.size() < 2 ? 0 : runs[1].second - runs[1].first + 1;
}

// The title width once the window manager has drawn it, the same twice.
int DrawnTitleWidth(unsigned long client)
{
    int last = 0;
    int drawn = 0;
    testsupport::WaitFor([&] {
        const int now = TitleTextWidth(client);
        drawn = now > 0 && now == last ? now : 0;
        last = now;
        return drawn > 0;
    });
    return drawn;
}

bool CommandBuilt(int id)
{
    for (const HotKeyOption& hotKey : GetHotKeyOptions())
        if (hotKey.id == id)
            return hotKey.commandBuilt;
    return false;
}

class MainFrameTest : public MainFrameFixture
{
protected:
    // Creates the main window as the application does and counts its hot
    // keys by id (instead of acting on them).
    MainFrame* Start()
    {
        MainFrame* frame = MainFrameFixture::Start();
        frame->Bind(platform::EVT_HOTKEY_PRESSED,
                    [this](wxKeyEvent& event) { ++hotKeyPresses[event.GetId()]; });
        return frame;
    }

    bool HotKeyReaches(const std::string& keys, int id)
    {
        const int before = hotKeyPresses[id];
        return PressKeys(keys) &&
               testsupport::WaitFor([&] { return hotKeyPresses[id] == before + 1; });
    }

    bool Activate(const std::string& title)
    {
        return testsupport::WaitFor([&] {
            return testsupport::RunCommand("xdotool search --name '^" + title +
                                           "$' windowactivate --sync >/dev/null 2>&1") == 0;
        });
    }

    std::map<int, int> hotKeyPresses;
};

TEST_F(MainFrameTest, StartsOnTheHistoryTab)
{
    AsAtTheFirstStart();
    LogRecorder log;
    MainFrame* frame = Start();

    EXPECT_EQ(frame->GetId(), MainFrame::ID_MAIN_FRAME);
    EXPECT_EQ(frame->GetName(), "frame");
    ASSERT_TRUE(Notebook() && HistoryTab() && SnippetsTab());
    EXPECT_EQ(Notebook()->GetId(), MainFrame::ID_NOTEBOOK);
    EXPECT_EQ(HistoryTab()->GetId(), MainFrame::ID_HISTORY_TAB);
    EXPECT_EQ(SnippetsTab()->GetId(), MainFrame::ID_SNIPPETS_TAB);
    EXPECT_EQ(frame->pCurrentTab, HistoryTab());
    EXPECT_TRUE(HistoryTab()->IsActiveTab());
    EXPECT_FALSE(SnippetsTab()->IsActiveTab());
    EXPECT_TRUE(frame->controlsCreated);
    EXPECT_TRUE(frame->Gate().IsOpen());
    // Before the first-run wizard has been shown the window starts visible.
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_DOUBLE_EQ(Config().ReadDouble("/updates/version", 0), 5.1);
}

TEST_F(MainFrameTest, GrabsOnlyTheHotKeysWhoseCommandsAreBuilt)
{
    // A grab takes the combination from every other program on the desktop:
    // one that would do nothing here stays theirs.
    Start();
    for (const DefaultHotKey& hotKey : defaultHotKeys) {
        SCOPED_TRACE(hotKey.keys);
        if (CommandBuilt(hotKey.id)) {
            EXPECT_TRUE(HotKeyReaches(hotKey.keys, hotKey.id));
            continue;
        }
        for (const char* locks : {"", "+lock", "+numlock", "+lock+numlock"})
            EXPECT_TRUE(hotkeytest::IsFree(hotKey.keys + std::string(locks))) << locks;
    }
}

TEST_F(MainFrameTest, StartsHiddenOnlyWithAWayBack)
{
    // After the first run the options ask for a hidden start. Without a tray
    // (none on this display) the hot key that shows the window is the only
    // way back: when it is none, or another program holds it, or its
    // command is not built, the window shows.
    const struct
    {
        const char* name;
        long mainKeyCode;
        bool heldByAnother;
        bool shown;
    } cases[] = {
        {"defaults", 68, false, !CommandBuilt(MainFrame::HOTKEY_MAIN)},
        {"no hot key", 0, false, true},
        {"held by another program", 68, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config().Write("/Options/MinimizeOnRun", true);
        Config().Write("/Stat/Wizard", 1L);
        Config().Write("/Options/HotKey", c.mainKeyCode);
        std::unique_ptr<hotkeytest::GrabHolder> other;
        if (c.heldByAnother) {
            other = std::make_unique<hotkeytest::GrabHolder>("ctrl+d");
            ASSERT_TRUE(other->Grabbed());
        }
        MainFrame* frame = Start();
        EXPECT_EQ(frame->IsShown(), c.shown);
        EXPECT_EQ(frame->CanComeBackWhenHidden(), !c.shown);
        Close();
    }
}

TEST_F(MainFrameTest, ALockedHistoryIsShownOnItsTabWhateverTheStartOptionsSay)
{
    // Everything asks for a hidden start on the snippets tab, but the history
    // database is encrypted and stays locked, so the window shows the history
    // tab, where the user can unlock it.
    {
        MyDataProvider encrypted;
        ASSERT_TRUE(encrypted.Open(wxString::FromUTF8(sandbox.File("kestri.db")), "secret"));
    }
    Config().Write("/Options/MinimizeOnRun", true);
    Config().Write("/Stat/Wizard", 1L);
    Config().Write("/Options/CurrentTabNumber", 1L);
    MainFrame* frame = Start();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(Notebook()->GetSelection(), 0);
    EXPECT_EQ(frame->pCurrentTab, HistoryTab());
    EXPECT_FALSE(HistoryTab()->IsDatabaseOpen());
}

TEST_F(MainFrameTest, TabChangesActivateTheNewTabAndForwardUnhandledCommandsToIt)
{
    MainFrame* frame = Start();
    std::map<MyTabFrameBase*, int> commands;
    std::map<MyTabFrameBase*, int> updates;
    for (MyTabFrameBase* tab : {static_cast<MyTabFrameBase*>(HistoryTab()),
                                static_cast<MyTabFrameBase*>(SnippetsTab())}) {
        tab->Bind(
            wxEVT_MENU, [&commands, tab](wxCommandEvent&) { ++commands[tab]; }, tabCommandId);
        tab->Bind(
            wxEVT_UPDATE_UI, [&updates, tab](wxUpdateUIEvent&) { ++updates[tab]; }, tabCommandId);
    }
    auto sendCommand = [frame] {
        wxCommandEvent command(wxEVT_MENU, tabCommandId);
        command.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(command);
        wxUpdateUIEvent update(tabCommandId);
        update.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(update);
    };

    sendCommand();
    EXPECT_EQ(commands[HistoryTab()], 1);
    EXPECT_EQ(updates[HistoryTab()], 1);
    EXPECT_EQ(commands[SnippetsTab()], 0);

    Notebook()->SetSelection(1);
    EXPECT_EQ(frame->pCurrentTab, SnippetsTab());
    EXPECT_TRUE(SnippetsTab()->IsActiveTab());
    EXPECT_FALSE(HistoryTab()->IsActiveTab());
    EXPECT_EQ(frame->GetTitle(), "Kestrilog (Snippets)");
    sendCommand();
    EXPECT_EQ(commands[HistoryTab()], 1);
    EXPECT_EQ(commands[SnippetsTab()], 1);
    EXPECT_EQ(updates[SnippetsTab()], 1);

    Close();
    EXPECT_EQ(Config().ReadLong("/Options/CurrentTabNumber", -5), 1);
}

TEST_F(MainFrameTest, AHotKeyThatAnotherProgramHoldsIsReportedAndTheOthersWork)
{
    hotkeytest::GrabHolder other("ctrl+shift+v");
    ASSERT_TRUE(other.Grabbed());
    Config().Write("/Options/HotKeySmartCapture", 83L);  // S
    Config().Write("/Options/HotKeySmartCaptureVK", 6L); // Ctrl+Alt

    LogRecorder log;
    Start();
    // Only a hot key that would work is missed, and so reported.
    std::vector<wxString> expected;
    if (CommandBuilt(MainFrame::HOTKEY_PASTE_PLAIN))
        expected.push_back("Error while registering hotkey combination for pasting current "
                           "clipboard as plain text.\nPlease, select another combination in "
                           "the Options.");
    EXPECT_EQ(log.Errors(), expected);
    for (const DefaultHotKey& hotKey :
         {DefaultHotKey{MainFrame::HOTKEY_MAIN, "ctrl+d"},
          DefaultHotKey{MainFrame::HOTKEY_SMART_CAPTURE, "ctrl+alt+s"}}) {
        SCOPED_TRACE(hotKey.keys);
        if (CommandBuilt(hotKey.id))
            EXPECT_TRUE(HotKeyReaches(hotKey.keys, hotKey.id));
        else
            EXPECT_TRUE(hotkeytest::IsFree(hotKey.keys));
    }
}

TEST_F(MainFrameTest, HotKeysAreOffWhileAListedProgramIsInFront)
{
    Config().Write("/Options/HotKeyAppsFilter", "/opt/tools/CLIP-OWNER*Other.EXE*");
    MainFrame* frame = Start();
    EXPECT_EQ(frame->hotKeyAppsPattern, "*clip-owner*other*");

    cliptest::ClipOwner program({"--title", "Program in front", "UTF8_STRING=x"});
    ASSERT_TRUE(program.Ready());
    ASSERT_TRUE(Activate("Program in front"));
    EXPECT_TRUE(
        testsupport::WaitFor([frame] { return frame->IsHotKeyDisabledForForegroundApp(); }));

    ASSERT_TRUE(Activate("Kestrilog .All clips."));
    EXPECT_TRUE(
        testsupport::WaitFor([frame] { return !frame->IsHotKeyDisabledForForegroundApp(); }));

    // Taken off the list, the program no longer turns the hot keys off.
    Config().Write("/Options/HotKeyAppsFilter", "/opt/tools/other*");
    frame->ApplyFilters();
    ASSERT_TRUE(Activate("Program in front"));
    EXPECT_FALSE(frame->IsHotKeyDisabledForForegroundApp());
}

TEST_F(MainFrameTest, HotKeyProgramPatternIsBuiltFromTheFileNames)
{
    MainFrame* frame = Start();
    const struct
    {
        const char* list;
        const char* pattern;
    } cases[] = {
        {"", "*"},
        {"/opt/Apps/Game.exe*notes.EXE*", "*game*notes*"},
        {"**/usr/bin/gedit***", "*gedit*"},
        {"/usr/bin/Äpfel*tool.exe.bak*", "*äpfel*tool.exe.bak*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        Config().Write("/Options/HotKeyAppsFilter", wxString::FromUTF8(c.list));
        frame->ApplyFilters();
        EXPECT_EQ(frame->hotKeyAppsPattern, wxString::FromUTF8(c.pattern));
    }
    ASSERT_TRUE(frame->pBaseFormatFilter);
}

TEST_F(MainFrameTest, GoesInOrderReleasingItsHotKeysBeforePendingEventsRun)
{
    Config().Write("/Options/AlwaysOnTop", true);
    MainFrame* frame = Start();
    int forwarded = 0;
    HistoryTab()->Bind(
        wxEVT_MENU, [&forwarded](wxCommandEvent&) { ++forwarded; }, tabCommandId);

    // Pending when the window goes: a command for the tab, and a hot-key
    // press that has been read but not yet delivered.
    wxCommandEvent command(wxEVT_MENU, tabCommandId);
    frame->GetEventHandler()->AddPendingEvent(command);
    ASSERT_TRUE(PressKeys("ctrl+d"));
    hotkeytest::ReadPendingXEvents();

    // Deleted at once, as the toolkit deletes it: whatever waits in the queue
    // runs inside the destructor.
    delete frame;
    EXPECT_EQ(mainFrame, nullptr);
    EXPECT_EQ(hotKeyPresses[MainFrame::HOTKEY_MAIN], 0)
        << "no hot key runs in a window that is going";
    EXPECT_EQ(forwarded, 1) << "other pending events still had their turn";
    for (const char* spec : {"ctrl+d", "ctrl+shift+Up", "ctrl+shift+v+lock+numlock"})
        EXPECT_TRUE(hotkeytest::IsFree(spec)) << spec;

    EXPECT_GT(Config().ReadLong("/Layout/SelDlg/SizeW", 0), 0);
    EXPECT_TRUE(Config().HasEntry("/Options/AlwaysOnTop"));
    EXPECT_TRUE(Config().ReadBool("/Options/HideWindowAfter", false));
    EXPECT_TRUE(Config().HasEntry("/Stat/CountCopy"));
}

// A stored clip of one ASCII text.
MCContentData TextClip(const std::string& text)
{
    std::string bytes;
    for (char c : text)
        bytes += std::string{c, '\0'};
    bytes.append(2, '\0');
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(CF_UNICODETEXT);
    format->data.AppendData(bytes.data(), bytes.size());
    MCContentData clip;
    clip.AddFormat(format);
    clip.title = text;
    clip.type = 1;
    return clip;
}

TEST_F(MainFrameTest, KeepingNoHistoryEmptiesItAtExitButKeepsStarredClips)
{
    RegisterUnicodeExtension();
    const wxString file = wxString::FromUTF8(sandbox.File("kestri.db"));
    Config().Write("/Options/CountStoredItems", 0L);
    Config().Write("/Options/CountDeletedItems", 5L);
    MainFrame* frame = Start();
    auto* history = dynamic_cast<MyDataProvider*>(HistoryTab()->GetDataProvider());
    ASSERT_TRUE(history && history->IsOpen());
    EXPECT_EQ(HistoryTab()->GetPathToDBFile(), file);
    EXPECT_EQ(history->deletedCount, 5u);
    DuplicateCheckList duplicates(0, history);
    std::vector<int> ids;
    for (const char* text : {"first", "second", "third"})
        ids.push_back(history->AddNewLogEntry(TextClip(text), &duplicates, false));
    ASSERT_TRUE(history->SetStarredFlag({ids[1]}, true, ""));

    delete frame;
    MyDataProvider reopened;
    ASSERT_TRUE(reopened.Open(file, ""));
    EXPECT_EQ(reopened.GetCountNotStarredClipInDatabase(), 0);
    EXPECT_EQ(reopened.GetCountStarredClipInDatabase(), 1);
    EXPECT_EQ(Config().ReadLong("/Options/CountDeletedItems", -1), 7);
}

TEST_F(MainFrameTest, ALockedHistoryKeepsTheCountOfDeletedClips)
{
    // The count of clips deleted since the last compaction belongs to the
    // database; a session in which it stays locked, or is locked again after
    // deleting, must neither reset nor lose it.
    {
        MyDataProvider encrypted;
        ASSERT_TRUE(encrypted.Open(wxString::FromUTF8(sandbox.File("kestri.db")), "secret"));
    }
    Config().Write("/Options/CountDeletedItems", 400L);
    Start();
    ASSERT_FALSE(HistoryTab()->IsDatabaseOpen());
    Close();
    EXPECT_EQ(Config().ReadLong("/Options/CountDeletedItems", -1), 400);

    Start();
    HistoryTab()->LoadDatabase("secret");
    auto* history = dynamic_cast<MyDataProvider*>(HistoryTab()->GetDataProvider());
    ASSERT_TRUE(history && history->IsOpen());
    EXPECT_EQ(history->deletedCount, 400u);
    history->deletedCount += 7; // as deleting seven clips does
    HistoryTab()->LockDatabase();
    ASSERT_FALSE(HistoryTab()->IsDatabaseOpen());
    Close();
    EXPECT_EQ(Config().ReadLong("/Options/CountDeletedItems", -1), 407);
}

TEST_F(MainFrameTest, QuitIsIgnoredWhileAModalDialogRunsUnlessForced)
{
    MainFrame* frame = Start();
    const ModalScope modal(&frame->ModalDialogs());
    frame->Quit(false);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(wxPendingDelete.Member(frame));
}

// The question before quitting shows the program's name whole in its title
// bar, as wide as on a wide window: over a short question the box was so
// narrow that the window manager cut it to "Kes...log".
TEST_F(MainFrameTest, TheQuitQuestionShowsTheProgramsWholeNameInItsTitleBar)
{
    auto* reference =
        new wxFrame(nullptr, wxID_ANY, "Kestrilog", wxPoint(50, 50), wxSize(600, 200));
    reference->Show();
    const unsigned long referenceWindow = platform::GetNativeWindow(reference);
    ASSERT_TRUE(Activate("Kestrilog"));
    const int whole = DrawnTitleWidth(referenceWindow);
    reference->Destroy();
    ASSERT_GT(whole, 20);

    // The box's title is the program's display name, "Kestrilog" in the
    // program.
    const wxString displayName = wxTheApp->GetAppDisplayName();
    wxTheApp->SetAppDisplayName("Kestrilog");
    Config().Write("/Stat/Wizard", 1L);
    Config().Write("/Options/MinimizeOnRun", false);
    MainFrame* frame = Start();
    ASSERT_TRUE(frame->IsShown());
    // The box, once it has the keyboard: measured as drawn, then cancelled
    // (a toolkit's native box as well, for a test that ends).
    const unsigned long main = platform::GetNativeWindow(frame);
    ASSERT_TRUE(testsupport::WaitFor([&] { return platform::GetActiveWindow() == main; }));
    wxString title;
    int drawn = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const unsigned long active = platform::GetActiveWindow();
        if (active == 0 || active == main)
            return;
        watch.Stop();
        title = platform::GetWindowTitle(active);
        drawn = DrawnTitleWidth(active);
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* box = dynamic_cast<wxDialog*>(window); box && box->IsModal())
                box->EndModal(wxID_CANCEL);
        }
        platform::CancelNativeModalDialogs();
    });
    watch.Start(20);
    frame->Quit(false);
    watch.Stop();
    wxTheApp->SetAppDisplayName(displayName);
    EXPECT_EQ(title, "Kestrilog");
    // (A column of antialiasing either way; the cut title lacks a few.)
    EXPECT_NEAR(drawn, whole, 1);
    // Cancelled: the program goes on.
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(wxPendingDelete.Member(frame));
}

TEST(MyTabFrameBase, AnswersFromItsProviderAndPath)
{
    const MainFrameOptions options;
    StandInMainWindow mainWindow;
    SNFrame tab(options, mainWindow, mainWindow);
    EXPECT_FALSE(tab.IsDatabaseOpen());
    EXPECT_FALSE(tab.IsDatabaseEncrypted());
    tab.SetPathToDBFile(":memory:");
    EXPECT_EQ(tab.GetPathToDBFile(), ":memory:");
    tab.SetPathToDBFile(tab.pathToDBFile);
    EXPECT_EQ(tab.GetPathToDBFile(), ":memory:");

    // A tab class that lacks an operation reports it and returns its neutral
    // value.
    MyTabFrameBase base;
    LogRecorder log;
    EXPECT_EQ(base.GetDataProvider(), nullptr);
    EXPECT_EQ(base.GetPathToDBFileFromOptions(), "MyTabFrameBase !!!");
    EXPECT_FALSE(base.IsDatabaseOpen());
    EXPECT_EQ(log.Errors().size(), 3u);
    for (const wxString& error : log.Errors())
        EXPECT_EQ(error, "MyTabFrameBase !!!");
}

} // namespace
