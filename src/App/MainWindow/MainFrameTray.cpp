// The main window: its icon in the system tray, and the clipboard monitoring
// switch that the icon's menu shares with the tabs' menus.
#include "App/MainWindow/MainFrame.h"

#include "App/Tray/CTrayIcon.h"
#include "Platform/Activation.h"
#include "Platform/Windows.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/app.h>
#include <wx/config.h>

#include <algorithm>

namespace {

bool TrayIconWanted()
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    return config ? config->ReadBool("/Options/ShowIconInSystray", true) : true;
}

// The icon goes at the next turn of the event loop: the call may come from
// one of its own handlers. It leaves the tray at once, and handles nothing
// more meanwhile: the window may go before it.
void DeleteTrayIcon(CTrayIcon* icon)
{
    if (!icon)
        return;
    icon->RemoveIcon();
    icon->SetEvtHandlerEnabled(false);
    icon->Destroy();
}

} // namespace

void MainFrame::ShowTrayIcon(bool show, bool checkOption)
{
    if (!show) {
        DeleteTrayIcon(pTrayIcon);
        pTrayIcon = nullptr;
        return;
    }
    if (checkOption && !TrayIconWanted())
        return;
    wxImage image = LoadImageFromResourceZip(resourceZipUrl, "icons/main.png", wxBITMAP_TYPE_PNG);
    if (image.IsOk()) {
        image.Rescale(16, 16, wxIMAGE_QUALITY_HIGH);
    } else {
        // Without its picture the icon is still there, clear, to be clicked.
        image.Create(16, 16);
        image.InitAlpha();
        std::fill_n(image.GetAlpha(), 16 * 16, wxIMAGE_ALPHA_TRANSPARENT);
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    CTrayIcon* previous = pTrayIcon;
    pTrayIcon = new CTrayIcon(*this, *this, *this, icon, wxTheApp->GetAppDisplayName());
    DeleteTrayIcon(previous);
}

void MainFrame::NoteWindowInFrontAtTrayIcon()
{
    // A click on the icon leaves the window in front where it was on this
    // desktop, but a panel that takes the focus would not: the window in
    // front is noted as the pointer arrives.
    const platform::XWindowId front = platform::GetActiveWindow();
    trayTouchForegroundWindow = front;
    if (front != 0 && front != taskbarWindow && front != platform::GetNativeWindow(this))
        pasteTargetWindow = front;
}

void MainFrame::RemoveTrayIconUnlessWanted()
{
    if (!TrayIconWanted())
        ShowTrayIcon(false, false);
}

void MainFrame::OnMonitorClipboard(wxCommandEvent&)
{
    monitorClipBoard = !monitorClipBoard;
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write("/Options/MonitorClipBoard", monitorClipBoard);
        config->Flush();
    }
}

void MainFrame::OnUpdateMonitorClipboard(wxUpdateUIEvent& event)
{
    event.Check(monitorClipBoard);
}
