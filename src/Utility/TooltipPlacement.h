#pragma once

// Where the main window's tooltips go: the text tooltip kept inside the work
// area of its monitor, and the picture preview placed beside the main window
// (right of it, else left of it, else scaled to the wider side). Pure
// functions of the sizes and the work area, plus the work-area lookup and
// the place of the caret.

#include <wx/gdicmn.h>

class wxWindow;

// Keeps a text tooltip of size `bubble`, wanted with its top-left corner at
// `at`, 10 pixels inside the right and bottom edges of `workArea`. When it
// does not fit to the right it ends 10 pixels before the edge, or, with an
// `xLimit` (0: none), it ends at xLimit when that leaves it a positive x;
// with a limit that leaves no such room it ends 10 pixels before the edge
// too, but begins no further left than the work area. Otherwise the left
// and top edges are not checked. A bubble of no size stays at `at`.
wxPoint PlaceTextTooltip(const wxPoint& at, const wxSize& bubble, int xLimit,
                         const wxRect& workArea);

struct ImageTooltipPlacement
{
    bool show = false;   // false: the picture is not shown at all
    wxPoint position;    // top-left corner of the preview
    wxSize size;         // the picture's size, scaled or not
    bool beside = false; // placed beside the main window (an xLimit was given)
};

// Places a picture preview wanted at `at`. With an `xLimit` (0: none) the
// picture goes right of `at` when it fits, else left of xLimit when it fits
// there, else it is scaled to the wider of the two spaces. Pictures larger
// than 8000 pixels either way, and empty ones, are not shown; a picture is
// never scaled to a width or height below 1, and with no space on either
// side it stays as it is.
ImageTooltipPlacement PlaceImageTooltip(const wxSize& picture, const wxPoint& at, int xLimit,
                                        const wxRect& workArea);

// The work area (the monitor less docks and panels) of the monitor nearest
// to `point`, and that monitor's whole rectangle.
wxRect GetMonitorWorkArea(const wxPoint& point);
wxRect GetMonitorRect(const wxPoint& point);

// The work area of the monitor that the dialog holding `inside` opens on:
// the one at the middle of the dialog's parent (the dialog itself when it
// has none), before the dialog has a place of its own.
wxRect GetDialogWorkArea(const wxWindow& inside);

// Where the program in front has its text caret, for tooltips and menus
// placed near it. X has no general caret: the point is 20 pixels inside the
// top-left corner of the focused (else the active) window, else the centre
// of the primary screen. With centreOnMonitor it is the point from which a
// 400 x 200 box is centred on the monitor nearest to that.
wxPoint GetCaretScreenPosition(bool centreOnMonitor);
