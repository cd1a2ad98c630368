#include "Platform/FocusHandOver.h"

#include "Platform/XInternal.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <vector>

namespace platform {

// A main-loop source that never dispatches: its check runs in every turn of
// the loop before the toolkit's event source dispatches (it has a higher
// priority), and takes the stale messages out of the queue there.
struct FocusHandOverSource
{
    GSource base;
    GdkDisplay* gdkDisplay;
    Display* display;
    Atom protocols;
    Atom takeFocus;
};

namespace {

// More windows than these at once are left to the toolkit: ours are few.
constexpr size_t maxTargets = 16;
// A window tree deeper than this ends a walk up it.
constexpr size_t maxDepth = 32;

// The window and its ancestors below the root.
std::vector<Window> WindowAndAncestors(FocusHandOverSource& guard, Window window)
{
    std::vector<Window> chain;
    gdk_x11_display_error_trap_push(guard.gdkDisplay);
    while (window != None && chain.size() < maxDepth) {
        chain.push_back(window);
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(guard.display, window, &root, &parent, &children, &count) == 0)
            break;
        XReplyPtr<Window> owned(children);
        window = parent == root ? None : parent;
    }
    gdk_x11_display_error_trap_pop_ignored(guard.gdkDisplay);
    return chain;
}

bool Contains(const std::vector<Window>& windows, Window window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

struct Scan
{
    const FocusHandOverSource* guard;
    // The windows the queued messages are for, while looking; then the
    // windows whose messages are dropped.
    std::vector<Window> windows;
};

bool IsTakeFocus(const FocusHandOverSource& guard, const XEvent& event)
{
    return event.type == ClientMessage && event.xclient.message_type == guard.protocols &&
           event.xclient.format == 32 &&
           static_cast<Atom>(event.xclient.data.l[0]) == guard.takeFocus;
}

// Notes the window of every WM_TAKE_FOCUS message, taking none out of the
// queue.
Bool NoteTakeFocus(Display*, XEvent* event, XPointer arg)
{
    auto* scan = reinterpret_cast<Scan*>(arg);
    if (IsTakeFocus(*scan->guard, *event) && !Contains(scan->windows, event->xclient.window) &&
        scan->windows.size() < maxTargets)
        scan->windows.push_back(event->xclient.window);
    return False;
}

Bool IsStale(Display*, XEvent* event, XPointer arg)
{
    const auto* scan = reinterpret_cast<const Scan*>(arg);
    return IsTakeFocus(*scan->guard, *event) && Contains(scan->windows, event->xclient.window)
               ? True
               : False;
}

void DropStaleTakeFocus(FocusHandOverSource& guard)
{
    if (XEventsQueued(guard.display, QueuedAfterReading) == 0)
        return;
    Scan scan{&guard, {}};
    XEvent event;
    XCheckIfEvent(guard.display, &event, &NoteTakeFocus, reinterpret_cast<XPointer>(&scan));
    if (scan.windows.empty())
        return;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(guard.display, &focus, &revert);
    if (focus == None || focus == PointerRoot)
        return;
    // A window holds the focus when the focus is on it, inside it, or on the
    // frame around it.
    const std::vector<Window> holders = WindowAndAncestors(guard, focus);
    std::vector<Window> stale;
    for (Window window : scan.windows) {
        if (!Contains(holders, window) && !Contains(WindowAndAncestors(guard, window), focus))
            stale.push_back(window);
    }
    if (stale.empty())
        return;
    scan.windows = std::move(stale);
    while (XCheckIfEvent(guard.display, &event, &IsStale, reinterpret_cast<XPointer>(&scan))) {
    }
}

gboolean Prepare(GSource*, gint* timeout)
{
    *timeout = -1;
    return FALSE;
}

gboolean Check(GSource* source)
{
    DropStaleTakeFocus(*reinterpret_cast<FocusHandOverSource*>(source));
    return FALSE;
}

gboolean Dispatch(GSource*, GSourceFunc, gpointer)
{
    return G_SOURCE_CONTINUE;
}

GSourceFuncs sourceFuncs = {&Prepare, &Check, &Dispatch, nullptr, nullptr, nullptr};

} // namespace

FocusHandOverGuard::FocusHandOverGuard()
{
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (gdkDisplay == nullptr || !GDK_IS_X11_DISPLAY(gdkDisplay))
        return;
    source = reinterpret_cast<FocusHandOverSource*>(
        g_source_new(&sourceFuncs, sizeof(FocusHandOverSource)));
    source->gdkDisplay = gdkDisplay;
    source->display = gdk_x11_display_get_xdisplay(gdkDisplay);
    source->protocols = gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "WM_PROTOCOLS");
    source->takeFocus = gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "WM_TAKE_FOCUS");
    // Checked before the toolkit's event source, which has the default
    // priority, may dispatch in the same turn of the loop.
    g_source_set_priority(&source->base, GDK_PRIORITY_EVENTS - 1);
    g_source_attach(&source->base, nullptr);
}

FocusHandOverGuard::~FocusHandOverGuard()
{
    if (source == nullptr)
        return;
    g_source_destroy(&source->base);
    g_source_unref(&source->base);
}

} // namespace platform
