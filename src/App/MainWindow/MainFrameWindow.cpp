// The main window: showing and hiding it (hot key 1, minimizing, the close
// box, always on top) and where it goes when it comes up.
#include "App/MainWindow/MainFrame.h"

#include "App/MainWindow/MyTabFrameBase.h"
#include "Platform/Activation.h"
#include "Platform/WindowPlacement.h"
#include "Platform/Windows.h"
#include "Utility/MainWindowPlacement.h"
#include "Utility/TooltipPlacement.h"

#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/utils.h>

void MainFrame::OnHotKeyMainWindow(wxKeyEvent& event)
{
    if (IsHotKeyDisabledForForegroundApp())
        return;
    // The window manager lets a window come to the front for a user action;
    // the press is that action.
    userActionTime = static_cast<unsigned long>(event.GetTimestamp());
    ToggleMainWindow();
    userActionTime = 0;
}

wxWindow& MainFrame::Window()
{
    return *this;
}

bool MainFrame::IsWindowActive()
{
    return IsActive();
}

wxRect MainFrame::WindowScreenRect()
{
    return GetScreenRect();
}

void MainFrame::InstallMenuBar(wxMenuBar* menuBar)
{
    SetMenuBar(menuBar);
}

void MainFrame::ShowTitle(const wxString& detail)
{
    SetTitle(detail.empty() ? frameTitle : wxString::Format("%s (%s)", frameTitle, detail));
}

bool MainFrame::IsInFront()
{
    // The window manager's word, asked now: the toolkit learns of a change of
    // focus only when its events are handled, which may be after the hot key.
    const platform::XWindowId active = platform::GetActiveWindow();
    if (active == 0)
        return IsActive(); // no window manager tells
    return active == platform::GetNativeWindow(this);
}

void MainFrame::RememberWindowInFront()
{
    const platform::XWindowId front = platform::GetActiveWindow();
    const platform::XWindowId ours = platform::GetNativeWindow(this);
    // Shown again while in front: the window before it stays the one.
    if (front == 0 || front == ours || (IsShown() && IsInFront()))
        return;
    windowBeforeShow = front;
    if (front != taskbarWindow)
        pasteTargetWindow = front;
}

void MainFrame::ShowWindow(bool atMouse)
{
    // The last modal dialog of ours gets the focus instead of the tree.
    wxDialog* modal = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        // The language's own cast: the toolkit's macro is undefined behaviour on a
        // window that is not a dialog.
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal())
            modal = dialog;
    }
    const wxPoint target = atMouse ? GetMousePopupPosition() : GetCaretScreenPosition(false);
    RememberWindowInFront();
    const bool wasHidden = !IsShown() || IsIconized();

    // Hidden after the user minimized it, the window is still minimized to
    // GTK, though the toolkit may say otherwise: shown so, it would come up
    // minimized (and go straight back to the tray). Dropped while hidden, the
    // state is gone before the window is mapped.
    if (!IsShown())
        Iconize(false);
    if (IsIconized()) {
        Show(true);
        Iconize(false);
    }
    const bool moved = atMouse || showAtActiveMonitor;
    if (atMouse) {
        Move(target);
    } else if (showAtActiveMonitor) {
        Move(target);
        Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    }
    // The toolkit's own move is not enough: it records a place that the
    // window manager may never see, before and after the window is mapped.
    if (moved)
        platform::MoveTopLevelWindow(this, GetPosition());
    if (!IsShown()) {
        Show(true);
        // At its first show, the toolkit maps the window only once the
        // window manager has told it the size of its frame: it is placed
        // now, before that.
        if (moved)
            platform::MoveTopLevelWindow(this, GetPosition());
    }
    Raise();
    activation->Start(this, userActionTime);

    if (modal) {
        modal->SetFocus();
        return;
    }
    if (auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetCurrentPage()))
        tab->SetFocusToTree();
    // On X the window manager makes the window active some time after the
    // activation above has asked it to, not now.
    if (automaticallyShowTooltipWhenOpen && showTooltipInMainWindow && pCurrentTab)
        RequestTabTooltip(wasHidden);
}

void MainFrame::ToggleMainWindow()
{
    if (!IsShown() || IsIconized()) {
        ShowWindow(false);
        return;
    }
    if (IsInFront()) {
        // The press was made before the window came to the front (it was on
        // its way to the screen): it asked for the window, which stays.
        if (activation->CameToFrontAfter(this, userActionTime))
            ShowWindow(false);
        else
            MinimizeToTray();
        return;
    }
    // The user went to the tray icon while this window was in front, and the
    // click handed the focus to the panel: it still counts as in front.
    const platform::XWindowId ours = platform::GetNativeWindow(this);
    if (taskbarWindow != 0 && platform::GetActiveWindow() == taskbarWindow &&
        trayTouchForegroundWindow == ours && ours != 0) {
        MinimizeToTray();
        return;
    }
    ShowWindow(false);
}

void MainFrame::MinimizeToTray()
{
    if (modalDialogs.AnyOpen())
        return;
    activation->Cancel();
    // What a showing asked for is not shown when the window next comes up
    // some other way.
    DropTabTooltip();
    const bool wasInFront = IsShown() && !IsIconized() && IsInFront();
    if (!CanComeBackWhenHidden()) {
        // Hidden, the window could not be reached again: it is minimized the
        // ordinary way, where the window manager keeps it in its list.
        Iconize(true);
        return;
    }
    wxRect onScreen;
    if (platform::GetTopLevelFrameRect(this, onScreen))
        sizeWhenHidden = onScreen.GetSize();
    // Hidden, not minimized as well: GTK would bring a window it was told to
    // minimize while hidden back minimized when it is next shown.
    Show(false);
    // The program the user was in before gets the keyboard back (and so
    // does a paste that follows).
    if (wasInFront && windowBeforeShow != 0 && platform::IsWindowViewable(windowBeforeShow))
        platform::ActivateWindow(windowBeforeShow, userActionTime);
}

wxPoint MainFrame::GetMousePopupPosition()
{
    const wxPoint pointer = wxGetMousePosition();
    // Placed with the frame it will have on screen.
    const wxSize size = !IsShown() && sizeWhenHidden != wxSize() ? sizeWhenHidden : GetSize();
    return PopupPositionAtPointer(pointer, size, GetMonitorWorkArea(pointer));
}

void MainFrame::OnIconize(wxIconizeEvent& event)
{
    if (event.IsIconized())
        DropTabTooltip();
    // Minimized by the user: out of the taskbar, into the tray.
    if (event.IsIconized() && controlsCreated && !modalDialogs.AnyOpen() && IsShown() &&
        CanComeBackWhenHidden())
        MinimizeToTray();
    event.Skip();
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto()) {
        event.Veto();
        if (minimizeOnClose)
            MinimizeToTray();
        else
            Quit(false);
        return;
    }
    if (!modalDialogs.AnyOpen()) {
        Show(false);
        Iconize(true);
    }
    DestroyOutsideNestedLoops();
}

void MainFrame::OnAlwaysOnTop(wxCommandEvent&)
{
    SetWindowStyleFlag(GetWindowStyleFlag() ^ wxSTAY_ON_TOP);
}

void MainFrame::OnUpdateAlwaysOnTop(wxUpdateUIEvent& event)
{
    event.Check(HasFlag(wxSTAY_ON_TOP));
}

void MainFrame::OnMinimizeToTray(wxCommandEvent&)
{
    MinimizeToTray();
}
