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

} // namespace platform
