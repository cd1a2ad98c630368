#include "Platform/VirtualKeys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace platform {
namespace {

struct KeyEntry
{
    int virtualKey;
    unsigned long keysym;
    bool extended;
    const char* name;
};

// Keys with a fixed keysym. Letters, digits, F-keys and the numeric pad's
// digits follow a pattern and are computed below.
constexpr KeyEntry namedKeys[] = {
    {0x08, XK_BackSpace, false, "Backspace"},
    {0x09, XK_Tab, false, "Tab"},
    {0x0C, XK_Clear, false, "Clear"},
    {0x0D, XK_Return, false, "Enter"},
    // The modifiers: synthesized keystrokes press them like other keys.
    {0x10, XK_Shift_L, false, "Shift"},
    {0x11, XK_Control_L, false, "Ctrl"},
    {0x12, XK_Alt_L, false, "Alt"},
    {0x13, XK_Pause, false, "Pause"},
    {0x14, XK_Caps_Lock, false, "Caps Lock"},
    {0x1B, XK_Escape, false, "Esc"},
    {0x20, XK_space, false, "Space"},
    {0x21, XK_Prior, true, "Page Up"},
    {0x22, XK_Next, true, "Page Down"},
    {0x23, XK_End, true, "End"},
    {0x24, XK_Home, true, "Home"},
    {0x25, XK_Left, true, "Left"},
    {0x26, XK_Up, true, "Up"},
    {0x27, XK_Right, true, "Right"},
    {0x28, XK_Down, true, "Down"},
    {0x2C, XK_Print, true, "Print Screen"},
    {0x2D, XK_Insert, true, "Ins"},
    {0x2E, XK_Delete, true, "Del"},
    {0x5B, XK_Super_L, true, "Left Windows"},
    {0x5C, XK_Super_R, true, "Right Windows"},
    {0x5D, XK_Menu, true, "Application"},
    {0x6A, XK_KP_Multiply, false, "Num *"},
    {0x6B, XK_KP_Add, false, "Num +"},
    {0x6C, XK_KP_Separator, false, "Num ,"},
    {0x6D, XK_KP_Subtract, false, "Num -"},
    {0x6E, XK_KP_Decimal, false, "Num ."},
    {0x6F, XK_KP_Divide, true, "Num /"},
    {0x90, XK_Num_Lock, true, "Num Lock"},
    {0x91, XK_Scroll_Lock, false, "Scroll Lock"},
    {0xA6, XF86XK_Back, true, "Browser Back"},
    {0xA7, XF86XK_Forward, true, "Browser Forward"},
    {0xA8, XF86XK_Refresh, true, "Browser Refresh"},
    {0xA9, XF86XK_Stop, true, "Browser Stop"},
    {0xAA, XF86XK_Search, true, "Browser Search"},
    {0xAB, XF86XK_Favorites, true, "Browser Favorites"},
    {0xAC, XF86XK_HomePage, true, "Browser Home"},
    {0xAD, XF86XK_AudioMute, true, "Mute"},
    {0xAE, XF86XK_AudioLowerVolume, true, "Volume Down"},
    {0xAF, XF86XK_AudioRaiseVolume, true, "Volume Up"},
    {0xB0, XF86XK_AudioNext, true, "Next Track"},
    {0xB1, XF86XK_AudioPrev, true, "Previous Track"},
    {0xB2, XF86XK_AudioStop, true, "Stop"},
    {0xB3, XF86XK_AudioPlay, true, "Play/Pause"},
    {0xB4, XF86XK_Mail, true, "Mail"},
    {0xB5, XF86XK_AudioMedia, true, "Media"},
    {0xB6, XF86XK_MyComputer, true, "Application 1"},
    {0xB7, XF86XK_Calculator, true, "Application 2"},
    {0xBA, XK_semicolon, false, ";"},
    {0xBB, XK_equal, false, "="},
    {0xBC, XK_comma, false, ","},
    {0xBD, XK_minus, false, "-"},
    {0xBE, XK_period, false, "."},
    {0xBF, XK_slash, false, "/"},
    {0xC0, XK_grave, false, "`"},
    {0xDB, XK_bracketleft, false, "["},
    {0xDC, XK_backslash, false, "\\"},
    {0xDD, XK_bracketright, false, "]"},
    {0xDE, XK_apostrophe, false, "'"},
    {0xE2, XK_less, false, "<"},
};

// Keysyms that other keys produce for the same virtual key: the numeric pad
// without Num Lock, the pad's Enter, Shift+Tab, Alt+Print.
struct KeysymAlias
{
    unsigned long keysym;
    int virtualKey;
    bool extended;
};

constexpr KeysymAlias aliases[] = {
    {XK_KP_Insert, 0x2D, false},    {XK_KP_Delete, 0x2E, false}, {XK_KP_Home, 0x24, false},
    {XK_KP_End, 0x23, false},       {XK_KP_Prior, 0x21, false},  {XK_KP_Next, 0x22, false},
    {XK_KP_Left, 0x25, false},      {XK_KP_Up, 0x26, false},     {XK_KP_Right, 0x27, false},
    {XK_KP_Down, 0x28, false},      {XK_KP_Begin, 0x0C, false},  {XK_KP_Enter, 0x0D, true},
    {XK_ISO_Left_Tab, 0x09, false}, {XK_Sys_Req, 0x2C, true},    {XK_Shift_R, 0x10, false},
    {XK_Control_R, 0x11, true},     {XK_Alt_R, 0x12, true},
};

const KeyEntry* FindNamed(int virtualKey)
{
    for (const KeyEntry& entry : namedKeys) {
        if (entry.virtualKey == virtualKey)
            return &entry;
    }
    return nullptr;
}

} // namespace

