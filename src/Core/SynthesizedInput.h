#pragma once

// Keystrokes and mouse-button events that the program types or clicks into
// the program in front: the paste keystroke, the copy keystroke of Smart
// Capture, separators between pasted clips, releasing a held mouse button.
// Callers compose combinations from single events (the paste keystroke is
// SendKeyDown of the modifier, SendKeyPress of the key, SendKeyUp of the
// modifier) and bring their target to the front first. None of them waits.

#include <wx/string.h>

#include <chrono>

// Windows virtual-key codes of the keys the program sends.
enum VirtualKeyCode
{
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_INSERT = 0x2D,
    VK_C = 0x43,
    VK_V = 0x56,
};

// Mouse event flags of SendMouseInput, with the values Windows gives them;
// several may be combined.
enum MouseEventFlag
{
    MOUSEEVENTF_LEFTDOWN = 0x0002,
    MOUSEEVENTF_LEFTUP = 0x0004,
    MOUSEEVENTF_RIGHTDOWN = 0x0008,
    MOUSEEVENTF_RIGHTUP = 0x0010,
    MOUSEEVENTF_MIDDLEDOWN = 0x0020,
    MOUSEEVENTF_MIDDLEUP = 0x0040,
    MOUSEEVENTF_XDOWN = 0x0080,
    MOUSEEVENTF_XUP = 0x0100,
};

// One key-down or key-up event of a virtual-key code (its low 16 bits).
void SendKeyDown(int virtualKey);
void SendKeyUp(int virtualKey);
// SendKeyDown and then SendKeyUp of the same key, with no pause between.
void SendKeyPress(int virtualKey);
// One mouse event at the pointer's place, for each button the flags name;
// `xButton` (1 or 2) names the side button of the X flags and is used only
// with them.
void SendMouseInput(int flags, unsigned char xButton);

// How long a keystroke waits at most for the user to let go of modifier keys
// (a hot key's own, still held): past it the keystroke is given up.
constexpr std::chrono::milliseconds modifierReleaseTimeout{5000};

// Waits until none of `modifiers` (the hot keys' HOTKEY_MOD_* bits) is held,
// nor the key of `virtualKey` when it is not 0 (a hot key's own key: while
// it is down the hot key holds the keyboard, and a keystroke sent then
// reaches no other program), for at most modifierReleaseTimeout (polling,
// asleep between polls). When they are still held then, logs that `action`
// was given up and returns false: a keystroke sent now would reach the
// program in front with the held modifier added to it.
bool WaitForModifierKeysReleased(int modifiers, const wxString& action, int virtualKey = 0);
