#pragma once

// A window manager that guards the keyboard against windows coming up
// unasked gives a new window it only while the window's parent has it: a
// dialog of ours opened while another program has the keyboard (the quit
// question from the tray icon's menu over a main window left behind that
// program, a dialog a notification's click opened) came up without it, and
// the user's next keys went to that other program. The program's modal
// windows that the user asked for are asked for the way the main window is
// when the user calls it. A box that nobody asked for (a capture given up, a
// paste whose target has the keyboard back, a damaged history) must not take
// the keyboard from the program the user types in: the next keys, Return
// among them, would answer it.

namespace platform {

// From the first call on, every modal window of the program that comes on
// screen (its dialogs, the toolkit's message boxes and file choosers) while
// a window of the program has the keyboard, or while a UserRequestScope
// lives, is brought to the front with the keyboard, within a bounded time and
// only while nothing else was activated meanwhile (WindowActivation); one
// that goes off the screen is no longer asked for. Any other one comes up
// with the window manager told that no user action asked for it: shown, it
// gets the keyboard only once the user clicks it. UI thread; later calls do
// nothing.
void ActivateModalWindows();

// While one lives, the modal windows that come up were asked for by the user
// whichever program has the keyboard: the start of the program, a command of
// a menu of ours shown over another program (the tray icon's), a click on
// one of our notifications. Nested scopes count. UI thread.
class UserRequestScope
{
public:
    UserRequestScope();
    ~UserRequestScope();
    UserRequestScope(const UserRequestScope&) = delete;
    UserRequestScope& operator=(const UserRequestScope&) = delete;
};

} // namespace platform
