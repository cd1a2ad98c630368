#pragma once

// The "Advanced" page of the options dialog: 26 options of the history view,
// the tooltips, the Clipboard Viewer Ignore Format, the incremental search
// and capture troubleshooting, as one property grid. It applies nothing
// unless the user changed a property; then it applies every one by its rule
// (some refuse values out of their range, leaving the option as it was).

#include <wx/panel.h>

class OptionsHost;
class wxPropertyGridManager;
class wxPropertyGridPage;

class COPAdvanced : public wxPanel
{
public:
    enum
    {
        ID_PROPERTY_GRID = 10003,
    };

    // Only for creation by name; builds no window.
    COPAdvanced();
    COPAdvanced(wxWindow* parent, OptionsHost& host, wxWindowID id, const wxPoint& pos,
                const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();
    void Load();
    void Save();

    wxPropertyGridManager* propertyManager = nullptr;
    wxPropertyGridPage* propertyPage = nullptr;

private:
    // The main window's part that takes a changed option in at once; null
    // for a page made without one.
    OptionsHost* host = nullptr;

    wxDECLARE_DYNAMIC_CLASS(COPAdvanced);
};
