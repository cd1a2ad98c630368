#pragma once

// A desktop notification (through the session's notification server), where
// the program shows a balloon message: its click and its end without a click
// (timed out, or closed by the user) come back to the program on the UI
// thread. One object is one notification: showing it again while it is up
// replaces its text in place. UI thread only.

#include <wx/string.h>

#include <functional>

namespace platform {

class DesktopNotification
{
public:
    DesktopNotification();
    ~DesktopNotification();
    DesktopNotification(const DesktopNotification&) = delete;
    DesktopNotification& operator=(const DesktopNotification&) = delete;

    // Shows it; `timeoutMs` 0 leaves the time to the server. False when no
    // notification server took it (then neither handler is called for it).
    bool Show(const wxString& title, const wxString& text, int timeoutMs = 0);
    // Takes it off the screen; no handler is called for that.
    void Close();
    bool IsShown() const { return shown; }

    // The user clicked it.
    std::function<void()> onClick;
    // It went without a click: its time ran out or the user closed it.
    std::function<void()> onTimeout;

private:
    struct Callbacks;
    void* notification = nullptr; // NotifyNotification
    bool shown = false;
    bool clicked = false;
    bool closing = false;
};

} // namespace platform
