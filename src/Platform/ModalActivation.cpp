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

// Runs as any widget is mapped, once the toolkit has asked the server to
// show it.
gboolean OnMap(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    GtkWidget* widget = EmittingWidget(count, values);
    if (!widget || !GTK_IS_WINDOW(widget))
        return TRUE;
    GtkWindow* window = GTK_WINDOW(widget);
    // Menus, tooltips and pop-ups are no windows the user works in.
    if (!gtk_window_get_modal(window) || gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL)
        return TRUE;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return TRUE;
    Forget(widget);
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

} // namespace platform
