#include "Platform/HotKeys.h"

#include "Platform/VirtualKeys.h"
#include "Platform/XConnection.h"
#include "Platform/XInternal.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <wx/log.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace platform {

wxDEFINE_EVENT(EVT_HOTKEY_PRESSED, wxKeyEvent);

namespace {

// The keys that one registration holds: a key and a set of real modifiers.
struct KeyGrab
{
    KeyCode keycode = 0;
    unsigned int mask = 0;

    bool operator==(const KeyGrab&) const = default;
};

struct HotKeyEntry
{
    wxWindow* window;
    int id;
    int modifiers;
    int virtualKey;
    KeyGrab grab;
    bool grabbed;
    unsigned serial; // tells a press of this registration from a later one
};

class HotKeyRegistry
{
public:
    static HotKeyRegistry& Get()
    {
        static HotKeyRegistry registry;
        return registry;
    }

    bool Register(wxWindow* window, int id, int modifiers, int virtualKey);
    bool Unregister(wxWindow* window, int id);
    void UnregisterAll(wxWindow* window);
    void Suspend();
    void Resume();

private:
    bool Connect();
    void ReadModifierMasks();
    unsigned int ToMask(int modifiers) const;
    std::vector<unsigned int> LockVariants() const;
    bool GrabAll(const KeyGrab& grab);
    void UngrabAll(const KeyGrab& grab);
    void OnKeyPress(const XEvent& event);
    void Deliver(wxWindow* window, int id, unsigned serial, unsigned long time);
    HotKeyEntry* Find(wxWindow* window, int id);

    XConnection* connection = nullptr;
    XConnection::Registration keyPressHandler;
    unsigned int altMask = Mod1Mask;
    unsigned int winMask = Mod4Mask;
    unsigned int numLockMask = Mod2Mask;
    std::vector<HotKeyEntry> entries;
    int suspensions = 0;
    unsigned nextSerial = 1;
};

bool HotKeyRegistry::Connect()
{
    if (connection)
        return true;
    connection = XConnection::Get();
    if (!connection)
        return false;
    ReadModifierMasks();
    keyPressHandler =
        connection->AddHandler(KeyPress, [this](const XEvent& event) { OnKeyPress(event); });
    return true;
}

// Which of the eight modifier bits carry Alt, the Windows key and Num Lock
// depends on the keyboard map; the usual bits stay when a key is missing.
void HotKeyRegistry::ReadModifierMasks()
{
    Display* display = connection->Display();
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return;
    bool altFound = false;
    bool winFound = false;
    bool numLockFound = false;
    for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i];
            if (keycode == 0)
                continue;
            const KeySym keysym = XkbKeycodeToKeysym(display, keycode, 0, 0);
            const unsigned int bit = 1u << modifier;
            if (!numLockFound && keysym == XK_Num_Lock) {
                numLockMask = bit;
                numLockFound = true;
            } else if (!altFound && (keysym == XK_Alt_L || keysym == XK_Alt_R)) {
                altMask = bit;
                altFound = true;
            } else if (!winFound && (keysym == XK_Super_L || keysym == XK_Super_R)) {
                winMask = bit;
                winFound = true;
            }
        }
    }
    if (!numLockFound)
        numLockMask = 0;
    XFreeModifiermap(map);
}

unsigned int HotKeyRegistry::ToMask(int modifiers) const
{
    unsigned int mask = 0;
    if (modifiers & HOTKEY_MOD_ALT)
        mask |= altMask;
    if (modifiers & HOTKEY_MOD_CONTROL)
        mask |= ControlMask;
    if (modifiers & HOTKEY_MOD_SHIFT)
        mask |= ShiftMask;
    if (modifiers & HOTKEY_MOD_WIN)
        mask |= winMask;
    return mask;
}

// A grab matches the modifier state exactly, so Caps Lock or Num Lock being
// on would hide the hot key unless every combination of them is grabbed.
std::vector<unsigned int> HotKeyRegistry::LockVariants() const
{
    std::vector<unsigned int> variants = {0, LockMask};
    if (numLockMask != 0) {
        variants.push_back(numLockMask);
        variants.push_back(LockMask | numLockMask);
    }
    return variants;
}

bool HotKeyRegistry::GrabAll(const KeyGrab& grab)
{
    Display* display = connection->Display();
    const Window root = connection->Root();
    int error = 0;
    {
        XErrorTrap trap(display);
        for (unsigned int variant : LockVariants())
            XGrabKey(display, grab.keycode, grab.mask | variant, root, False, GrabModeAsync,
                     GrabModeAsync);
        // A refused grab (BadAccess: another client holds it) shows only here.
        error = trap.Sync();
    }
    if (error == 0)
        return true;
    // Nothing half-grabbed stays behind: ungrabbing releases only our own
    // grabs, never the other client's.
    UngrabAll(grab);
    return false;
}

void HotKeyRegistry::UngrabAll(const KeyGrab& grab)
{
    Display* display = connection->Display();
    XErrorTrap trap(display);
    for (unsigned int variant : LockVariants())
        XUngrabKey(display, grab.keycode, grab.mask | variant, connection->Root());
    trap.Sync();
}

HotKeyEntry* HotKeyRegistry::Find(wxWindow* window, int id)
{
    auto it = std::find_if(entries.begin(), entries.end(), [&](const HotKeyEntry& entry) {
        return entry.window == window && entry.id == id;
    });
    return it == entries.end() ? nullptr : &*it;
}

