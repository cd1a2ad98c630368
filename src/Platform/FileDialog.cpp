#include "Platform/FileDialog.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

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

// The extension that `pattern` ("*.txt") gives every file it takes, without
// its dot; empty for a pattern that takes other names too ("*", "*.*",
// "*.j?g").
wxString PatternExtension(const wxString& pattern)
{
    wxString extension;
    if (!pattern.StartsWith("*.", &extension) || extension.empty() ||
        extension.find_first_of("*?[") != wxString::npos)
        return wxString();
    return extension;
}

// How many times an ending button waits for the chooser's timer.
constexpr int maxRounds = 10;

// Asked by the chooser before it accepts a typed name that is taken: whether
// to ask the user. Not when the dialog saves under another name, which it
// asks about itself.
GtkFileChooserConfirmation OnConfirmOverwrite(GtkFileChooser* chooser, gpointer data)
{
    const auto* dialog = static_cast<const FileDialog*>(data);
    gchar* name = gtk_file_chooser_get_filename(chooser);
    const wxString typed = name ? wxString::FromUTF8(name) : wxString();
    g_free(name);
    if (typed.empty() || FileDialog::WithTypeExtension(typed, dialog->GetWildcard(),
                                                       dialog->GetFilterIndex()) == typed)
        return GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM;
    return GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
}

} // namespace

wxString FileDialog::WithTypeExtension(const wxString& path, const wxString& wildcard,
                                       int filterIndex)
{
    const wxString name = wxFileName(path).GetFullName();
    wxArrayString descriptions;
    wxArrayString filters;
    wxParseCommonDialogsFilter(wildcard, descriptions, filters);
    if (name.empty() || filterIndex < 0 || static_cast<size_t>(filterIndex) >= filters.size())
        return path;
    // A type may list several patterns ("*.jpg;*.jpeg"): its first
    // extension is the one given.
    wxString chosen;
    for (const wxString& pattern : wxSplit(filters[filterIndex], ';', '\0')) {
        chosen = PatternExtension(pattern.Strip(wxString::both));
        if (!chosen.empty())
            break;
    }
    if (chosen.empty())
        return path;
    // A name that ends with the extension of any type offered keeps it: the
    // user typed the type wanted.
    const wxString lowerName = name.Lower();
    for (const wxString& filter : filters)
        for (const wxString& pattern : wxSplit(filter, ';', '\0')) {
            const wxString extension = PatternExtension(pattern.Strip(wxString::both));
            if (!extension.empty() && lowerName.EndsWith("." + extension.Lower()))
                return path;
        }
    return path + (name.EndsWith(".") ? chosen : "." + chosen);
}

FileDialog::FileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                       const wxString& defaultFile, const wxString& wildcard, long style,
                       const wxPoint& pos, const wxSize& size, const wxString& name)
    : wxFileDialog(parent, message, defaultDir, defaultFile, wildcard, style, pos, size, name)
{
    // Bound handlers come before the dialog's own, which end it.
    Bind(wxEVT_BUTTON, &FileDialog::OnEndingButton, this, wxID_OK);
    Bind(wxEVT_BUTTON, &FileDialog::OnEndingButton, this, wxID_CANCEL);
    pressAgain.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        wxCommandEvent again(wxEVT_BUTTON, pressAgainId);
        again.SetEventObject(this);
        ProcessWindowEvent(again);
    });
    if (HasFdFlag(wxFD_SAVE) && HasFdFlag(wxFD_OVERWRITE_PROMPT))
        if (GtkWidget* chooser = GetHandle() ? FindFileChooser(GetHandle()) : nullptr)
            g_signal_connect(chooser, "confirm-overwrite", G_CALLBACK(&OnConfirmOverwrite), this);
}

FileDialog::~FileDialog()
{
    // The chooser may outlive the dialog (see FileDialog.h).
    if (GtkWidget* chooser = GetHandle() ? FindFileChooser(GetHandle()) : nullptr)
        g_signal_handlers_disconnect_by_data(chooser, this);
}

int FileDialog::ShowModal()
{
    acceptedPath.clear();
    rounds = 0;
    return wxFileDialog::ShowModal();
}

wxString FileDialog::GetPath() const
{
    return acceptedPath.empty() ? wxFileDialog::GetPath() : acceptedPath;
}

wxString FileDialog::GetFilename() const
{
    return acceptedPath.empty() ? wxFileDialog::GetFilename()
                                : wxFileName(acceptedPath).GetFullName();
}

bool FileDialog::AcceptTypedPath()
{
    acceptedPath.clear();
    if (!HasFdFlag(wxFD_SAVE))
        return true;
    const wxString typed = wxFileDialog::GetPath();
    const wxString path = WithTypeExtension(typed, GetWildcard(), GetFilterIndex());
    if (path == typed)
        return true;
    if (HasFdFlag(wxFD_OVERWRITE_PROMPT) && wxFileName::Exists(path)) {
        wxMessageDialog question(
            this,
            wxString::Format(_("A file named \"%s\" already exists. Do you want to replace it?"),
                             wxFileName(path).GetFullName()),
            wxMessageBoxCaptionStr, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        if (question.ShowModal() != wxID_YES)
            return false;
    }
    acceptedPath = path;
    return true;
}

void FileDialog::OnEndingButton(wxCommandEvent& event)
{
    if (!IsModal() || rounds >= maxRounds || !HurryFileChooserTimer(*this)) {
        rounds = 0;
        // A refused replacement leaves the dialog open for another name.
        if (event.GetId() != wxID_OK || AcceptTypedPath())
            event.Skip();
        return;
    }
    // Pressed again by a timer of the event loop, which runs after the
    // chooser's timer, now due. A call queued after the toolkit's events
    // would come again before the event loop ran any timer, for as long as
    // the chooser had started its timer again.
    ++rounds;
    pressAgainId = event.GetId();
    pressAgain.StartOnce(0);
}

} // namespace platform
