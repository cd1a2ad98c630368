#pragma once

// Placing top-level windows where the program asks. wxGTK defers a window's
// first show until it knows the window manager's frame sizes and loses the
// position given at creation on the way, so the manager places the window
// where it likes; a move asked of GTK once the window is on screen is
// honoured.

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace platform {

// Moves a shown top-level window's outer frame to `position` (screen
// coordinates), also when wx believes it is already there.
void MoveTopLevelWindow(wxTopLevelWindow* window, const wxPoint& position);

} // namespace platform
