#pragma once

// What the tabs and the tray icon need of the main window they are shown in:
// the window itself as the parent of their dialogs and toolbars, its menu bar
// and title, the tooltips beside it, showing and hiding it, and its count of
// running modal dialogs; and what the paste road needs of it. `MainFrame`
// implements it and hands it to each of them, and to its PasteService, when
// it makes them; it outlives them.

#include <wx/gdicmn.h>
#include <wx/string.h>

class ModalCount;
class wxBitmap;
class wxMenuBar;
class wxWindow;

class WindowPresenter
{
public:
    // The main window: the parent of the tabs' dialogs, message boxes and
    // toolbars.
    virtual wxWindow& Window() = 0;
    // Whether the main window is the active one.
    virtual bool IsWindowActive() = 0;
    // Where the main window stands on the screen, its frame included.
    virtual wxRect WindowScreenRect() = 0;
    // Puts the menu bar of the tab in front on the window.
    virtual void InstallMenuBar(wxMenuBar* menuBar) = 0;
    // The window's title: the program's name, and `detail` in brackets after
    // it unless it is empty.
    virtual void ShowTitle(const wxString& detail) = 0;

    // Shows the text with its top-left corner at the screen point (x, y);
    // where it does not fit to the right it ends at xLimit instead (0: at
    // the work area's edge). Hidden after `ms` milliseconds (0: when
    // something hides it).
    virtual void ShowTextTooltip(const wxString& text, int x, int y, int xLimit, int ms) = 0;
    // The same for a picture.
    virtual void ShowImageTooltip(wxBitmap bitmap, int x, int y, int xLimit, int ms) = 0;
    // Hides the text tooltip and closes the picture preview.
    virtual void HideTooltip() = 0;
    // The tooltip shown now stays until something hides it.
    virtual void KeepTooltip() = 0;
    // Shows the tooltip of the current tab's focused item once the window is
    // active: after the current event when it is active now, else as soon as
    // the window manager has made it active, however long that takes. A
    // request is dropped when the window is hidden first, and replaced by a
    // newer one.
    virtual void ShowTabTooltipOnceActive() = 0;

    // Brings the window up, at the mouse pointer or where it was.
    virtual void ShowWindow(bool atMouse) = 0;
    // Hides the window when it is in front, else brings it up.
    virtual void ToggleMainWindow() = 0;
    // Hides the window to the tray and gives the focus back to the window
    // that was in front before it.
    virtual void MinimizeToTray() = 0;
    // Before a paste keystroke: makes sure that the program the keystroke is
    // meant for is in front (bounded waits); `windowHidden`: the window has
    // just been hidden.
    virtual void BringPasteTargetToFront(bool windowHidden) = 0;
    // Whether the first-run wizard is open: its practice field handles a
    // pasted keystroke only while our events are handled.
    virtual bool PracticeOpen() = 0;
    // The way out of the program: asks first unless forced.
    virtual void Quit(bool force) = 0;

    // The program's modal dialogs that run now: each is shown inside a
    // ModalScope of this count.
    virtual ModalCount& ModalDialogs() = 0;
    // For a tree about to show its context menu: true, once, when the menu
    // is one that a right-button hold asked for in passing, and is not shown.
    virtual bool ConsumeContextMenuSuppression() = 0;

protected:
    virtual ~WindowPresenter() = default;
};
