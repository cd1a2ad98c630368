#include "Platform/PressFocus.h"

#include <gtk/gtk.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace platform {

namespace {

bool HandlingButtonPress()
{
    GdkEvent* event = gtk_get_current_event();
    if (event == nullptr)
        return false;
    const GdkEventType type = gdk_event_get_event_type(event);
    gdk_event_free(event);
    return type == GDK_BUTTON_PRESS || type == GDK_2BUTTON_PRESS || type == GDK_3BUTTON_PRESS;
}

struct PendingHandOn
{
    wxWeakRef<wxWindow> window;
    std::function<void()> handOn;
};

gboolean RunHandOn(gpointer data)
{
    const auto* pending = static_cast<const PendingHandOn*>(data);
    if (pending->window && !pending->window->IsBeingDeleted())
        pending->handOn();
    return G_SOURCE_REMOVE;
}

void FreeHandOn(gpointer data)
{
    delete static_cast<PendingHandOn*>(data);
}

} // namespace

void HandOnFocusAfterPress(wxWindow& window, std::function<void()> handOn)
{
    window.Bind(wxEVT_SET_FOCUS, [&window, handOn = std::move(handOn)](wxFocusEvent& event) {
        event.Skip();
        if (!HandlingButtonPress())
            return;
        // The press is not over yet: the widget may still move the focus (into
        // a page it has just brought in front). Ahead of the events that wait,
        // input among them, whose source has the default priority.
        g_idle_add_full(G_PRIORITY_HIGH, &RunHandOn, new PendingHandOn{&window, handOn},
                        &FreeHandOn);
    });
}

} // namespace platform
