#include "Platform/HotKeyCtrl.h"

#include "Platform/HotKeys.h"
#include "Platform/VirtualKeys.h"

#include <gdk/gdk.h>

#include <wx/intl.h>

namespace platform {
namespace {

// The keysym of a physical key at its first level in the first layout, so
// that Shift+1 is the key 1 and a Cyrillic layout still gives Latin letters,
// as virtual-key codes are. Num Lock decides what the numeric pad gives.
unsigned long FirstLevelKeysym(unsigned int hardwareKeycode)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(display);
    const auto state =
        static_cast<GdkModifierType>(gdk_keymap_get_num_lock_state(keymap) ? GDK_MOD2_MASK : 0);
    guint keyval = 0;
    if (!gdk_keymap_translate_keyboard_state(keymap, hardwareKeycode, state, 0, &keyval, nullptr,
                                             nullptr, nullptr))
        return 0;
    return keyval;
}

bool IsModifierKey(int keyCode)
{
    switch (keyCode) {
    case WXK_SHIFT:
    case WXK_CONTROL:
    case WXK_ALT:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
    case WXK_WINDOWS_MENU:
        return true;
    default:
        return false;
    }
}

int ModifierFlags(const wxKeyEvent& event)
{
    int flags = 0;
    if (event.ShiftDown())
        flags |= HotKeyCtrl::HOTKEYF_SHIFT;
    if (event.RawControlDown())
        flags |= HotKeyCtrl::HOTKEYF_CONTROL;
    if (event.AltDown())
        flags |= HotKeyCtrl::HOTKEYF_ALT;
    return flags;
}

wxString ModifierText(int flags)
{
    wxString text;
    if (flags & HotKeyCtrl::HOTKEYF_CONTROL)
        text += "Ctrl + ";
    if (flags & HotKeyCtrl::HOTKEYF_SHIFT)
        text += "Shift + ";
    if (flags & HotKeyCtrl::HOTKEYF_ALT)
        text += "Alt + ";
    return text;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(HotKeyCtrl, wxTextCtrl);

wxBEGIN_EVENT_TABLE(HotKeyCtrl, wxTextCtrl)
    EVT_KEY_DOWN(HotKeyCtrl::OnKeyDown)
    EVT_KEY_UP(HotKeyCtrl::OnKeyUp)
    EVT_CHAR(HotKeyCtrl::OnChar)
    EVT_SET_FOCUS(HotKeyCtrl::OnSetFocus)
    EVT_KILL_FOCUS(HotKeyCtrl::OnKillFocus)
wxEND_EVENT_TABLE()

HotKeyCtrl::HotKeyCtrl() = default;

HotKeyCtrl::~HotKeyCtrl() = default;

bool HotKeyCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style, const wxString& name)
{
    // Read-only: the text only shows the combination; keys never edit it.
    if (!wxTextCtrl::Create(parent, id, wxString(), pos, size, style | wxTE_READONLY,
                            wxDefaultValidator, name))
        return false;
    ShowCombination();
    return true;
}

void HotKeyCtrl::GetCombination(int& key, int& modifierFlags) const
{
    key = virtualKey;
    modifierFlags = virtualKey ? flags : 0;
}

void HotKeyCtrl::SetCombination(int key, int modifierFlags)
{
    virtualKey = key;
    flags = modifierFlags & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_EXT);
    ShowCombination();
}

wxString HotKeyCtrl::CombinationText(int key, int modifierFlags)
{
    if (key == 0)
        return _("None");
    wxString name = VirtualKeyName(key);
    if (name.empty())
        name = wxString::Format("0x%02X", key);
    return ModifierText(modifierFlags) + name;
}

void HotKeyCtrl::ShowCombination()
{
    ChangeValue(CombinationText(virtualKey, flags));
}

void HotKeyCtrl::ShowHeldModifiers(const wxKeyEvent& event)
{
    const int held = ModifierFlags(event);
    if (held)
        ChangeValue(ModifierText(held));
    else
        ShowCombination();
}

void HotKeyCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int keyCode = event.GetKeyCode();
    const int held = ModifierFlags(event);
    // Dialog keys keep their meaning when pressed alone.
    if ((keyCode == WXK_TAB && !(held & (HOTKEYF_CONTROL | HOTKEYF_ALT))) ||
        ((keyCode == WXK_RETURN || keyCode == WXK_ESCAPE) && held == 0)) {
        event.Skip();
        return;
    }
    if (IsModifierKey(keyCode)) {
        // As the Windows control does: a combination in the making replaces
        // the old one, which is gone when the modifiers are let go alone.
        virtualKey = 0;
        flags = 0;
        ShowHeldModifiers(event);
        return;
    }
    if (keyCode == WXK_BACK && held == 0) {
        SetCombination(0, 0);
        return;
    }
    bool extended = false;
    const int key = VirtualKeyFromKeysym(FirstLevelKeysym(event.GetRawKeyFlags()), &extended);
    if (key == 0)
        return; // a key that no hot key can use
    SetCombination(key, held | (extended ? HOTKEYF_EXT : 0));
}

void HotKeyCtrl::OnKeyUp(wxKeyEvent& event)
{
    if (virtualKey == 0)
        ShowHeldModifiers(event);
}

void HotKeyCtrl::OnChar(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_TAB || event.GetKeyCode() == WXK_RETURN ||
        event.GetKeyCode() == WXK_ESCAPE)
        event.Skip();
}

void HotKeyCtrl::OnSetFocus(wxFocusEvent& event)
{
    StartSuspension();
    event.Skip();
}

// The focus also leaves (and comes back) when the user turns to another
// program and back, so the grabs work there meanwhile.
void HotKeyCtrl::OnKillFocus(wxFocusEvent& event)
{
    EndSuspension();
    event.Skip();
}

void HotKeyCtrl::StartSuspension()
{
    if (!suspension)
        suspension = std::make_unique<HotKeySuspension>();
}

void HotKeyCtrl::EndSuspension()
{
    suspension.reset();
}

} // namespace platform
