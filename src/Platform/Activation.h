#pragma once

// Bringing a top-level window of ours to the front with the keyboard focus,
// when the user asked for it from anywhere on the desktop (a global hot key):
// the window manager is asked as a pager asks (a focus-stealing guard lets
// that through), and the request is confirmed. The toolkit may map a window
// only after it is shown (it waits for the window manager's frame sizes), so
// the request goes out once the window is on screen: this runs from timers
// on the UI thread, within a bounded time, and never blocks.

#include "Platform/XConnection.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>

class wxWindow;
class wxTopLevelWindow;

namespace platform {

// The X window of a top-level window of ours (0 before it is realized).
XWindowId GetNativeWindow(const wxWindow* window);

class WindowActivation
{
public:
    WindowActivation();
    ~WindowActivation();
    WindowActivation(const WindowActivation&) = delete;
    WindowActivation& operator=(const WindowActivation&) = delete;

    // Activates `window` (shown already, or about to be) for the user action
    // at server time `time` (0 when none is known); gives up after `limit`.
    // A new start replaces one still running.
    void Start(wxTopLevelWindow* window, unsigned long time,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // The same for a window of ours known by its X window alone (one that
    // the toolkit shows without a wx window around it, as its message
    // boxes): shown already. One that goes away is no longer asked for, and
    // the activation ends at the limit.
    void Start(XWindowId window, unsigned long time,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Stops a running activation (the window is hidden again). A window
    // destroyed meanwhile stops it too.
    void Cancel();
    bool IsRunning() const;

    // Whether `window` is the active window and became it after the server
    // time `time` (a user action's; false for 0). A hot key that was pressed
    // while the window was still on its way to the screen is handled only
    // after the window manager has put it in front: the press asked to see
    // the window, not to hide it again.
    bool CameToFrontAfter(wxTopLevelWindow* window, unsigned long time);

    // Called once per start: whether the window manager made the window
    // active within the limit.
    std::function<void(bool confirmed)> onDone;

private:
    void Begin(unsigned long time, std::chrono::milliseconds limit);
    void OnTick(wxTimerEvent& event);
    void OnActivated(wxActivateEvent& event);
    void OnDestroyed(wxWindowDestroyEvent& event);
    void Finish(bool confirmed);

    // The server time at which the window manager last named an active
    // window (0 while none was seen).
    void NoteActiveWindowChange(const _XEvent& event);
    XConnection::Registration propertyWatch;
    unsigned long activeChangedAt = 0;

    wxTimer timer;
    wxTopLevelWindow* target = nullptr;
    // The window activated when it is known by its X window alone.
    XWindowId targetWindow = 0;
    unsigned long userTime = 0;
    bool requested = false;
    // The window that was active when the activation started.
    XWindowId activeBefore = 0;
    std::chrono::steady_clock::time_point deadline;
    std::chrono::steady_clock::time_point lastRequest;
};

} // namespace platform
