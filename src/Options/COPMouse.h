#pragma once

// The "Mouse" page of the options dialog: the two mouse ways of opening the
// main window, a held button (with its delay and the release sent
// afterwards) and the pointer resting in a corner of the screen. Saving
// reinstalls the main window's mouse watcher, so a change takes effect at
// once.

#include <wx/panel.h>

#include <array>

class OptionsHost;
class wxCheckBox;
class wxComboBox;
class wxSlider;

class COPMouse : public wxPanel
{
public:
    enum
    {
        ID_SEND_KEY_UP = 10006,
        ID_BUTTON_CHOICE = 10008,
        ID_DELAY_SLIDER = 10009,
        ID_CORNER_TOP_LEFT = 10010,
        ID_CORNER_TOP_RIGHT = 10011,
        ID_CORNER_BOTTOM_LEFT = 10012,
        ID_CORNER_BOTTOM_RIGHT = 10013,
    };

    // The slider edits the delay in steps of this many milliseconds.
    static constexpr long delayStep = 200;

    // Only for creation by name; builds no window.
    COPMouse();
    COPMouse(wxWindow* parent, OptionsHost& host, wxWindowID id, const wxPoint& pos,
             const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();
    void Load();
    void Save();

    wxComboBox* buttonChoice = nullptr;
    wxCheckBox* sendKeyUpCheck = nullptr;
    wxSlider* delaySlider = nullptr;
    // Top left, top right, bottom left, bottom right.
    std::array<wxCheckBox*, 4> cornerChecks{};

private:
    // The main window's part that takes a changed option in at once; null
    // for a page made without one.
    OptionsHost* host = nullptr;

    wxDECLARE_DYNAMIC_CLASS(COPMouse);
};
