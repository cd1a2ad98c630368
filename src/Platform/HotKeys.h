#pragma once

// Global hot keys: a key combination that reaches a window of ours whichever
// program has the keyboard. Each registration grabs the key on the root
// window of the display (for every state of Caps Lock and Num Lock) through
// the shared UI-thread X connection; a press is delivered later, on the UI
// thread, as an EVT_HOTKEY_PRESSED event whose id is the hot-key id. UI
// thread only.

#include <wx/event.h>

class wxWindow;

namespace platform {

// Modifiers of a registration, with the values Windows gives them.
enum HotKeyModifier
{
    HOTKEY_MOD_ALT = 1,
    HOTKEY_MOD_CONTROL = 2,
    HOTKEY_MOD_SHIFT = 4,
    HOTKEY_MOD_WIN = 8,
};

// The event of a pressed hot key: id = hot-key id, key code = the virtual-key
// code, the modifier flags as registered, the time stamp the X server's time
// of the press (what a window manager wants with a request made for it). Sent
// to the registered window's event handler chain.
wxDECLARE_EVENT(EVT_HOTKEY_PRESSED, wxKeyEvent);

// Makes (`modifiers`, `virtualKey`) the hot key `id` of `window`. Fails, and
// changes nothing, when the key has no keysym on this keyboard, when another
// of our registrations already holds the same keys, or when another X client
// holds the grab (then no variant of it stays grabbed). A window that already
// has the id keeps its old combination until the new one is in place, so a
// failure leaves the old hot key working.
bool RegisterHotKey(wxWindow* window, int id, int modifiers, int virtualKey);

// Releases the hot key `id` of `window`; false when it had none.
bool UnregisterHotKey(wxWindow* window, int id);

// Releases every hot key of `window`, and drops the presses of them that are
// still waiting for delivery. Call it before the window goes.
void UnregisterAllHotKeys(wxWindow* window);

// While at least one suspension lives, our grabs are released, so that keys
// reach the focused window as ordinary keystrokes (a hot-key field in which
// the user types a combination that is registered now). The registrations
// stay and are grabbed again when the last suspension ends.
class HotKeySuspension
{
public:
    HotKeySuspension();
    ~HotKeySuspension();
    HotKeySuspension(const HotKeySuspension&) = delete;
    HotKeySuspension& operator=(const HotKeySuspension&) = delete;
};

} // namespace platform

// Static event-table entry for a hot key of the window. (The toolkit's own
// hot keys exist on Windows only; its name is free here.)
#if wxUSE_HOTKEY
#error "the toolkit defines EVT_HOTKEY itself"
#endif
#define EVT_HOTKEY(id, func)                                                                       \
    wx__DECLARE_EVT1(platform::EVT_HOTKEY_PRESSED, id, wxKeyEventHandler(func))