bool HotKeyRegistry::Register(wxWindow* window, int id, int modifiers, int virtualKey)
{
    if (!window || !Connect())
        return false;
    const KeySym keysym = KeysymFromVirtualKey(virtualKey);
    if (keysym == 0)
        return false;
    const KeyCode keycode = XKeysymToKeycode(connection->Display(), keysym);
    if (keycode == 0)
        return false;
    const KeyGrab grab{keycode, ToMask(modifiers)};

    HotKeyEntry* existing = Find(window, id);
    for (const HotKeyEntry& entry : entries) {
        if (&entry != existing && entry.grab == grab)
            return false; // one press cannot be two hot keys of ours
    }
    if (existing && existing->grab == grab) {
        existing->modifiers = modifiers;
        existing->virtualKey = virtualKey;
        return true;
    }
    // Even while suspended the grab is tried once, so that a combination that
    // another program holds fails now rather than when the grabs come back.
    if (!GrabAll(grab))
        return false;
    const bool grabbed = suspensions == 0;
    if (!grabbed)
        UngrabAll(grab);
    if (existing) {
        if (existing->grabbed)
            UngrabAll(existing->grab);
        existing->modifiers = modifiers;
        existing->virtualKey = virtualKey;
        existing->grab = grab;
        existing->grabbed = grabbed;
    } else {
        entries.push_back({window, id, modifiers, virtualKey, grab, grabbed, nextSerial++});
    }
    return true;
}

bool HotKeyRegistry::Unregister(wxWindow* window, int id)
{
    HotKeyEntry* entry = Find(window, id);
    if (!entry)
        return false;
    if (entry->grabbed && XConnection::Existing())
        UngrabAll(entry->grab);
    entries.erase(entries.begin() + (entry - entries.data()));
    return true;
}

void HotKeyRegistry::UnregisterAll(wxWindow* window)
{
    std::vector<int> ids;
    for (const HotKeyEntry& entry : entries) {
        if (entry.window == window)
            ids.push_back(entry.id);
    }
    for (int id : ids)
        Unregister(window, id);
}

void HotKeyRegistry::Suspend()
{
    if (suspensions++ > 0 || !XConnection::Existing())
        return;
    for (HotKeyEntry& entry : entries) {
        if (entry.grabbed)
            UngrabAll(entry.grab);
        entry.grabbed = false;
    }
}

void HotKeyRegistry::Resume()
{
    if (suspensions == 0 || --suspensions > 0 || !XConnection::Existing())
        return;
    for (HotKeyEntry& entry : entries) {
        entry.grabbed = GrabAll(entry.grab);
        if (!entry.grabbed)
            wxLogDebug("Hot key %d was taken by another program while suspended", entry.id);
    }
}

void HotKeyRegistry::OnKeyPress(const XEvent& event)
{
    const unsigned int relevant = ShiftMask | ControlMask | altMask | winMask;
    const KeyGrab pressed{static_cast<KeyCode>(event.xkey.keycode), event.xkey.state & relevant};
    for (const HotKeyEntry& entry : entries) {
        if (entry.grabbed && entry.grab == pressed) {
            // Delivered from the toolkit's queue, not from inside the X
            // connection's dispatch, as WM_HOTKEY comes through the message
            // loop: a handler may yield or run a dialog.
            wxWindow* window = entry.window;
            const int id = entry.id;
            const unsigned serial = entry.serial;
            const unsigned long time = event.xkey.time;
            window->CallAfter(
                [this, window, id, serial, time] { Deliver(window, id, serial, time); });
            return;
        }
    }
}

void HotKeyRegistry::Deliver(wxWindow* window, int id, unsigned serial, unsigned long time)
{
    // A press that waited while its registration went (or was replaced by a
    // new registration of the same id after an unregistration) is dropped.
    const HotKeyEntry* entry = Find(window, id);
    if (!entry || entry->serial != serial)
        return;
    wxKeyEvent event(EVT_HOTKEY_PRESSED);
    event.SetId(id);
    event.SetEventObject(window);
    event.m_keyCode = entry->virtualKey;
    event.m_altDown = (entry->modifiers & HOTKEY_MOD_ALT) != 0;
    event.m_controlDown = (entry->modifiers & HOTKEY_MOD_CONTROL) != 0;
    event.m_shiftDown = (entry->modifiers & HOTKEY_MOD_SHIFT) != 0;
    event.m_metaDown = (entry->modifiers & HOTKEY_MOD_WIN) != 0;
    event.SetTimestamp(static_cast<long>(time));
    window->GetEventHandler()->SafelyProcessEvent(event);
}

} // namespace

bool RegisterHotKey(wxWindow* window, int id, int modifiers, int virtualKey)
{
    return HotKeyRegistry::Get().Register(window, id, modifiers, virtualKey);
}

bool UnregisterHotKey(wxWindow* window, int id)
{
    return HotKeyRegistry::Get().Unregister(window, id);
}

void UnregisterAllHotKeys(wxWindow* window)
{
    HotKeyRegistry::Get().UnregisterAll(window);
}

HotKeySuspension::HotKeySuspension()
{
    HotKeyRegistry::Get().Suspend();
}

HotKeySuspension::~HotKeySuspension()
{
    HotKeyRegistry::Get().Resume();
}

} // namespace platform
