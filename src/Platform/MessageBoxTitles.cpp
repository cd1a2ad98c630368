#include "Platform/MessageBoxTitles.h"

#include "Platform/GtkInternal.h"

#include <wx/msgdlg.h>
#include <wx/string.h>

namespace platform {

namespace {

// Runs as any widget is realized, before it reaches the screen: the title
// goes out with the window.
gboolean GiveTitle(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    GtkWidget* widget = EmittingWidget(count, values);
    if (!widget || !GTK_IS_MESSAGE_DIALOG(widget))
        return TRUE;
    GtkWindow* window = GTK_WINDOW(widget);
    const char* title = gtk_window_get_title(window);
    if (title == nullptr || *title == '\0')
        gtk_window_set_title(window, wxString(wxMessageBoxCaptionStr).utf8_str());
    return TRUE; // stays for every later box
}

} // namespace

void TitleUntitledMessageBoxes()
{
    static bool installed = false;
    if (!installed)
        installed = AddWidgetSignalHook("realize", &GiveTitle, nullptr).id != 0;
}

} // namespace platform
