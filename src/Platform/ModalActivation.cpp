#include "Platform/ModalActivation.h"

#include "Platform/Activation.h"
#include "Platform/GtkInternal.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

// A modal window on screen and the activation that asks for it.
struct ShownModal
{
    GtkWidget* window = nullptr;
    gulong unmapHandler = 0;
    std::unique_ptr<WindowActivation> activation;
};

// The program's modal windows on screen now: a few at most, one over the
// other.
std::vector<std::unique_ptr<ShownModal>>& ShownModals()
{
    static std::vector<std::unique_ptr<ShownModal>> shown;
    return shown;
}

void Forget(GtkWidget* window)
{
    auto& shown = ShownModals();
    const auto found = std::find_if(shown.begin(), shown.end(), [window](const auto& modal) {
        return modal->window == window;
    });
    if (found == shown.end())
        return;
    g_signal_handler_disconnect(window, (*found)->unmapHandler);
    shown.erase(found);
}

// Off the screen (closed, hidden, or going with its widget, which is
// unmapped first): a later request would bring up whatever took its place.
void OnUnmap(GtkWidget* window, gpointer)
{
    Forget(window);
}

// Live UserRequestScopes.
int userRequests = 0;

// Marks a window that came up while nobody asked for it.
const char* const unaskedKey = "kestrilog-unasked";

// The windows the user works in: menus, tooltips and pop-ups are none.
bool IsModalWindow(GtkWidget* widget)
{
    if (!widget || !GTK_IS_WINDOW(widget))
        return false;
    GtkWindow* window = GTK_WINDOW(widget);
    return gtk_window_get_modal(window) &&
           gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL;
}

// Whether the user asked for a window that comes up now. A window of ours
// that has the keyboard says that the user works in the program: what comes
// up answers what they do there. The key or click that a handler still runs
// for says nothing by itself: the keyboard may have gone to another program
// since (the Return that started a paste, whose target has it back).
bool AskedForNow()
{
    if (userRequests > 0)
        return true;
    GList* toplevels = gtk_window_list_toplevels();
    bool active = false;
    for (GList* item = toplevels; item && !active; item = item->next)
        active = gtk_window_is_active(GTK_WINDOW(item->data));
    g_list_free(toplevels);
    return active;
}

// Before the window goes on screen, when the window manager takes from it
// whether to give it the keyboard.
void DecideBeforeShowing(GtkWindow* window)
{
    const bool unasked = !AskedForNow();
    if (unasked == (g_object_get_data(G_OBJECT(window), unaskedKey) != nullptr))
        return;
    g_object_set_data(G_OBJECT(window), unaskedKey, unasked ? GINT_TO_POINTER(1) : nullptr);
    // Not focused on its map, the window goes out with 0 as the time of the
    // user action that showed it: the window manager leaves the keyboard
    // where it is and shows the window all the same.
    gtk_window_set_focus_on_map(window, !unasked);
}

// Runs as any widget is mapped, after its own handler. A window maps its
// children before it asks the server to show itself: its first child is
// where it is told how to come up.
gboolean OnMap(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    GtkWidget* widget = EmittingWidget(count, values);
    if (!widget)
        return TRUE;
    if (!GTK_IS_WINDOW(widget)) {
        GtkWidget* parent = gtk_widget_get_parent(widget);
        GdkWindow* parentWindow = IsModalWindow(parent) ? gtk_widget_get_window(parent) : nullptr;
        if (parentWindow && !gdk_window_is_visible(parentWindow))
            DecideBeforeShowing(GTK_WINDOW(parent));
        return TRUE;
    }
    if (!IsModalWindow(widget))
        return TRUE;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return TRUE;
    Forget(widget);
    // It gets the keyboard once the user clicks it.
    if (g_object_get_data(G_OBJECT(widget), unaskedKey))
        return TRUE;
    auto modal = std::make_unique<ShownModal>();
    modal->window = widget;
    modal->unmapHandler = g_signal_connect(widget, "unmap", G_CALLBACK(OnUnmap), nullptr);
    modal->activation = std::make_unique<WindowActivation>();
    // No user action's time is known here: the request is made as a pager
    // makes it, which a focus-stealing guard lets through.
    modal->activation->Start(gdk_x11_window_get_xid(gdkWindow), 0);
    ShownModals().push_back(std::move(modal));
    return TRUE; // stays for every later window
}

} // namespace

void ActivateModalWindows()
{
    static bool installed = false;
    if (!installed)
        installed = AddWidgetSignalHook("map", &OnMap, nullptr).id != 0;
}

UserRequestScope::UserRequestScope()
{
    ++userRequests;
}

UserRequestScope::~UserRequestScope()
{
    --userRequests;
}

} // namespace platform