unsigned long KeysymFromVirtualKey(int virtualKey)
{
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + static_cast<unsigned long>(virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_a + static_cast<unsigned long>(virtualKey - 'A');
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return XK_KP_0 + static_cast<unsigned long>(virtualKey - 0x60);
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return XK_F1 + static_cast<unsigned long>(virtualKey - 0x70);
    const KeyEntry* entry = FindNamed(virtualKey);
    return entry ? entry->keysym : 0;
}

int VirtualKeyFromKeysym(unsigned long keysym, bool* extended)
{
    int virtualKey = 0;
    bool isExtended = false;
    if (keysym >= XK_0 && keysym <= XK_9) {
        virtualKey = '0' + static_cast<int>(keysym - XK_0);
    } else if (keysym >= XK_a && keysym <= XK_z) {
        virtualKey = 'A' + static_cast<int>(keysym - XK_a);
    } else if (keysym >= XK_A && keysym <= XK_Z) {
        virtualKey = 'A' + static_cast<int>(keysym - XK_A);
    } else if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
        virtualKey = 0x60 + static_cast<int>(keysym - XK_KP_0);
    } else if (keysym >= XK_F1 && keysym <= XK_F24) {
        virtualKey = 0x70 + static_cast<int>(keysym - XK_F1);
    } else {
        for (const KeyEntry& entry : namedKeys) {
            if (entry.keysym == keysym) {
                virtualKey = entry.virtualKey;
                isExtended = entry.extended;
                break;
            }
        }
        for (const KeysymAlias& alias : aliases) {
            if (virtualKey == 0 && alias.keysym == keysym) {
                virtualKey = alias.virtualKey;
                isExtended = alias.extended;
            }
        }
    }
    if (extended)
        *extended = isExtended;
    return virtualKey;
}

bool IsExtendedVirtualKey(int virtualKey)
{
    const KeyEntry* entry = FindNamed(virtualKey);
    return entry && entry->extended;
}

wxString VirtualKeyName(int virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return wxString(static_cast<wchar_t>(virtualKey));
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return wxString::Format("Num %d", virtualKey - 0x60);
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return wxString::Format("F%d", virtualKey - 0x70 + 1);
    const KeyEntry* entry = FindNamed(virtualKey);
    return entry ? wxString::FromUTF8(entry->name) : wxString();
}

} // namespace platform
