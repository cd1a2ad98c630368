// The main window: called up with the mouse, by holding a button still or by
// resting the pointer in a corner of the screen.
#include "App/MainWindow/MainFrame.h"

#include "Core/SynthesizedInput.h"
#include "Platform/MouseHook.h"

#include <wx/utils.h>

#include <cstdlib>

namespace {

// How close to a corner the pointer must be, in pixels on both axes.
constexpr int cornerReach = 5;

// The mouse mode's buttons: the message that starts the hold, the one that
// stops it, the extra button they must name (0 any), and how the hold's
// button is released.
struct HoldButton
{
    long mode;
    int down;
    int up;
    int xButton;
    int releaseFlag;
};

constexpr HoldButton holdButtons[] = {
    {1, platform::MOUSE_MIDDLE_DOWN, platform::MOUSE_MIDDLE_UP, 0, MOUSEEVENTF_MIDDLEUP},
    {2, platform::MOUSE_RIGHT_DOWN, platform::MOUSE_RIGHT_UP, 0, MOUSEEVENTF_RIGHTUP},
    {3, platform::MOUSE_LEFT_DOWN, platform::MOUSE_LEFT_UP, 0, MOUSEEVENTF_LEFTUP},
    {4, platform::MOUSE_X_DOWN, platform::MOUSE_X_UP, 1, MOUSEEVENTF_XUP},
    {5, platform::MOUSE_X_DOWN, platform::MOUSE_X_UP, 2, MOUSEEVENTF_XUP},
};

const HoldButton* FindHoldButton(long mode)
{
    for (const HoldButton& button : holdButtons) {
        if (button.mode == mode)
            return &button;
    }
    return nullptr;
}

} // namespace

void MainFrame::InstallMouseHook()
{
    mouseHook.reset();
    mouseHoldTimer.Stop();
    hotCornerTimer.Stop();
    // Without the hook no release would end it.
    suppressNextContextMenu = false;
    const bool anyCorner = mouseCorner1 || mouseCorner2 || mouseCorner3 || mouseCorner4;
    if (mouseMode == 0 && !anyCorner)
        return;
    // Moves are watched only for the corners: each costs a look at the
    // pointer.
    mouseHook = platform::MouseHook::Install(
        [this](const platform::MouseHookEvent& record) { OnLowLevelMouse(record); }, anyCorner);
}

void MainFrame::OnLowLevelMouse(const platform::MouseHookEvent& record)
{
    if (record.message == platform::MOUSE_MOVE) {
        if (!(mouseCorner1 || mouseCorner2 || mouseCorner3 || mouseCorner4))
            return;
        int width = 0;
        int height = 0;
        if (!platform::GetDesktopSize(width, height))
            return;
        const bool left = std::abs(record.x) < cornerReach;
        const bool right = std::abs(record.x - width) < cornerReach;
        const bool top = std::abs(record.y) < cornerReach;
        const bool bottom = std::abs(record.y - height) < cornerReach;
        const bool inCorner = (mouseCorner1 && left && top) || (mouseCorner2 && right && top) ||
                              (mouseCorner3 && left && bottom) || (mouseCorner4 && right && bottom);
        // Every move inside the corner starts the wait again; leaving it
        // ends the wait.
        if (inCorner)
            hotCornerTimer.StartOnce(static_cast<int>(mouseCornerDelay));
        else
            hotCornerTimer.Stop();
        return;
    }

    const HoldButton* button = FindHoldButton(mouseMode);
    if (!button || (button->xButton != 0 && record.xButton != button->xButton))
        return;
    if (record.message == button->down) {
        mouseDownPosition = wxGetMousePosition();
        mouseHoldTimer.StartOnce(static_cast<int>(mouseDelay));
    } else if (record.message == button->up) {
        mouseHoldTimer.Stop();
        // A right click asks for its menu at the press on this toolkit:
        // once the held button is up, the hold can ask for none any more,
        // and the user's next right click must open its menu.
        suppressNextContextMenu = false;
    }
}

bool MainFrame::ConsumeContextMenuSuppression()
{
    const bool suppress = suppressNextContextMenu;
    suppressNextContextMenu = false;
    return suppress;
}

void MainFrame::OnMouseHoldTimer(wxTimerEvent&)
{
    // A move of exactly the allowed distance is still a hold.
    const wxPoint pointer = wxGetMousePosition();
    if (std::abs(pointer.x - mouseDownPosition.x) > mouseMoveDelta ||
        std::abs(pointer.y - mouseDownPosition.y) > mouseMoveDelta)
        return;
    if (IsShown() && !IsIconized() && IsInFront())
        return;
    if (IsHotKeyDisabledForForegroundApp())
        return;
    const HoldButton* button = FindHoldButton(mouseMode);
    if (!button)
        return;
    if (mouseSendKeyUp) {
        // The program under the pointer gets its button back before the
        // window comes up.
        SendMouseInput(button->releaseFlag, static_cast<unsigned char>(button->xButton));
        wxMilliSleep(32);
    }
    if (mouseMode == 2)
        suppressNextContextMenu = true;
    ShowWindow(true);
}

void MainFrame::OnHotCornerTimer(wxTimerEvent&)
{
    // Unlike the hold, also while the window is in front.
    if (IsHotKeyDisabledForForegroundApp())
        return;
    ShowWindow(true);
}
