#include "Platform/WindowManagerPings.h"

#include "Platform/XInternal.h"

#include <gdk/gdkx.h>

namespace platform {
namespace {

Display* ToolkitDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return nullptr;
    return gdk_x11_display_get_xdisplay(display);
}

struct PingAtoms
{
    Atom protocols;
    Atom ping;
    Window root;
};

Bool IsPing(Display*, XEvent* event, XPointer arg)
{
    const auto* atoms = reinterpret_cast<const PingAtoms*>(arg);
    return event->type == ClientMessage && event->xclient.message_type == atoms->protocols &&
                   event->xclient.format == 32 &&
                   static_cast<Atom>(event->xclient.data.l[0]) == atoms->ping &&
                   event->xclient.window != atoms->root
               ? True
               : False;
}

} // namespace

int ToolkitConnectionFd()
{
    Display* display = ToolkitDisplay();
    return display ? ConnectionNumber(display) : -1;
}

void AnswerWindowManagerPings()
{
    Display* display = ToolkitDisplay();
    if (display == nullptr)
        return;
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    PingAtoms atoms{gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "WM_PROTOCOLS"),
                    gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_WM_PING"),
                    DefaultRootWindow(display)};
    // Takes in what the server has sent without blocking; the toolkit's
    // source sees the queued events at its next turn.
    XEventsQueued(display, QueuedAfterReading);
    XEvent event;
    bool answered = false;
    while (XCheckIfEvent(display, &event, &IsPing, reinterpret_cast<XPointer>(&atoms))) {
        // The answer is the ping itself, sent back to the root window.
        XClientMessageEvent reply = event.xclient;
        reply.window = atoms.root;
        XSendEvent(display, atoms.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   reinterpret_cast<XEvent*>(&reply));
        answered = true;
    }
    if (answered)
        XFlush(display);
}

} // namespace platform
