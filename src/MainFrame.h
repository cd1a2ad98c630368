#pragma once

#include <wx/frame.h>

// The main window: the hub of the program.
class MainFrame : public wxFrame
{
public:
    MainFrame() = default;
    bool Create(wxWindow* parent, wxWindowID id = 10000, const wxString& caption = "Kestrilog",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(420, 560),
                long style = wxDEFAULT_FRAME_STYLE);

private:
    void CreateControls();
};
