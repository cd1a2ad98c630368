#include "Core/SynthesizedInput.h"

#include "Platform/Input.h"

#include <wx/intl.h>
#include <wx/log.h>

void SendKeyDown(int virtualKey)
{
    platform::SendKeyEvent(virtualKey & 0xFFFF, true);
}

void SendKeyUp(int virtualKey)
{
    platform::SendKeyEvent(virtualKey & 0xFFFF, false);
}

void SendKeyPress(int virtualKey)
{
    SendKeyDown(virtualKey);
    SendKeyUp(virtualKey);
}

void SendMouseInput(int flags, unsigned char xButton)
{
    // The X server numbers the side buttons 8 and 9.
    const int sideButton = xButton == 1 ? 8 : xButton == 2 ? 9 : 0;
    const struct
    {
        int flag;
        int button;
        bool down;
    } events[] = {
        {MOUSEEVENTF_LEFTDOWN, 1, true},       {MOUSEEVENTF_LEFTUP, 1, false},
        {MOUSEEVENTF_RIGHTDOWN, 3, true},      {MOUSEEVENTF_RIGHTUP, 3, false},
        {MOUSEEVENTF_MIDDLEDOWN, 2, true},     {MOUSEEVENTF_MIDDLEUP, 2, false},
        {MOUSEEVENTF_XDOWN, sideButton, true}, {MOUSEEVENTF_XUP, sideButton, false},
    };
    for (const auto& event : events) {
        // A side-button flag without a side button names no button at all.
        if ((flags & event.flag) && event.button != 0)
            platform::SendButtonEvent(event.button, event.down);
    }
}

bool WaitForModifierKeysReleased(int modifiers, const wxString& action, int virtualKey)
{
    if (platform::WaitForModifiersReleased(modifiers, modifierReleaseTimeout, virtualKey))
        return true;
    wxLogInfo(_("The keys Ctrl, Alt, Shift or Win were still held after %d seconds: %s was "
                "given up."),
              static_cast<int>(modifierReleaseTimeout.count() / 1000), action);
    return false;
}
