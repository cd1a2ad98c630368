#pragma once

// Synthesized input: key and mouse-button events injected into the display's
// input stream (XTest), as if the user had typed or clicked, and the state of
// the keyboard's modifier keys. Keys are named by Windows virtual-key codes
// and reach the X server through the same keysym table as the hot keys. A key
// that the current keyboard map lacks is reported (once per key) and not
// sent: a wrong key in its place could do anything in the program in front.
// UI thread only.

#include <chrono>

namespace platform {

// Sends one key event; false when it was not sent (no display, no XTest, or
// no key for the code on this keyboard).
bool SendKeyEvent(int virtualKey, bool down);

// Sends one event of mouse button `button` (1 left, 2 middle, 3 right, 8 and
// 9 the side buttons) at the pointer's place; false when it was not sent.
bool SendButtonEvent(int button, bool down);

// The modifier keys held now, as a set of the hot keys' HOTKEY_MOD_* bits
// (Alt, Ctrl, Shift, Win), read from the keyboard's state (XQueryKeymap).
int HeldModifiers();

// Whether any key of the keyboard is held now.
bool AnyKeyHeld();

// Waits until none of the `modifiers` (HOTKEY_MOD_* bits) is held, nor the
// key of `virtualKey` when it is not 0, polling every 10 ms and sleeping
// between polls, for at most `timeout`. True when they were released in
// time (at once when none is held).
bool WaitForModifiersReleased(int modifiers, std::chrono::milliseconds timeout, int virtualKey = 0);

} // namespace platform
