#pragma once

// The desktop toolkit takes a control's tooltip away once the key pressed
// over it has been handled; a key that opens a dialog (F4 with the pointer
// resting on the search field) is handled only when the dialog has closed,
// so the tooltip stood over the dialog, over its buttons. Taken away, it
// came back as the pointer moved over the control beside the dialog: the
// toolkit shows the tooltips of controls that a modal dialog blocks.

namespace platform {

// From the first call on, a dialog of the program that comes on screen takes
// away the tooltip of the program's controls shown at that moment, and while
// a modal one is open no tooltip of a control outside it comes up. UI
// thread; later calls do nothing.
void HideTooltipsWhenDialogsOpen();

} // namespace platform
