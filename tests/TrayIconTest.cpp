// The program's icon in a real system tray (trayer) on a private display with
// a window manager and a notification server (dunst): it is embedded in the
// tray, a left click on it shows and hides the main window, a right click
// opens its menu, whose commands reach the main window, the pointer reaching
// it notes the paste target, and the achievement balloon is a notification
// that also brings an icon along for a user who keeps none in the tray.
#include "App/MainWindow/MainFrame.h"
#include "App/Tray/CTrayIcon.h"
#include "MainFrameFixture.h"
#include "Platform/Activation.h"
#include "Platform/TrayIcons.h"
#include "Platform/Windows.h"
#include "TestSupport.h"
#include "Utility/AppFolders.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

int Shell(const std::string& command)
{
    return testsupport::RunCommand(command + " >/dev/null 2>&1");
}

std::string Output(const std::string& command)
{
    std::string text = testsupport::CommandOutput(command);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The display's view of a window, from a connection of the test's own.
class Display
{
public:
    Display() : display(XOpenDisplay(nullptr)) {}
    ~Display()
    {
        if (display)
            XCloseDisplay(display);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The classes of the windows that hold `window`, up to the root window.
    std::vector<std::string> AncestorClasses(Window window)
    {
        std::vector<std::string> classes;
        for (;;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, window, &root, &parent, &children, &count))
                return classes;
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                return classes;
            window = parent;
            classes.push_back(ClassOf(window));
        }
    }

    std::string ClassOf(Window window)
    {
        XClassHint hint = {};
        if (!XGetClassHint(display, window, &hint))
            return std::string();
        std::string name = hint.res_class ? hint.res_class : "";
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
        return name;
    }

    // The centre of the window on the screen.
    wxPoint CentreOf(Window window)
    {
        XWindowAttributes attributes = {};
        if (!XGetWindowAttributes(display, window, &attributes))
            return wxDefaultPosition;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                              attributes.height / 2, &x, &y, &child);
        return wxPoint(x, y);
    }

private:
    ::Display* display;
};

// Chooses in the next popup menu by keys: the menu runs a loop of its own,
// in which this test's thread is held until the menu closes, so the keys
// come from a thread that waits for the menu's window to be mapped.
class MenuChoice
{
public:
    explicit MenuChoice(std::string menuKeys)
        : keys(std::move(menuKeys)), before(ViewablePopups()), worker([this] { Run(); })
    {}
    ~MenuChoice()
    {
        stop = true;
        worker.join();
    }
    MenuChoice(const MenuChoice&) = delete;
    MenuChoice& operator=(const MenuChoice&) = delete;

private:
    // The mapped override-redirect windows: menus and tooltips.
    static std::set<Window> ViewablePopups()
    {
        std::set<Window> popups;
        ::Display* display = XOpenDisplay(nullptr);
        if (!display)
            return popups;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes = {};
                if (XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.override_redirect && attributes.map_state == IsViewable)
                    popups.insert(children[i]);
            }
            if (children)
                XFree(children);
        }
        XCloseDisplay(display);
        return popups;
    }

    void Run()
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::defaultWait;
        while (!stop && std::chrono::steady_clock::now() < deadline) {
            for (Window popup : ViewablePopups()) {
                if (before.count(popup) == 0) {
                    Shell("xdotool key " + keys);
                    return;
                }
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    std::string keys;
    std::set<Window> before;
    std::atomic<bool> stop{false};
    std::thread worker;
};

class TrayIconTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // The icon's and the menu's pictures.
        UseResources(KESTRILOG_RESOURCE_BIN);
        // After the first run: hidden at start.
        Config().Write("/Options/MinimizeOnRun", true);
    }

    // Starts the window and waits until the tray holds its icon.
    MainFrame* StartWithIcon()
    {
        MainFrame* frame = Start();
        EXPECT_NE(frame->pTrayIcon, nullptr);
        EXPECT_TRUE(
            testsupport::WaitFor([&] { return platform::GetEmbeddedTrayIcons().size() == 1; }));
        return frame;
    }

    // Where the icon is on the screen.
    wxPoint IconCentre()
    {
        const auto icons = platform::GetEmbeddedTrayIcons();
        return icons.size() == 1 ? display.CentreOf(icons.front()) : wxDefaultPosition;
    }

    // Moves the pointer onto the icon as a mouse does (the tray sees the
    // pointer arrive) and presses `button` there.
    void ClickIcon(int button)
    {
        const wxPoint at = IconCentre();
        ASSERT_NE(at, wxDefaultPosition);
        MovePointerTo(at);
        ASSERT_EQ(Shell("xdotool click " + std::to_string(button)), 0);
    }

    // As a mouse moves it: the windows on the way see it come.
    static void MovePointerTo(const wxPoint& at)
    {
        const wxPoint from = wxGetMousePosition();
        Shell("xdotool mousemove_relative --sync -- " + std::to_string(at.x - from.x) + " " +
              std::to_string(at.y - from.y));
        ASSERT_TRUE(testsupport::WaitFor([&] { return wxGetMousePosition() == at; }));
    }

    Display display;
};

} // namespace

