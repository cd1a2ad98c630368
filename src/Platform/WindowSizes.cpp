#include "Platform/WindowSizes.h"

#include <gtk/gtk.h>

namespace platform {

namespace {

// Realizing a window makes its X window at the window's allocation. wx's
// placeholder is the unallocated (-1, -1, 1, 1) widened to 2, which keeps the
// realization from allocating the window's contents; wx puts the unallocated
// one back right after.
void RealizeAtTheWindowsSize(GtkWidget* widget)
{
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (allocation.x == -1 && allocation.y == -1 && allocation.width == 2 &&
        allocation.height == 1) {
        // The size it is about to be given: the one asked for or its default.
        int width = 0;
        int height = 0;
        gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
        if (width > 1 && height > 1) {
            // Still not the unallocated one: the realization allocates nothing.
            allocation.width = width;
            allocation.height = height;
            gtk_widget_set_allocation(widget, &allocation);
        }
    }
    g_signal_chain_from_overridden_handler(widget);
}

} // namespace

void CreateTopLevelWindowsAtTheirSize()
{
    static bool overridden = false;
    if (overridden)
        return;
    overridden = true;
    // The signal is looked up on the class, which may not exist before the
    // first window does; the reference is kept for the program's life.
    g_type_class_ref(GTK_TYPE_WINDOW);
    g_signal_override_class_handler("realize", GTK_TYPE_WINDOW,
                                    G_CALLBACK(RealizeAtTheWindowsSize));
}

} // namespace platform
