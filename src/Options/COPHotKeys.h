#pragma once

// The "Hot keys" page of the options dialog: the global hot keys that open
// the main window, Quick Copy the previous and the next clip, and paste the
// clipboard as plain text, and whether a Quick Copy pastes its clip when its
// keys are released. A changed combination takes effect when the dialog's OK
// saves the page; one that cannot be registered leaves the old one in force.
// A hot key whose command the program does not have yet is shown, greyed,
// and cannot be changed.

#include "Options/MainFrameOptions.h"

#include <wx/panel.h>

#include <array>

class CMyHotKeyControlWrapper;
class OptionsHost;
class wxCheckBox;
class wxStaticText;

class COPHotKeys : public wxPanel
{
public:
    // Only for creation by name; builds no window.
    COPHotKeys();
    COPHotKeys(wxWindow* parent, OptionsHost& host, wxWindowID id, const wxPoint& pos,
               const wxSize& size, long style);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();
    void Load();
    void Save();

    // The rows of hot keys 1 to 4, in that order.
    static constexpr size_t rowCount = 4;
    std::array<CMyHotKeyControlWrapper*, rowCount> hotKeyFields{};
    std::array<wxCheckBox*, rowCount> windowsKeyChecks{};
    std::array<wxStaticText*, rowCount> rowLabels{};
    wxCheckBox* autoPasteCheck = nullptr;
    // Each row's combination as the configuration held it when loaded.
    std::array<HotKeyValue, rowCount> loaded{};

private:
    // The main window's part that takes a changed option in at once; null
    // for a page made without one.
    OptionsHost* host = nullptr;

    wxDECLARE_DYNAMIC_CLASS(COPHotKeys);
};
