#include "MainFrame.h"

#include <wx/panel.h>
#include <wx/sizer.h>

bool MainFrame::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style)
{
    if (!wxFrame::Create(parent, id, caption, pos, size, style))
        return false;
    SetName("MainFrame");
    CreateControls();
    return true;
}

void MainFrame::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxPanel(this, wxID_ANY), 1, wxEXPAND);
    SetSizer(sizer);
}
