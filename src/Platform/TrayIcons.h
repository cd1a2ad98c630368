#pragma once

// What the toolkit's tray icon does not tell about our icons in the desktop's
// system tray (the freedesktop.org XEmbed tray): where they are embedded, and
// when the pointer reaches one (the toolkit reports no pointer moves over the
// icon on this platform). UI thread only.

#include "Platform/XConnection.h"

#include <functional>
#include <vector>

namespace platform {

// The system tray of the screen (the owner of its _NET_SYSTEM_TRAY_S
// selection); 0 when the desktop has none.
XWindowId FindSystemTray();

// The windows of our tray icons that a tray holds now (each embedded in a
// window of the tray's); empty while none is.
std::vector<XWindowId> GetEmbeddedTrayIcons();

// Calls its handler whenever the pointer enters or moves over one of our tray
// icons, for as long as it lives.
class TrayIconPointerWatch
{
public:
    explicit TrayIconPointerWatch(std::function<void()> onPointer);
    ~TrayIconPointerWatch();
    TrayIconPointerWatch(const TrayIconPointerWatch&) = delete;
    TrayIconPointerWatch& operator=(const TrayIconPointerWatch&) = delete;

    struct Hooks; // the signal hooks, defined in the .cpp file

private:
    std::function<void()> onPointer;
    friend struct Hooks;
};

} // namespace platform
