#pragma once

// The "Smart Capture" page of the options dialog: the global hot key that
// copies from the program in front and stores what it copied (refusing
// Ctrl+C itself), and whether the Smart Capture menu follows a capture.
// Until the program has the Smart Capture command, the hot key is shown
// greyed and cannot be changed.

#include "Options/MainFrameOptions.h"

#include <wx/panel.h>

class CMyHotKeyControlWrapper;
class OptionsHost;
class wxCheckBox;
class wxStaticText;

class COPSmartCapture : public wxPanel
{
public:
    // Only for creation by name; builds no window.
    COPSmartCapture();
    COPSmartCapture(wxWindow* parent, OptionsHost& host, wxWindowID id, const wxPoint& pos,
                    const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();
    void Load();
    void Save();

    wxStaticText* hotKeyLabel = nullptr;
    CMyHotKeyControlWrapper* hotKeyField = nullptr;
    wxCheckBox* windowsKeyCheck = nullptr;
    wxCheckBox* showMenuCheck = nullptr;
    // The combination as the configuration held it when loaded.
    HotKeyValue loaded{};

private:
    // The main window's part that takes a changed option in at once; null
    // for a page made without one.
    OptionsHost* host = nullptr;

    wxDECLARE_DYNAMIC_CLASS(COPSmartCapture);
};
