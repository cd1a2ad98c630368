#pragma once

// Remembers where a top-level window was and how large, under
// "/Layout/" + layout name + "/" in the configuration store, and gives it back
// at the next start, clamped so that the window can be reached on the screen.
// The owner pushes the helper onto the window's handler chain so that it sees
// every move and resize, and pops it before the window goes.

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxTopLevelWindow;

class WindowManagerHelper : public wxEvtHandler
{
public:
    WindowManagerHelper(wxTopLevelWindow* pWindow, const wxString& layoutName);

    // Reads the stored layout; `size` comes in as the default size. A stored
    // size below `minSize` (the window's own minimum when not given and the
    // window exists) is raised to it, then everything is kept on the virtual
    // screen (ClampWindowLayout), and then wholly inside the work area of the
    // window's monitor. The helper never maximizes the window itself.
    void LoadWindowLayout(wxPoint& position, wxSize& size, const wxSize& minSize = wxDefaultSize);
    // Writes the last normal position and size and the maximized state, then
    // flushes the file. Does nothing while no configuration store is open.
    void SaveWindowLayout();

    bool IsMaximized() const { return isMaximized; }

private:
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnShow(wxShowEvent& event);
    bool IsNormal() const;

    wxTopLevelWindow* pWindow;
    wxString layoutName;
    int posX = 0;
    int posY = 0;
    int sizeW = 100;
    int sizeH = 100;
    bool isMaximized = false;
    // The stored position still to be given to the window when it first
    // appears; (-1, -1) when there is none.
    wxPoint pendingPosition = wxDefaultPosition;

    wxDECLARE_EVENT_TABLE();
};

// The placement rule on its own: `size` raised to `minSize` where that is
// given (a component <= 0 is not), then, when the virtual screen has a size,
// the size limited to it, x kept within [200 - width, screen width - 100] and
// y within [0, screen height - 100], measured from the origin.
void ClampWindowLayout(wxPoint& position, wxSize& size, const wxSize& virtualScreen,
                       const wxSize& minSize);
