#include "Platform/Activation.h"

#include "Platform/Input.h"
#include "Platform/Windows.h"

#include <wx/log.h>
#include <wx/toplevel.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdint>

namespace platform {
namespace {

// How often the activation looks at the window while it waits.
constexpr int tickMs = 10;
// A request that changed nothing is made again after this long: a window
// manager that was still taking the window on may have let it pass.
constexpr auto repeatAfter = std::chrono::milliseconds(100);

} // namespace

XWindowId GetNativeWindow(const wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return 0;
    return gdk_x11_window_get_xid(gdkWindow);
}

WindowActivation::WindowActivation()
{
    timer.Bind(wxEVT_TIMER, &WindowActivation::OnTick, this);
    XConnection* connection = XConnection::Get();
    if (!connection)
        return;
    // The root's property changes tell when the window manager changed the
    // active window, by the server's clock. Added to what this connection
    // already hears from the root.
    Display* display = connection->Display();
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, connection->Root(), &attributes))
        return;
    XSelectInput(display, connection->Root(), attributes.your_event_mask | PropertyChangeMask);
    propertyWatch = connection->AddHandler(
        PropertyNotify, [this](const XEvent& event) { NoteActiveWindowChange(event); });
    trap.Sync();
}

void WindowActivation::NoteActiveWindowChange(const XEvent& event)
{
    XConnection* connection = XConnection::Existing();
    if (connection && event.xproperty.window == connection->Root() &&
        event.xproperty.atom == connection->Atom("_NET_ACTIVE_WINDOW"))
        activeChangedAt = event.xproperty.time;
}

bool WindowActivation::CameToFrontAfter(wxTopLevelWindow* window, unsigned long time)
{
    XConnection* connection = XConnection::Get();
    const XWindowId ours = GetNativeWindow(window);
    if (!connection || time == 0 || ours == 0 || GetActiveWindow() != ours)
        return false;
    // The property was read in a round trip: the notice of its last change
    // came in before the answer. Only those notices are taken from the queue;
    // the other events keep their order for their handlers.
    Display* display = connection->Display();
    const Atom active = connection->Atom("_NET_ACTIVE_WINDOW");
    const auto isActiveChange = [](Display*, XEvent* event, XPointer atom) -> Bool {
        return event->type == PropertyNotify &&
               event->xproperty.atom == *reinterpret_cast<const Atom*>(atom) &&
               event->xproperty.window == DefaultRootWindow(event->xproperty.display);
    };
    XEvent event;
    while (XCheckIfEvent(display, &event, isActiveChange,
                         reinterpret_cast<XPointer>(const_cast<Atom*>(&active))))
        NoteActiveWindowChange(event);
    // Server times are 32-bit milliseconds that wrap around.
    return activeChangedAt != 0 &&
           static_cast<std::int32_t>(static_cast<std::uint32_t>(activeChangedAt) -
                                     static_cast<std::uint32_t>(time)) > 0;
}

WindowActivation::~WindowActivation()
{
    Cancel();
}

void WindowActivation::Start(wxTopLevelWindow* window, unsigned long time,
                             std::chrono::milliseconds limit)
{
    Cancel();
    target = window;
    // The toolkit hears that the window became active before this looks
    // again; the user may have gone on to another window meanwhile, and the
    // window manager's word would not tell any more that ours was active.
    target->Bind(wxEVT_ACTIVATE, &WindowActivation::OnActivated, this);
    // The window may go before it came to the front (a wizard the user
    // closed at once): the activation ends with it.
    target->Bind(wxEVT_DESTROY, &WindowActivation::OnDestroyed, this);
    Begin(time, limit);
}

void WindowActivation::Start(XWindowId window, unsigned long time, std::chrono::milliseconds limit)
{
    Cancel();
    if (window == 0)
        return;
    targetWindow = window;
    Begin(time, limit);
}

void WindowActivation::Begin(unsigned long time, std::chrono::milliseconds limit)
{
    userTime = time;
    requested = false;
    activeBefore = GetActiveWindow();
    deadline = std::chrono::steady_clock::now() + limit;
    // What the toolkit asked of the server (a raise, a focus request) must
    // have been carried out before we look or ask: ours go on a connection of
    // their own and could overtake it at the window manager.
    gdk_display_sync(gdk_display_get_default());
    timer.Start(tickMs);
    wxTimerEvent first(timer);
    OnTick(first);
}

void WindowActivation::Cancel()
{
    timer.Stop();
    if (target) {
        target->Unbind(wxEVT_ACTIVATE, &WindowActivation::OnActivated, this);
        target->Unbind(wxEVT_DESTROY, &WindowActivation::OnDestroyed, this);
    }
    target = nullptr;
    targetWindow = 0;
}

void WindowActivation::OnDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Also told of the window's children as they go.
    if (event.GetEventObject() == target)
        Cancel();
}

void WindowActivation::OnActivated(wxActivateEvent& event)
{
    event.Skip();
    if (event.GetActive() && target && (requested || activeBefore != GetNativeWindow(target)))
        Finish(true);
}

bool WindowActivation::IsRunning() const
{
    return timer.IsRunning();
}

void WindowActivation::Finish(bool confirmed)
{
    Cancel();
    if (!confirmed)
        wxLogDebug("The window manager did not activate our window in time.");
    if (onDone)
        onDone(confirmed);
}

void WindowActivation::OnTick(wxTimerEvent&)
{
    if (!target && targetWindow == 0)
        return;
    const XWindowId window = target ? GetNativeWindow(target) : targetWindow;
    // A window that was active when we started may be on its way out (a
    // minimize request of ours not yet handled by the window manager): it
    // counts as activated only once we have asked for it.
    if (window != 0 && GetActiveWindow() == window && (requested || activeBefore != window)) {
        Finish(true);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
        Finish(false);
        return;
    }
    // Asked once the window manager has the window (shown, or minimized: it
    // may come back minimized): it ignores requests for windows it has not
    // taken on yet. And once the keys are up: while the hot key is held, its
    // grab holds the keyboard, and a window manager may hand the focus back
    // to the window that had it when the grab ends. Asked again only while
    // nothing else became active meanwhile: once the user has gone to another
    // window, a request would rob it.
    if (window == 0 || !IsWindowManaged(window) || AnyKeyHeld())
        return;
    const bool again =
        requested && now - lastRequest >= repeatAfter &&
        (GetActiveWindow() == activeBefore || (activeBefore == window && GetActiveWindow() == 0));
    if (!requested || again) {
        ActivateWindow(window, userTime);
        requested = true;
        lastRequest = now;
    }
}

} // namespace platform
