#pragma once

// The program's icon in the desktop's system tray: a left click shows or
// hides the main window, a right click opens its small menu, and it carries
// the achievement balloon. A balloon is a desktop notification here; its
// click and its end without a click come back as the icon's balloon events.
// Where the desktop has no tray the icon is simply not seen: the hot keys, a
// second start of the program and the window itself still reach the program.

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/taskbar.h>
#include <wx/timer.h>

#include <memory>

class MainFrameOptions;
class TrayServices;
class WindowPresenter;

namespace platform {
class DesktopNotification;
class TrayIconPointerWatch;
} // namespace platform

class CTrayIcon : public wxTaskBarIcon
{
public:
    // The retry timer and the items of the menu.
    enum
    {
        ID_RETRY_TIMER = 1,
        ID_OPEN = 2,
        ID_EXIT = 3,
        ID_MONITOR_CLIPBOARD = 4,
    };

    // Puts the icon of `window` into the tray, trying again for a while when
    // the tray refuses it. The window, the live options and the services
    // outlive the icon.
    CTrayIcon(WindowPresenter& window, const MainFrameOptions& options, TrayServices& services,
              const wxIcon& icon, const wxString& tooltip);
    ~CTrayIcon() override;

    // A new menu each time the toolkit asks for one (it deletes it).
    wxMenu* CreatePopupMenu() override;

    // Shows the balloon as a desktop notification (`msec` 0: for as long as
    // the notification server keeps it). Its click and its end without a
    // click come back as wxEVT_TASKBAR_BALLOON_CLICK and
    // wxEVT_TASKBAR_BALLOON_TIMEOUT at a later turn of the event loop, so
    // that their handlers may delete the icon. False when no notification
    // server showed it (no event follows then).
    bool ShowBalloon(const wxString& title, const wxString& text, unsigned msec = 0);

    wxIcon icon;
    wxString tooltip;
    // Failed rounds of the retry timer.
    int retryCount = 0;
    // Runs while the tray has not taken the icon; owned by the icon.
    wxTimer* pRetryTimer = nullptr;
    wxImage openPicture;
    wxImage exitPicture;

private:
    // Up to eleven tries, 50 ms before each; whether one succeeded.
    bool TrySetIcon();
    void StopRetryTimer();

    void OnRetryTimer(wxTimerEvent& event);
    void OnMouseMove(wxTaskBarIconEvent& event);
    void OnLeftDown(wxTaskBarIconEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnMonitorClipboard(wxCommandEvent& event);
    void OnBalloonClick(wxTaskBarIconEvent& event);
    void OnBalloonTimeout(wxTaskBarIconEvent& event);

    // What the icon shows, hides and quits, and whose monitoring its menu
    // switches.
    WindowPresenter& window;
    const MainFrameOptions& options;
    TrayServices& services;
    std::unique_ptr<platform::DesktopNotification> balloon;
    // The toolkit reports no pointer moves over the icon on this platform;
    // this watch does, as the icon's move events.
    std::unique_ptr<platform::TrayIconPointerWatch> pointerWatch;

    wxDECLARE_EVENT_TABLE();
};
