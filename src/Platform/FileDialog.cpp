#include "Platform/FileDialog.h"

#include <gtk/gtk.h>

namespace platform {

GtkWidget* FindFileChooser(GtkWidget* widget)
{
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* item = children; item && !found; item = item->next)
        found = FindFileChooser(GTK_WIDGET(item->data));
    g_list_free(children);
    return found;
}

namespace {

// The name the toolkit gives the timer that follows a typed file name; the
// timer's data is the chooser.
constexpr const char* locationTimerName = "[gtk+] location_changed_timeout_cb";

// Whether the file chooser in `dialog` still has its timer that follows a
// typed name waiting; when so, the timer is made due at once, for the event
// loop to run it next.
bool HurryFileChooserTimer(const wxWindow& dialog)
{
    GtkWidget* widget = dialog.GetHandle();
    GtkWidget* chooser = widget ? FindFileChooser(widget) : nullptr;
    if (!chooser)
        return false;
    GSource* timer =
        g_main_context_find_source_by_funcs_user_data(nullptr, &g_timeout_funcs, chooser);
    // Another timer of the chooser's, if it ever had one, is left alone.
    if (!timer || g_strcmp0(g_source_get_name(timer), locationTimerName) != 0)
        return false;
    g_source_set_ready_time(timer, 0);
    return true;
}

} // namespace

FileDialog::FileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                       const wxString& defaultFile, const wxString& wildcard, long style,
                       const wxPoint& pos, const wxSize& size, const wxString& name)
    : wxFileDialog(parent, message, defaultDir, defaultFile, wildcard, style, pos, size, name)
{
    // Bound handlers come before the dialog's own, which end it.
    Bind(wxEVT_BUTTON, &FileDialog::OnEndingButton, this, wxID_OK);
    Bind(wxEVT_BUTTON, &FileDialog::OnEndingButton, this, wxID_CANCEL);
}

void FileDialog::OnEndingButton(wxCommandEvent& event)
{
    if (!IsModal() || !HurryFileChooserTimer(*this)) {
        event.Skip();
        return;
    }
    // The timer runs before the event loop comes to this again.
    const int id = event.GetId();
    CallAfter([this, id] {
        wxCommandEvent again(wxEVT_BUTTON, id);
        again.SetEventObject(this);
        ProcessWindowEvent(again);
    });
}

} // namespace platform
