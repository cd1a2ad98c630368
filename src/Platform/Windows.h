#pragma once

// Questions about the desktop's windows and the programs behind them: the
// active window, titles, the process of a window's client (also for hidden
// windows such as clipboard owners, which carry no _NET_WM_PID) and the
// program's name. UI thread only; every answer is empty or 0 when it cannot
// be told (no display, the window vanished, no window manager).

#include "Platform/XConnection.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

namespace platform {

// The window the window manager reports as active (_NET_ACTIVE_WINDOW).
XWindowId GetActiveWindow();

// The window that has the keyboard focus (0 when none or the pointer's).
XWindowId GetFocusWindow();

// Asks the window manager to activate `window` (raise it and give it the
// keyboard focus) as a pager does, on behalf of the user action at server
// time `time` (0 when there is none): the request a focus-stealing guard
// lets through. Without a window manager the focus is set directly. False
// when nothing could be asked.
bool ActivateWindow(XWindowId window, unsigned long time);

// Whether the window is on screen (mapped, with its parents).
bool IsWindowViewable(XWindowId window);

// Whether the window manager has taken the window on (it is shown or
// minimized, not withdrawn); without a window manager, whether it is on
// screen.
bool IsWindowManaged(XWindowId window);

// The screen rectangle of the window with its window manager's frame (of its
// outermost window below the root); empty when it cannot be told.
wxRect GetWindowRect(XWindowId window);

// A panel or dock of the desktop (_NET_WM_WINDOW_TYPE_DOCK), what stands in
// for the taskbar here; 0 when there is none.
XWindowId FindTaskbarWindow();

// Whether the id names an existing window.
bool IsWindow(XWindowId window);

// The outermost window below the root that holds `window`.
XWindowId GetTopLevelWindow(XWindowId window);

// The window's title (_NET_WM_NAME, else WM_NAME).
wxString GetWindowTitle(XWindowId window);

// The process of the client that made the window: the one that opened its
// connection, from the X-Resource extension (_NET_WM_PID when the server lacks
// it). When that process has ended while a child it forked serves on the
// connection (xclip and xsel do so), the live process that holds the
// connection. 0 when no live process can be told.
long GetWindowPid(XWindowId window);

// The file name of a process's executable (/proc/PID/exe).
wxString GetProcessProgramName(long pid);

// The top-level windows the window manager lists (_NET_CLIENT_LIST) that were
// made by the same client as `window`, topmost first.
std::vector<XWindowId> GetClientTopLevelWindows(XWindowId window);

// The program behind `window` (its executable's name without ".exe") and the
// title of its top-level window, read as into buffers of 260 characters. For
// a hidden window (most clipboard owners) the title is that of the program's
// active or topmost listed window; when the program cannot be told, both are
// those of the active window, unless that is ours. Both empty for no window.
void GetWindowProgramAndTitle(XWindowId window, wxString& program, wxString& title);

} // namespace platform
