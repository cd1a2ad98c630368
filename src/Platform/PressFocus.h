#pragma once

// GTK's row of tabs takes the keyboard focus whenever one of its tabs is
// pressed, also the tab in front already, when no page change follows to move
// the focus on into the page: what the user types next goes nowhere. The
// toolkit tells the program of such a press on part of a tab only (its lower
// edge lies over the page's window), but of the focus always.

#include <functional>

class wxWindow;

namespace platform {

// Calls `handOn` whenever a press of a mouse button gives `window` the
// keyboard focus: once the toolkit has handled that press, before any event
// that came after it (the keys the user typed next among them). The focus
// that reaches the window another way (the keyboard, the program) stays
// there. UI thread only; `handOn` is kept as long as the window lives.
void HandOnFocusAfterPress(wxWindow& window, std::function<void()> handOn);

} // namespace platform
