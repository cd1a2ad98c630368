#pragma once

// Event loops that run inside the dispatch of another one: those of modal
// dialogs (the toolkit's and native message boxes alike), popup menus and
// yields. A window destroyed from such a loop is gone under the code that
// started it, which carries on once the inner loop returns.

namespace platform {

// Whether the caller runs inside a loop nested in the dispatch of another.
bool IsInsideNestedDispatch();

// Answers every native modal dialog of the program (message boxes, file
// choosers) with Cancel, so that the code that runs it gets control back.
void CancelNativeModalDialogs();

// Closes every popup menu of the program as a click beside it would, so
// that the code that shows it gets control back with no item chosen.
void CancelPopupMenus();

} // namespace platform
