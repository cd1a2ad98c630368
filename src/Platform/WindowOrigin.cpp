#include "Platform/WindowOrigin.h"

#include "Platform/XConnection.h"
#include "Platform/XInternal.h"

#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace platform {

wxPoint GetWindowOriginOnScreen(const wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    XConnection* connection = XConnection::Get();
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow) || !connection)
        return wxDefaultPosition;
    Display* display = connection->Display();
    int x = 0;
    int y = 0;
    Window child = None;
    XErrorTrap trap(display);
    const Bool same = XTranslateCoordinates(display, gdk_x11_window_get_xid(gdkWindow),
                                            connection->Root(), 0, 0, &x, &y, &child);
    if (trap.Sync() != 0 || !same)
        return wxDefaultPosition;
    return wxPoint(x, y);
}

} // namespace platform
