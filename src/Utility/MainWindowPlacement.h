#pragma once

// Where the main window goes when it is brought up: at the mouse pointer for
// the mouse triggers, or centred on the monitor of the caret; and where a
// window whose place was remembered comes up again. Pure functions of the
// positions, sizes and monitor rectangles.

#include <wx/gdicmn.h>

// The top-left corner of a window of `size` opened at `pointer`: centred on
// it across, with the pointer two thirds of the way down; then moved 5 pixels
// inside the work area where it would leave it, checking the left, right,
// top and bottom edges in that order. A window larger than the work area
// begins at its left or top edge, so that its title bar stays in reach.
wxPoint PopupPositionAtPointer(const wxPoint& pointer, const wxSize& size, const wxRect& workArea);

// The point from which the window is centred on a monitor: 200 pixels left
// and 100 pixels up of the monitor's centre.
wxPoint PointCentredOnMonitor(const wxRect& monitor);

// A window's outer rectangle brought wholly inside `workArea`, so that all of
// it can be reached: no larger than the work area, then moved in across the
// edges it would cross. Unchanged when the work area is empty (not known).
wxRect KeepInWorkArea(const wxRect& window, const wxRect& workArea);
