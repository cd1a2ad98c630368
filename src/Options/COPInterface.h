#pragma once

// The "Interface" page of the options dialog: the toolbar size, the user's
// font, colours and line height of the two trees, and how a pasted clip is
// highlighted, as one property grid. After any change it writes the whole
// set and has the main window apply the look at once.

#include <wx/panel.h>

class OptionsHost;
class wxPropertyGridManager;
class wxPropertyGridPage;

class COPInterface : public wxPanel
{
public:
    enum
    {
        ID_PROPERTY_GRID = 10003,
    };

    // Only for creation by name; builds no window.
    COPInterface();
    COPInterface(wxWindow* parent, OptionsHost& host, wxWindowID id, const wxPoint& pos,
                 const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();
    void Load();
    void Save();

    wxPropertyGridManager* pPropertyGridManager = nullptr;
    wxPropertyGridPage* pPage = nullptr;
    bool customSettingsAtLoad = false;

private:
    // The main window's part that takes a changed option in at once; null
    // for a page made without one.
    OptionsHost* host = nullptr;

    wxDECLARE_DYNAMIC_CLASS(COPInterface);
};
