#include "Utility/CAddApplicationButton.h"

#include "Base/Processes.h"
#include "Platform/FileDialog.h"
#include "Platform/Windows.h"
#include "Utility/Helpers.h"

#include <wx/menu.h>

wxDEFINE_EVENT(wxEVT_APPLICATION_SELECTED, wxCommandEvent);

wxIMPLEMENT_CLASS(CAddApplicationButton, wxButton);

wxBEGIN_EVENT_TABLE(CAddApplicationButton, wxButton)
    EVT_BUTTON(wxID_ANY, CAddApplicationButton::OnClick)
    EVT_MENU(wxID_ANY, CAddApplicationButton::OnMenu)
wxEND_EVENT_TABLE()

CAddApplicationButton::CAddApplicationButton(wxWindow* parent, wxWindowID id, const wxString& label,
                                             const wxPoint& pos, const wxSize& size, long style,
                                             const wxValidator& validator, const wxString& name)
    : wxButton(parent, id, label, pos, size, style, validator, name)
{}

CAddApplicationButton::~CAddApplicationButton() = default;

void CAddApplicationButton::OnClick(wxCommandEvent&)
{
    BuildMenu();
    PopupMenu(pMenu.get(), 0, GetSize().y);
}

void CAddApplicationButton::BuildMenu()
{
    pMenu = std::make_unique<wxMenu>();
    AppendMenuItemWithBitmaps(pMenu.get(), ID_SPECIFY_PATH, _("&Specify path to file"),
                              wxEmptyString, wxNullBitmap);
    pMenu->AppendSeparator();
    for (const auto& [name, path] : GetAllRunningApplication()) {
        if (name.empty() || path.empty())
            continue;
        // A file name may hold characters that a menu label reads as a
        // mnemonic or as the start of a shortcut.
        wxString label = wxString::Format("%s - %s", name, path);
        label.Replace("&", "&&");
        label.Replace("\t", " ");
        AppendMenuItemWithBitmaps(pMenu.get(), wxID_ANY, label, path, wxNullBitmap);
    }
}

void CAddApplicationButton::OnMenu(wxCommandEvent& event)
{
    wxCHECK_RET(pMenu, "pMenu");
    wxString path;
    if (event.GetId() == ID_SPECIFY_PATH) {
        // Shown as it stands, in every language. Programs here have no
        // ".exe" and often no dot at all: a filter by extension would hide
        // every one of them.
        platform::FileDialog dialog(this, "Select a file", wxEmptyString, wxEmptyString,
                                    "All Files (*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                                    wxDefaultPosition, wxDefaultSize, "filedlg");
        if (dialog.ShowModal() == wxID_OK)
            path = dialog.GetPath();
    } else if (const wxMenuItem* item = pMenu->FindItem(event.GetId())) {
        path = item->GetHelp();
    }
    if (path.empty())
        return;
    wxCommandEvent selected(wxEVT_APPLICATION_SELECTED, GetId());
    selected.SetString(path);
    selected.SetEventObject(this);
    // Handled after this menu's event, travelling up to the page.
    wxPostEvent(this, selected);
}

std::map<wxString, wxString> GetAllRunningApplication()
{
    std::map<wxString, wxString> applications;
    for (const platform::RunningProcess& process : platform::ListRunningProcesses()) {
        if (process.name.empty())
            continue;
        // Listed by process id: the last of a name is the one kept.
        applications[wxString::FromUTF8(process.name)] = wxString::FromUTF8(process.path);
    }
    return applications;
}

void GetAppNameFromWindow(unsigned long window, wxString& name, wxString* title)
{
    name.clear();
    if (title)
        title->clear();
    if (!platform::IsWindow(window))
        return;
    // No climbing to the top: on X the window manager's frame stands between
    // a program's top-level window and the root, and it belongs to the
    // window manager. The program of any window of a client is the client's.
    if (title)
        *title = platform::GetWindowTitle(window);
    const long pid = platform::GetWindowPid(window);
    name = platform::GetProcessProgramName(pid);
    if (name.empty())
        return;
    if (title && title->empty()) {
        const platform::XWindowId active = platform::GetActiveWindow();
        if (active != window && platform::GetWindowPid(active) == pid)
            *title = platform::GetWindowTitle(active);
    }
    if (name.length() >= 4 && name.Right(4).Lower() == ".exe")
        name.RemoveLast(4);
}
