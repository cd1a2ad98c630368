#pragma once

// A window manager that guards the keyboard against windows coming up
// unasked gives a new window it only while the window's parent has it: a
// dialog of ours opened while another program has the keyboard (the quit
// question from the tray icon's menu over a main window left behind that
// program, a dialog a notification's click opened) came up without it, and
// the user's next keys went to that other program. The program's modal
// windows are asked for the way the main window is when the user calls it.

namespace platform {

// From the first call on, every modal window of the program that comes on
// screen (its dialogs, the toolkit's message boxes and file choosers) is
// brought to the front with the keyboard, within a bounded time and only
// while nothing else was activated meanwhile (WindowActivation); one that
// goes off the screen is no longer asked for. UI thread; later calls do
// nothing.
void ActivateModalWindows();

} // namespace platform
