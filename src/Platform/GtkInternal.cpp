#include "Platform/GtkInternal.h"

namespace platform {

WidgetSignalHook AddWidgetSignalHook(const char* name, GSignalEmissionHook hook, gpointer data)
{
    // The signals belong to the widget class, which exists once the toolkit
    // has started.
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
    WidgetSignalHook installed;
    installed.signal = g_signal_lookup(name, GTK_TYPE_WIDGET);
    if (installed.signal != 0)
        installed.id = g_signal_add_emission_hook(installed.signal, 0, hook, data, nullptr);
    return installed;
}

void RemoveWidgetSignalHook(WidgetSignalHook& hook)
{
    if (hook.id != 0)
        g_signal_remove_emission_hook(hook.signal, hook.id);
    hook = {};
}

GtkWidget* EmittingWidget(guint count, const GValue* values)
{
    if (count == 0 || !G_VALUE_HOLDS_OBJECT(&values[0]))
        return nullptr;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    return object && GTK_IS_WIDGET(object) ? GTK_WIDGET(object) : nullptr;
}

} // namespace platform
