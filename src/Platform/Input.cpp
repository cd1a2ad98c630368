#include "Platform/Input.h"

#include "Platform/HotKeys.h"
#include "Platform/VirtualKeys.h"
#include "Platform/XConnection.h"
#include "Platform/XInternal.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <wx/log.h>

#include <set>
#include <thread>

namespace platform {
namespace {

constexpr auto pollInterval = std::chrono::milliseconds(10);

// The shared connection when it can synthesize input; null otherwise.
XConnection* InputConnection()
{
    static bool checked = false;
    static bool available = false;
    XConnection* connection = XConnection::Get();
    if (!connection)
        return nullptr;
    if (!checked) {
        checked = true;
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        available = XTestQueryExtension(connection->Display(), &eventBase, &errorBase, &major,
                                        &minor) != False;
        if (!available)
            wxLogWarning("This display cannot take synthesized keystrokes (no XTest extension): "
                         "Kestrilog cannot paste or copy for you here.");
    }
    return available ? connection : nullptr;
}

// The key that types `keysym` without any modifier in one of the keyboard's
// groups, or 0. A keysym reachable only with Shift or AltGr would come out
// as another symbol when its key is sent alone.
KeyCode KeyOfKeysym(Display* display, KeySym keysym)
{
    if (keysym == NoSymbol)
        return 0;
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    if (keycode == 0)
        return 0;
    for (unsigned int group = 0; group < XkbNumKbdGroups; ++group) {
        if (XkbKeycodeToKeysym(display, keycode, group, 0) == keysym)
            return keycode;
    }
    return 0;
}

void ReportMissingKey(int virtualKey)
{
    static std::set<int> reported;
    if (!reported.insert(virtualKey).second)
        return;
    const wxString name = VirtualKeyName(virtualKey);
    wxLogWarning("The key %s (code %d) is not on this keyboard: the keystroke that needs it is "
                 "not sent.",
                 name.empty() ? wxString("?") : name, virtualKey);
}

// The hot-key modifier bit of a key's first symbol, 0 for other keys.
int ModifierOfKeysym(KeySym keysym)
{
    switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
        return HOTKEY_MOD_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return HOTKEY_MOD_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return HOTKEY_MOD_ALT;
    case XK_Super_L:
    case XK_Super_R:
        return HOTKEY_MOD_WIN;
    default:
        return 0;
    }
}

} // namespace

bool SendKeyEvent(int virtualKey, bool down)
{
    XConnection* connection = InputConnection();
    if (!connection)
        return false;
    Display* display = connection->Display();
    const KeyCode keycode = KeyOfKeysym(display, KeysymFromVirtualKey(virtualKey & 0xFFFF));
    if (keycode == 0) {
        ReportMissingKey(virtualKey & 0xFFFF);
        return false;
    }
    XTestFakeKeyEvent(display, keycode, down ? True : False, CurrentTime);
    XFlush(display);
    return true;
}

bool SendButtonEvent(int button, bool down)
{
    XConnection* connection = InputConnection();
    if (!connection || button < 1 || button > 9)
        return false;
    XTestFakeButtonEvent(connection->Display(), static_cast<unsigned int>(button),
                         down ? True : False, CurrentTime);
    XFlush(connection->Display());
    return true;
}

int HeldModifiers()
{
    XConnection* connection = XConnection::Get();
    if (!connection)
        return 0;
    Display* display = connection->Display();
    char keys[32] = {};
    XQueryKeymap(display, keys);
    int held = 0;
    for (int keycode = 8; keycode < 256; ++keycode) {
        if (keys[keycode / 8] & (1 << (keycode % 8)))
            held |=
                ModifierOfKeysym(XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0));
    }
    return held;
}

bool AnyKeyHeld()
{
    XConnection* connection = XConnection::Get();
    if (!connection)
        return false;
    char keys[32] = {};
    XQueryKeymap(connection->Display(), keys);
    for (char byte : keys) {
        if (byte != 0)
            return true;
    }
    return false;
}

bool WaitForModifiersReleased(int modifiers, std::chrono::milliseconds timeout, int virtualKey)
{
    XConnection* connection = XConnection::Get();
    const KeyCode keycode =
        connection && virtualKey != 0
            ? XKeysymToKeycode(connection->Display(), KeysymFromVirtualKey(virtualKey & 0xFFFF))
            : 0;
    const auto keyHeld = [connection, keycode] {
        if (keycode == 0)
            return false;
        char keys[32] = {};
        XQueryKeymap(connection->Display(), keys);
        return (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if ((HeldModifiers() & modifiers) == 0 && !keyHeld())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pollInterval);
    }
}

} // namespace platform
