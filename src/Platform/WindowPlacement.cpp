#include "Platform/WindowPlacement.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>

namespace platform {

void MoveTopLevelWindow(wxTopLevelWindow* window, const wxPoint& position)
{
    if (!window)
        return;
    GtkWidget* widget = window->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    // wx skips a Move to the position it already records, even when the
    // window is really elsewhere; ask GTK directly.
    gtk_window_move(GTK_WINDOW(widget), position.x, position.y);
}

bool GetTopLevelFrameRect(wxTopLevelWindow* window, wxRect& frame)
{
    if (!window)
        return false;
    GtkWidget* widget = window->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget) || !gtk_widget_get_mapped(widget))
        return false;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || !gdk_window_is_viewable(gdkWindow))
        return false;
    // A round trip to the display: the client area's geometry now, widened by
    // the window manager's frame extents.
    GdkRectangle rect;
    gdk_window_get_frame_extents(gdkWindow, &rect);
    // A window manager that has just taken the window in has its frame at
    // 1x1 yet: a frame smaller than the window inside it is none.
    if (rect.width < gdk_window_get_width(gdkWindow) ||
        rect.height < gdk_window_get_height(gdkWindow))
        return false;
    frame = wxRect(rect.x, rect.y, rect.width, rect.height);
    return true;
}

void StackIndependently(wxTopLevelWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    gtk_window_set_transient_for(GTK_WINDOW(widget), nullptr);
    gtk_window_set_type_hint(GTK_WINDOW(widget), GDK_WINDOW_TYPE_HINT_NORMAL);
}

} // namespace platform
