#include "App/Tray/CTrayIcon.h"

#include "App/MainWindow/MainWindowCommands.h"
#include "App/MainWindow/TrayServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "Options/MainFrameOptions.h"
#include "Platform/DesktopNotification.h"
#include "Platform/ModalActivation.h"
#include "Platform/TrayIcons.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/utils.h>

namespace {

// Tries of one round, and the rounds of the retry timer before the icon is
// given up.
constexpr int triesPerRound = 11;
constexpr int retryRounds = 12;

} // namespace

wxBEGIN_EVENT_TABLE(CTrayIcon, wxTaskBarIcon)
    EVT_TIMER(CTrayIcon::ID_RETRY_TIMER, CTrayIcon::OnRetryTimer)
    EVT_TASKBAR_MOVE(CTrayIcon::OnMouseMove)
    EVT_TASKBAR_LEFT_DOWN(CTrayIcon::OnLeftDown)
    EVT_MENU(CTrayIcon::ID_EXIT, CTrayIcon::OnExit)
    EVT_MENU(CTrayIcon::ID_OPEN, CTrayIcon::OnOpen)
    EVT_MENU(CTrayIcon::ID_MONITOR_CLIPBOARD, CTrayIcon::OnMonitorClipboard)
    EVT_TASKBAR_BALLOON_CLICK(CTrayIcon::OnBalloonClick)
    EVT_TASKBAR_BALLOON_TIMEOUT(CTrayIcon::OnBalloonTimeout)
wxEND_EVENT_TABLE()

CTrayIcon::CTrayIcon(WindowPresenter& mainWindow, const MainFrameOptions& liveOptions,
                     TrayServices& trayServices, const wxIcon& trayIcon, const wxString& tip)
    : icon(trayIcon), tooltip(tip), window(mainWindow), options(liveOptions),
      services(trayServices), balloon(std::make_unique<platform::DesktopNotification>())
{
    if (!TrySetIcon()) {
        pRetryTimer = new wxTimer(this, ID_RETRY_TIMER);
        pRetryTimer->Start(1000);
    }
    openPicture =
        LoadImageFromResourceZip(resourceZipUrl, "icons/paste_clipboard.png", wxBITMAP_TYPE_PNG);
    exitPicture =
        LoadImageFromResourceZip(resourceZipUrl, "icons/power-off_red_16.png", wxBITMAP_TYPE_PNG);

    pointerWatch = std::make_unique<platform::TrayIconPointerWatch>([this] {
        wxTaskBarIconEvent moved(wxEVT_TASKBAR_MOVE, this);
        SafelyProcessEvent(moved);
    });
    balloon->onClick = [this] {
        // Later, out of the notification's own callback: the handler may
        // delete this icon and the notification with it.
        QueueEvent(new wxTaskBarIconEvent(wxEVT_TASKBAR_BALLOON_CLICK, this));
    };
    balloon->onTimeout = [this] {
        QueueEvent(new wxTaskBarIconEvent(wxEVT_TASKBAR_BALLOON_TIMEOUT, this));
    };
}

CTrayIcon::~CTrayIcon()
{
    pointerWatch.reset();
    balloon.reset();
    StopRetryTimer();
}

bool CTrayIcon::TrySetIcon()
{
    for (int attempt = 0; attempt < triesPerRound; ++attempt) {
        wxMilliSleep(50);
        if (SetIcon(icon, tooltip))
            return true;
    }
    return false;
}

void CTrayIcon::StopRetryTimer()
{
    delete pRetryTimer;
    pRetryTimer = nullptr;
}

void CTrayIcon::OnRetryTimer(wxTimerEvent&)
{
    if (TrySetIcon()) {
        StopRetryTimer();
        return;
    }
    // Given up without a word: the other ways to the window remain.
    if (++retryCount >= retryRounds)
        StopRetryTimer();
}

namespace {

// A picture that could not be loaded leaves its item without one.
wxBitmap MenuPicture(const wxImage& image)
{
    return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

} // namespace

wxMenu* CTrayIcon::CreatePopupMenu()
{
    auto* menu = new wxMenu;
    AppendMenuItemWithBitmaps(menu, ID_OPEN, _("&Open Main Window"), wxString(),
                              MenuPicture(openPicture));
    wxMenuItem* monitor =
        AppendMenuItemWithBitmaps(menu, ID_MONITOR_CLIPBOARD, _("&Monitor Clipboard"), wxString(),
                                  wxNullBitmap, wxNullBitmap, wxITEM_CHECK);
    monitor->Check(options.monitorClipBoard);
    menu->AppendSeparator();
    AppendMenuItemWithBitmaps(menu, ID_EXIT, _("E&xit"), wxString(), MenuPicture(exitPicture));
    return menu;
}

bool CTrayIcon::ShowBalloon(const wxString& title, const wxString& text, unsigned msec)
{
    return balloon->Show(title, text, static_cast<int>(msec));
}

void CTrayIcon::OnMouseMove(wxTaskBarIconEvent&)
{
    services.NoteWindowInFrontAtTrayIcon();
}

void CTrayIcon::OnLeftDown(wxTaskBarIconEvent&)
{
    window.ToggleMainWindow();
}

void CTrayIcon::OnExit(wxCommandEvent&)
{
    // The menu of the icon is open over the program the user works in: the
    // question comes with the keyboard all the same.
    const platform::UserRequestScope chosen;
    window.Quit(false);
}

void CTrayIcon::OnOpen(wxCommandEvent&)
{
    window.ShowWindow(false);
}

void CTrayIcon::OnMonitorClipboard(wxCommandEvent&)
{
    // The main window's own command does it, as from its menu.
    wxCommandEvent command(wxEVT_MENU, MainWindowCommands::ID_MONITOR_CLIPBOARD);
    command.SetEventObject(&window.Window());
    window.Window().GetEventHandler()->ProcessEvent(command);
}

void CTrayIcon::OnBalloonClick(wxTaskBarIconEvent&)
{
    const platform::UserRequestScope clicked;
    services.ShowSharePrompt(false);
}

void CTrayIcon::OnBalloonTimeout(wxTaskBarIconEvent&)
{
    services.OnAchievementBalloonTimeout();
}
