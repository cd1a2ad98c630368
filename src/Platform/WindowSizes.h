#pragma once

// New top-level windows come up at their own size, not a placeholder.
//
// The first top-level window of a kind is shown only once the window manager
// has told the size of its frame. Meanwhile wx realizes it with a placeholder
// allocation of 2x1 pixels (which keeps the toolkit from laying the window
// out before wx has), and the X window is made at that size. Until the window
// manager's answer to the show comes, the toolkit lays the window's contents
// out at the X window's size: a menu bar, a toolbar, a text field or a
// scrolled list far below its own minimum, which it reports on stderr
// ("Negative content width", "extra_space >= 0", "size >= 0" in
// GtkScrollbar), and a size event of 2x1 that lays the window's controls out
// at it.
//
// A window that scrolls has a smallest size of its own too: the toolkit lays
// its scroll bars out at their minimal length (a few times a row of text
// with a small font) whatever size the window is given.

#include <wx/gdicmn.h>

class wxWindow;

namespace platform {

// From now on a top-level window realized with that placeholder is made at
// the size the toolkit is about to ask the window manager for instead; no
// other window is touched. Once, at the start of the program, before any
// window is shown.
void CreateTopLevelWindowsAtTheirSize();

// The smallest size the toolkit itself needs for `window`'s contents, not
// counting the size the program asked the window to have (that request is
// left as it was). (0, 0) for a window not made yet.
wxSize ToolkitMinimumSize(const wxWindow& window);

// The smallest size at which `window` (a list, a tree, a multi-line text)
// holds its scroll bars at their own minimal length, both at once where both
// may show: laid out smaller, a bar is squeezed below its minimum, which the
// toolkit reports on stderr ("size >= 0" in GtkScrollbar). (0, 0) for a window
// that does not scroll. The window's own minimum is not changed.
wxSize ScrollingMinimumSize(const wxWindow& window);

} // namespace platform
