#include "Platform/NestedLoops.h"

#include <gtk/gtk.h>

namespace platform {

bool IsInsideNestedDispatch()
{
    // The main loop's own callbacks run at depth 1.
    return g_main_depth() > 1;
}

void CancelNativeModalDialogs()
{
    // A response runs handlers that may destroy windows: hold each one
    // until the walk is over.
    GList* windows = gtk_window_list_toplevels();
    g_list_foreach(
        windows, [](gpointer window, gpointer) { g_object_ref(window); }, nullptr);
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        // The toolkit's own dialogs are plain GTK windows; native ones are
        // GTK dialogs, run by gtk_dialog_run until they get a response.
        if (GTK_IS_DIALOG(widget) && gtk_widget_get_visible(widget) &&
            gtk_window_get_modal(GTK_WINDOW(widget)))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
    }
    g_list_free_full(windows, g_object_unref);
}

void CancelPopupMenus()
{
    GList* windows = gtk_window_list_toplevels();
    g_list_foreach(
        windows, [](gpointer window, gpointer) { g_object_ref(window); }, nullptr);
    // A menu lives in a popup window of its own; a shown submenu is
    // cancelled with its parent or on its own, which ends it as well.
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data));
        if (child && GTK_IS_MENU(child) && gtk_widget_get_visible(child))
            gtk_menu_shell_cancel(GTK_MENU_SHELL(child));
    }
    g_list_free_full(windows, g_object_unref);
}

} // namespace platform
