#include "Platform/WindowSizes.h"

#include <gtk/gtk.h>
#include <wx/window.h>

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

wxSize ToolkitMinimumSize(const wxWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    if (!widget)
        return wxSize(0, 0);
    // The size the program asked for is put back as it was: only the
    // toolkit's own answer is read without it.
    int requestedWidth = -1;
    int requestedHeight = -1;
    gtk_widget_get_size_request(widget, &requestedWidth, &requestedHeight);
    gtk_widget_set_size_request(widget, -1, -1);
    int width = 0;
    int height = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(widget, &width, &natural);
    gtk_widget_get_preferred_height(widget, &height, &natural);
    gtk_widget_set_size_request(widget, requestedWidth, requestedHeight);
    return wxSize(width, height);
}

wxSize ScrollingMinimumSize(const wxWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    if (!widget || !GTK_IS_SCROLLED_WINDOW(widget))
        return wxSize(0, 0);
    auto* scrolled = GTK_SCROLLED_WINDOW(widget);
    // The toolkit's own minimum holds each bar at its minimal length within
    // the frame.
    const wxSize own = ToolkitMinimumSize(window);
    int width = own.x;
    int height = own.y;
    int natural = 0;
    // Nor the other bar's thickness when both show (before the window is on
    // screen the bars take room of their own). A text that wraps its lines
    // never scrolls sideways.
    GtkPolicyType horizontal = GTK_POLICY_NEVER;
    GtkPolicyType vertical = GTK_POLICY_NEVER;
    gtk_scrolled_window_get_policy(scrolled, &horizontal, &vertical);
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(widget));
    if (content && GTK_IS_TEXT_VIEW(content) &&
        gtk_text_view_get_wrap_mode(GTK_TEXT_VIEW(content)) != GTK_WRAP_NONE)
        horizontal = GTK_POLICY_NEVER;
    if (horizontal != GTK_POLICY_NEVER && vertical != GTK_POLICY_NEVER) {
        int thickness = 0;
        gtk_widget_get_preferred_height(gtk_scrolled_window_get_hscrollbar(scrolled), &thickness,
                                        &natural);
        height += thickness;
        gtk_widget_get_preferred_width(gtk_scrolled_window_get_vscrollbar(scrolled), &thickness,
                                       &natural);
        width += thickness;
    }
    return wxSize(width, height);
}

} // namespace platform
