#include "Platform/FocusKeeper.h"

#include <gtk/gtk.h>
#include <wx/utils.h>

#include <vector>

namespace platform {

struct KeptFocus
{
    struct Entry
    {
        // Both held, so that neither is freed under us meanwhile.
        GtkWindow* window;
        GtkWidget* control;
    };
    std::vector<Entry> entries;
};

namespace {

bool CanTakeFocusBack(GtkWindow* window, GtkWidget* control)
{
    return !gtk_widget_in_destruction(GTK_WIDGET(window)) && !gtk_widget_in_destruction(control) &&
           gtk_window_get_focus(window) == nullptr &&
           gtk_widget_get_toplevel(control) == GTK_WIDGET(window) &&
           gtk_widget_is_sensitive(control) && gtk_widget_get_can_focus(control) &&
           gtk_widget_is_visible(control);
}

} // namespace

FocusKeeper::FocusKeeper() : kept(std::make_unique<KeptFocus>())
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        GtkWidget* control = gtk_window_get_focus(window);
        if (control == nullptr)
            continue;
        g_object_ref(window);
        g_object_ref(control);
        kept->entries.push_back({window, control});
    }
    g_list_free(windows);
}

FocusKeeper::~FocusKeeper()
{
    for (const KeptFocus::Entry& entry : kept->entries) {
        if (CanTakeFocusBack(entry.window, entry.control))
            gtk_window_set_focus(entry.window, entry.control);
        g_object_unref(entry.control);
        g_object_unref(entry.window);
    }
}

bool SafeYield(bool onlyIfNeeded)
{
    FocusKeeper keeper;
    return wxSafeYield(nullptr, onlyIfNeeded);
}

} // namespace platform
