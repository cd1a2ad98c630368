#pragma once

// GTK helpers shared by the .cpp files of this folder only: never include it
// from a header, so no GTK type leaks beyond src/Platform/.

#include <gtk/gtk.h>

namespace platform {

// An emission hook on one of GtkWidget's signals: it runs at the signal's
// every emission on any widget, until removed. Ids are 0 when not installed.
struct WidgetSignalHook
{
    guint signal = 0;
    gulong id = 0;
};

// Installs `hook` (handed `data`) on GtkWidget's signal `name`; not installed
// when the toolkit has no such signal. UI thread, once the toolkit has
// started.
WidgetSignalHook AddWidgetSignalHook(const char* name, GSignalEmissionHook hook, gpointer data);
// Removes an installed hook and clears its ids; nothing for one not
// installed.
void RemoveWidgetSignalHook(WidgetSignalHook& hook);

// The widget that an emission seen by such a hook is made on; null when the
// emission's first value holds no widget.
GtkWidget* EmittingWidget(guint count, const GValue* values);

} // namespace platform
