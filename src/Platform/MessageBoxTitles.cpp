#include "Platform/MessageBoxTitles.h"

#include <wx/msgdlg.h>
#include <wx/string.h>

#include <gtk/gtk.h>

namespace platform {

namespace {

// Runs as any widget is realized, before it reaches the screen: the title
// goes out with the window.
gboolean GiveTitle(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count == 0 || !G_VALUE_HOLDS_OBJECT(&values[0]))
        return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!object || !GTK_IS_MESSAGE_DIALOG(object))
        return TRUE;
    GtkWindow* window = GTK_WINDOW(object);
    const char* title = gtk_window_get_title(window);
    if (title == nullptr || *title == '\0')
        gtk_window_set_title(window, wxString(wxMessageBoxCaptionStr).utf8_str());
    return TRUE; // stays for every later box
}

} // namespace

void TitleUntitledMessageBoxes()
{
    static bool installed = false;
    if (installed)
        return;
    const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    if (realize == 0)
        return;
    g_signal_add_emission_hook(realize, 0, &GiveTitle, nullptr, nullptr);
    installed = true;
}

} // namespace platform
