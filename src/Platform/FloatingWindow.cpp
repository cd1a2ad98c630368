#include "Platform/FloatingWindow.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>

namespace platform {

void DetachFromWindowManager(wxTopLevelWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    GtkWindow* gtkWindow = GTK_WINDOW(widget);
    // Hints for window managers that see the window anyway (never on X).
    gtk_window_set_accept_focus(gtkWindow, FALSE);
    gtk_window_set_focus_on_map(gtkWindow, FALSE);
    gtk_window_set_skip_taskbar_hint(gtkWindow, TRUE);
    gtk_window_set_skip_pager_hint(gtkWindow, TRUE);
    gtk_widget_realize(widget);
    if (GdkWindow* gdkWindow = gtk_widget_get_window(widget))
        gdk_window_set_override_redirect(gdkWindow, TRUE);
}

} // namespace platform
