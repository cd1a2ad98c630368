#pragma once

// Top-level windows that float over the desktop the way tooltips and menus
// do: the window manager leaves them alone, so they are never focused, never
// decorated, never listed in a taskbar, and stand exactly where the program
// puts them.

class wxTopLevelWindow;

namespace platform {

// Makes `window` such a floating window. Call before it is first shown.
void DetachFromWindowManager(wxTopLevelWindow* window);

} // namespace platform