TEST_F(TrayIconTest, TheIconIsInTheTrayAndALeftClickShowsAndHidesTheWindow)
{
    ASSERT_NE(platform::FindSystemTray(), 0u) << "the harness runs a tray";
    MainFrame* frame = StartWithIcon();
    // A tray holds the icon: the window may hide, and it started hidden.
    EXPECT_TRUE(frame->CanComeBackWhenHidden());
    EXPECT_FALSE(frame->IsShown());
    const auto icons = platform::GetEmbeddedTrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    const std::vector<std::string> holders = display.AncestorClasses(icons.front());
    EXPECT_NE(std::find(holders.begin(), holders.end(), "trayer"), holders.end())
        << testing::PrintToString(holders);

    for (bool shown : {true, false, true}) {
        SCOPED_TRACE(shown ? "shows" : "hides");
        ClickIcon(1);
        EXPECT_TRUE(testsupport::WaitFor([&] { return frame->IsShown() == shown; }));
    }
}

TEST_F(TrayIconTest, TheMenuCarriesTheMonitorOptionAndItsCommandsReachTheWindow)
{
    MainFrame* frame = StartWithIcon();
    // The menu as the toolkit asks for it at each right click.
    for (bool monitoring : {true, false}) {
        SCOPED_TRACE(monitoring);
        SetOption("/Options/MonitorClipBoard", monitoring);
        std::unique_ptr<wxMenu> menu(frame->pTrayIcon->CreatePopupMenu());
        ASSERT_EQ(menu->GetMenuItemCount(), 4u);
        const struct
        {
            int id;
            const char* label;
        } items[] = {{CTrayIcon::ID_OPEN, "&Open Main Window"},
                     {CTrayIcon::ID_MONITOR_CLIPBOARD, "&Monitor Clipboard"},
                     {wxID_SEPARATOR, ""},
                     {CTrayIcon::ID_EXIT, "E&xit"}};
        for (size_t i = 0; i < 4; ++i) {
            const wxMenuItem* item = menu->FindItemByPosition(i);
            EXPECT_EQ(item->GetId(), items[i].id);
            EXPECT_EQ(item->GetItemLabel(), items[i].label);
        }
        EXPECT_EQ(menu->FindItem(CTrayIcon::ID_MONITOR_CLIPBOARD)->IsChecked(), monitoring);
    }

    // A real right click opens it; the keyboard picks "Monitor Clipboard",
    // which flips the option and writes it at once.
    for (bool monitoring : {true, false}) {
        SCOPED_TRACE(monitoring);
        MenuChoice choice("Down Down Return");
        ClickIcon(3);
        ASSERT_TRUE(testsupport::WaitFor([&] { return frame->monitorClipBoard == monitoring; }));
        EXPECT_EQ(Config().ReadBool("/Options/MonitorClipBoard", !monitoring), monitoring);
        EXPECT_FALSE(frame->IsShown());
    }

    // "Open Main Window", the first item.
    MenuChoice choice("Down Return");
    ClickIcon(3);
    EXPECT_TRUE(testsupport::WaitFor([&] { return frame->IsShown(); }));
}

TEST_F(TrayIconTest, ThePointerOnTheIconNotesTheProgramInFrontAsThePasteTarget)
{
    MainFrame* frame = StartWithIcon();
    auto* other =
        new wxFrame(nullptr, wxID_ANY, "Another program", wxPoint(100, 100), wxSize(400, 300));
    other->Show();
    ASSERT_TRUE(testsupport::WaitFor([&] {
        // Mapped: a window manager lets pass a request to activate a
        // window it does not have yet.
        return platform::GetNativeWindow(other) != 0 &&
               platform::IsWindowViewable(platform::GetNativeWindow(other));
    }));
    const platform::XWindowId otherWindow = platform::GetNativeWindow(other);
    ASSERT_EQ(Shell("xdotool windowactivate --sync " + std::to_string(otherWindow)), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return platform::GetActiveWindow() == otherWindow; }));

    // From elsewhere onto the icon.
    MovePointerTo(wxPoint(300, 300));
    frame->pasteTargetWindow = 0;
    frame->trayTouchForegroundWindow = 0;
    MovePointerTo(IconCentre());
    EXPECT_TRUE(testsupport::WaitFor([&] { return frame->pasteTargetWindow == otherWindow; }));
    EXPECT_EQ(frame->trayTouchForegroundWindow, otherWindow);
    other->Destroy();
}

TEST_F(TrayIconTest, WithTheIconTurnedOffTheBalloonBringsOneThatGoesWithIt)
{
    auto displayed = [] {
        return Output("dunstctl count displayed 2>/dev/null");
    };
    Config().Write("/Options/ShowIconInSystray", false);
    // With no icon and no hot key nothing leads back to a hidden window.
    Config().Write("/Options/HotKey", 0L);
    MainFrame* frame = Start();
    EXPECT_EQ(frame->pTrayIcon, nullptr);
    EXPECT_FALSE(frame->CanComeBackWhenHidden());
    EXPECT_TRUE(frame->IsShown());

    SetOption("/Stat/showShareMesageAfteXCount", 100);
    SetOption("/Stat/CountCopy", 99);
    frame->IncreaseUseCounter(true);
    ASSERT_NE(frame->pTrayIcon, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] { return displayed() == "1"; })) << displayed();
    EXPECT_TRUE(testsupport::WaitFor([&] { return platform::GetEmbeddedTrayIcons().size() == 1; }));
    // Closed without a click: the icon goes with it.
    ASSERT_EQ(testsupport::RunCommand("dunstctl close"), 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return frame->shareThreshold == 200; }));
    EXPECT_EQ(frame->pTrayIcon, nullptr);
    EXPECT_TRUE(testsupport::WaitFor([&] { return platform::GetEmbeddedTrayIcons().empty(); }));
}
