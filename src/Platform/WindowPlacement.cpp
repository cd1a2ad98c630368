#include "Platform/WindowPlacement.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <cstdint>

namespace platform {

namespace {

// The handler id, kept on the window, of the move still to be asked once
// the window is on screen.
constexpr const char* moveOnMapKey = "kestrilog-move-on-map";

void CancelMoveOnMap(GtkWidget* widget)
{
    const auto id = static_cast<gulong>(
        reinterpret_cast<uintptr_t>(g_object_get_data(G_OBJECT(widget), moveOnMapKey)));
    if (id != 0)
        g_signal_handler_disconnect(widget, id);
    g_object_set_data(G_OBJECT(widget), moveOnMapKey, nullptr);
}

gboolean MoveOnMap(GtkWidget* widget, GdkEvent*, gpointer data)
{
    const wxPoint position = *static_cast<wxPoint*>(data);
    CancelMoveOnMap(widget);
    gtk_window_move(GTK_WINDOW(widget), position.x, position.y);
    return FALSE;
}

void ForgetPosition(gpointer data, GClosure*)
{
    delete static_cast<wxPoint*>(data);
}

} // namespace

void MoveTopLevelWindow(wxTopLevelWindow* window, const wxPoint& position)
{
    if (!window)
        return;
    GtkWidget* widget = window->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    CancelMoveOnMap(widget);
    // wx skips a Move to the position it already records, even when the
    // window is really elsewhere; ask GTK directly.
    gtk_window_move(GTK_WINDOW(widget), position.x, position.y);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (gdkWindow && gdk_window_is_viewable(gdkWindow))
        return;
    // Not on screen, GTK keeps the position for the next map, and loses it
    // when the display reported a change of the window meanwhile (as when
    // the window manager let go of it at the last hide): the window would
    // come up where it was. The window itself is put there, for the window
    // manager to take its place from when it maps it.
    if (gdkWindow && !gtk_widget_get_mapped(widget))
        gdk_window_move(gdkWindow, position.x, position.y);
    // GTK may still map the window at its size from before the window
    // manager's frame was known, which the window manager pushes back onto
    // the screen: the position is asked once more when it is there.
    const gulong id = g_signal_connect_data(widget, "map-event", G_CALLBACK(MoveOnMap),
                                            new wxPoint(position), ForgetPosition, G_CONNECT_AFTER);
    g_object_set_data(G_OBJECT(widget), moveOnMapKey, reinterpret_cast<gpointer>(uintptr_t{id}));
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
