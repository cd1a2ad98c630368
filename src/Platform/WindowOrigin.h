#pragma once

// Where a window really stands on the screen, asked of the X server. The
// toolkit's own idea lags behind the server while the window manager frames
// or moves a window, and the move events it reports meanwhile flip between
// the frame's corner and the window's.

#include <wx/gdicmn.h>

class wxWindow;

namespace platform {

// The screen position of the top-left corner of the window's own area (for
// a top-level window: inside the window manager's frame); wxDefaultPosition
// when the window is not on screen or there is no display.
wxPoint GetWindowOriginOnScreen(const wxWindow* window);

} // namespace platform
