#pragma once

// The "&Add new" button of the options dialog's application filter pages,
// and naming the program behind a window. A click pops up a menu of the
// programs running now, by executable name and full path, and an item that
// opens a file dialog; the chosen executable's full path goes out as an
// EVT_APPLICATION_SELECTED command event from the button, its only output.

#include <wx/button.h>
#include <wx/event.h>
#include <wx/string.h>

#include <map>
#include <memory>

class wxMenu;

// A program was chosen: the event's string is its executable's full path,
// never empty; its object is the button and its id the button's.
wxDECLARE_EVENT(wxEVT_APPLICATION_SELECTED, wxCommandEvent);

// Static event-table entry for the chosen program.
#define EVT_APPLICATION_SELECTED(id, func)                                                         \
    wx__DECLARE_EVT1(wxEVT_APPLICATION_SELECTED, id, wxCommandEventHandler(func))

class CAddApplicationButton : public wxButton
{
public:
    enum
    {
        ID_SPECIFY_PATH = 10001,
    };

    CAddApplicationButton(wxWindow* parent, wxWindowID id, const wxString& label,
                          const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = 0,
                          const wxValidator& validator = wxDefaultValidator,
                          const wxString& name = "button");
    ~CAddApplicationButton() override;

    // Makes the menu of a click afresh in pMenu: the file dialog's item, a
    // separator, and every running program with a readable executable.
    void BuildMenu();

    // The menu of the last click; the chosen item's help string is the path.
    std::unique_ptr<wxMenu> pMenu;

private:
    void OnClick(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);

    wxDECLARE_CLASS(CAddApplicationButton);
    wxDECLARE_EVENT_TABLE();
};

// The programs running now: executable file name -> full path of the
// executable, in the order of the names' characters (upper case before lower
// case). Processes of the same name share one entry, the path of the one
// with the highest process id; a process whose executable cannot be read
// (another user's, a kernel thread) is left out.
std::map<wxString, wxString> GetAllRunningApplication();

// The program that owns `window`: the file name of its executable, with a
// final ".exe" (in any case) removed and its letter case kept. When `title`
// is given it receives the window's title, or, when that is empty, the
// title of the active window if the same process made it. A window that does
// not exist, or whose program cannot be told, gives an empty name and title.
void GetAppNameFromWindow(unsigned long window, wxString& name, wxString* title);
