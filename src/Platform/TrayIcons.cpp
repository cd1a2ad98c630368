#include "Platform/TrayIcons.h"

#include "Platform/GtkInternal.h"
#include "Platform/XInternal.h"

#include <gdk/gdkx.h>
#include <gtk/gtkx.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace platform {
namespace {

// The toolkit's tray icon is a GtkStatusIcon, which puts a plug of this type
// into the tray.
bool IsTrayIconPlug(GtkWidget* widget)
{
    return GTK_IS_PLUG(widget) && std::strcmp(G_OBJECT_TYPE_NAME(widget), "GtkTrayIcon") == 0;
}

} // namespace

XWindowId FindSystemTray()
{
    XConnection* connection = XConnection::Get();
    if (!connection)
        return 0;
    Display* display = connection->Display();
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, connection->Atom(name.c_str()));
}

std::vector<XWindowId> GetEmbeddedTrayIcons()
{
    std::vector<XWindowId> icons;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        auto* widget = static_cast<GtkWidget*>(item->data);
        if (!IsTrayIconPlug(widget) || !gtk_plug_get_embedded(GTK_PLUG(widget)))
            continue;
        GdkWindow* window = gtk_widget_get_window(widget);
        if (window && GDK_IS_X11_WINDOW(window))
            icons.push_back(gdk_x11_window_get_xid(window));
    }
    g_list_free(toplevels);
    return icons;
}

// Emission hooks see the signal of every widget, also of a plug that the
// status icon makes anew when a tray restarts; they pass on the ones of our
// tray icons.
struct TrayIconPointerWatch::Hooks
{
    static Hooks& Get()
    {
        static Hooks hooks;
        return hooks;
    }

    void Add(TrayIconPointerWatch* watch)
    {
        if (watches.empty())
            Install();
        watches.push_back(watch);
    }

    void Remove(TrayIconPointerWatch* watch)
    {
        std::erase(watches, watch);
        if (watches.empty())
            Uninstall();
    }

private:
    static constexpr const char* signals[2] = {"enter-notify-event", "motion-notify-event"};

    void Install()
    {
        for (size_t i = 0; i < std::size(signals); ++i)
            hooks[i] = AddWidgetSignalHook(signals[i], &OnSignal, this);
    }

    void Uninstall()
    {
        for (WidgetSignalHook& hook : hooks)
            RemoveWidgetSignalHook(hook);
    }

    static gboolean OnSignal(GSignalInvocationHint*, guint count, const GValue* values,
                             gpointer data)
    {
        auto* self = static_cast<Hooks*>(data);
        GtkWidget* widget = EmittingWidget(count, values);
        if (!widget || !IsTrayIconPlug(widget))
            return TRUE;
        // A handler may end watches.
        const std::vector<TrayIconPointerWatch*> current = self->watches;
        for (TrayIconPointerWatch* watch : current) {
            if (std::find(self->watches.begin(), self->watches.end(), watch) != self->watches.end())
                watch->onPointer();
        }
        return TRUE;
    }

    WidgetSignalHook hooks[std::size(signals)];
    std::vector<TrayIconPointerWatch*> watches;
};

TrayIconPointerWatch::TrayIconPointerWatch(std::function<void()> handler)
    : onPointer(std::move(handler))
{
    Hooks::Get().Add(this);
}

TrayIconPointerWatch::~TrayIconPointerWatch()
{
    Hooks::Get().Remove(this);
}

} // namespace platform
