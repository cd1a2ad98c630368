#pragma once

// Placing top-level windows where the program asks, and how they stack.
// wxGTK defers a window's first show until it knows the window manager's
// frame sizes and loses the position given at creation on the way, so the
// manager places the window where it likes; a move asked of GTK once the
// window is on screen is honoured.

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace platform {

// Moves a top-level window's outer frame to `position` (screen
// coordinates), also when wx believes it is already there: at once when it
// is on screen, else where it comes up when it is next shown.
void MoveTopLevelWindow(wxTopLevelWindow* window, const wxPoint& position);

// The outer frame (decorations included) of a top-level window that is on
// screen, as the display has it now: wx learns of a move or resize only once
// the toolkit has processed the display's notice and laid the window out
// again, which a signal handled in between overtakes. False, and `frame`
// untouched, while the window is not on screen.
bool GetTopLevelFrameRect(wxTopLevelWindow* window, wxRect& frame);

// Lets the window manager stack a top-level window as a window of its own,
// which the program's other windows may come in front of: a modeless wizard
// whose work the main window shows. A window manager keeps a dialog above
// the window it belongs to, and some (Openbox) keep a dialog that belongs to
// none above every window of its program. Before the window is first shown.
void StackIndependently(wxTopLevelWindow* window);

} // namespace platform
