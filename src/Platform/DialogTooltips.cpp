#include "Platform/DialogTooltips.h"

#include "Platform/GtkInternal.h"

namespace platform {

namespace {

bool IsDialog(GtkWidget* widget)
{
    if (!GTK_IS_WINDOW(widget))
        return false;
    GtkWindow* window = GTK_WINDOW(widget);
    return gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
           (gtk_window_get_modal(window) ||
            gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_DIALOG);
}

// The toolkit's own tooltip windows show the tooltips of controls; the
// program's other floating windows are none of them.
bool IsControlTooltip(GtkWidget* widget)
{
    const GType tooltipType = g_type_from_name("GtkTooltipWindow");
    return tooltipType != 0 && G_TYPE_CHECK_INSTANCE_TYPE(widget, tooltipType);
}

// The toplevel windows, held until released with g_list_free_full and
// g_object_unref: hiding one may run handlers of the others.
GList* HeldToplevels()
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
        g_object_ref(item->data);
    return windows;
}

// Whether a modal window other than `window` is on screen: the toolkit
// still shows the tooltips of the controls it blocks, as the pointer moves
// over them or comes back from the modal window.
bool BlockedByModal(GtkWindow* window)
{
    if (window && gtk_window_get_modal(window))
        return false;
    GList* windows = HeldToplevels();
    bool blocked = false;
    for (GList* item = windows; item && !blocked; item = item->next) {
        auto* other = static_cast<GtkWidget*>(item->data);
        blocked = IsDialog(other) && gtk_window_get_modal(GTK_WINDOW(other)) &&
                  gtk_widget_get_mapped(other);
    }
    g_list_free_full(windows, g_object_unref);
    return blocked;
}

// Hides the tooltips of controls shown now. The toolkit counts a tooltip
// whose window is hidden as gone, and shows one again as usual once the
// pointer rests on a control.
void HideControlTooltips()
{
    GList* windows = HeldToplevels();
    for (GList* item = windows; item; item = item->next) {
        auto* window = static_cast<GtkWidget*>(item->data);
        if (IsControlTooltip(window) && gtk_widget_get_visible(window))
            gtk_widget_hide(window);
    }
    g_list_free_full(windows, g_object_unref);
}

// A tooltip that came up over a modal window goes once the toolkit has done
// showing it.
gboolean HideBlockedTooltip(gpointer data)
{
    auto* tooltip = static_cast<GtkWidget*>(data);
    if (gtk_widget_get_visible(tooltip) &&
        BlockedByModal(gtk_window_get_transient_for(GTK_WINDOW(tooltip))))
        gtk_widget_hide(tooltip);
    return G_SOURCE_REMOVE;
}

// Runs as any widget is mapped, once the toolkit has asked the server to
// show it.
gboolean OnMap(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    GtkWidget* widget = EmittingWidget(count, values);
    if (!widget)
        return TRUE;
    if (IsDialog(widget)) {
        HideControlTooltips();
    } else if (IsControlTooltip(widget) &&
               BlockedByModal(gtk_window_get_transient_for(GTK_WINDOW(widget)))) {
        // The tooltip's window stands for the window of its control.
        g_idle_add_full(G_PRIORITY_DEFAULT, &HideBlockedTooltip, g_object_ref(widget),
                        g_object_unref);
    }
    return TRUE; // stays for every later window
}

} // namespace

void HideTooltipsWhenDialogsOpen()
{
    static bool installed = false;
    if (!installed)
        installed = AddWidgetSignalHook("map", &OnMap, nullptr).id != 0;
}

} // namespace platform
