#include "Options/COPHotKeys.h"

#include "GUI/TwoStepCreate.h"
#include "Options/HotKeyChange.h"
#include "Options/OptionsHost.h"
#include "Utility/Helpers.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// What a failed registration of each row says. (The main window's start-up
// says it of hot key 1 with capitals.)
const char* const failureTexts[COPHotKeys::rowCount] = {
    wxTRANSLATE("Error while registering main hot key combination."),
    wxTRANSLATE("Error while registering hotkey combination for copying a Previous Clip."),
    wxTRANSLATE("Error while registering hotkey combination for copying a Next Clip."),
    wxTRANSLATE("Error while registering hotkey combination for pasting current clipboard as "
                "plain text."),
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(COPHotKeys, wxPanel);

COPHotKeys::COPHotKeys() = default;

COPHotKeys::COPHotKeys(wxWindow* parent, OptionsHost& optionsHost, wxWindowID id,
                       const wxPoint& pos, const wxSize& size, long style)
    : host(&optionsHost)
{
    Create(parent, id, pos, size, style);
}

bool COPHotKeys::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style)
{
    return CreatePanelInTwoSteps(*this, &COPHotKeys::CreateControls, parent, id, pos, size, style,
                                 PanelPlace::centred);
}

void COPHotKeys::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    const int wrap = Scaled(this, 450);
    const auto addLabel = [&](const wxString& text) {
        auto* label = new wxStaticText(this, wxID_STATIC, text);
        label->Wrap(wrap);
        sizer->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
        return label;
    };
    const auto addRow = [&](size_t row) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(line, 0, wxEXPAND | wxALL, 5);
        windowsKeyChecks[row] = new wxCheckBox(this, wxID_ANY, _("Win + "));
        line->Add(windowsKeyChecks[row], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        hotKeyFields[row] = new CMyHotKeyControlWrapper(this, wxID_ANY);
        line->Add(hotKeyFields[row], 1, wxALIGN_CENTER_VERTICAL, 0);
    };

    rowLabels[0] = addLabel(_("Open the Clip Selection Dialog Box:"));
    addRow(0);
    sizer->Add(10, 10);
    rowLabels[1] = addLabel(_("Quick copy the previous clip to the clipboard:"));
    addRow(1);
    rowLabels[2] = addLabel(_("Quick copy the next clip to the clipboard:"));
    addRow(2);
    sizer->Add(10, 10);
    autoPasteCheck = new wxCheckBox(
        this, wxID_ANY,
        _("Automatically paste a clip after the Quick Copy (when you release keys)"));
    sizer->Add(autoPasteCheck, 0, wxEXPAND | wxALL, 5);
    rowLabels[3] = addLabel(_("Paste current clipboard contents as plain text:"));
    addRow(3);
    sizer->Add(10, 10);
    addLabel(_("These are system-wide Hot Keys. You can press them at any time in order to bring "
               "the program to the screen, quickly copy the previous or the next clip to the "
               "clipboard if Kestrilog is running."));

    Load();
}

void COPHotKeys::Load()
{
    for (size_t row = 0; row < rowCount; ++row)
        loaded[row] = LoadHotKeyRow(host, GetHotKeyOptions()[row], *hotKeyFields[row],
                                    *windowsKeyChecks[row], rowLabels[row]);
    wxCHECK_RET(host, "the options pages need the main window");
    autoPasteCheck->SetValue(host->GetLiveOptions().automaticalyPasteClipAtQuickCopy);
}

void COPHotKeys::Save()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!host || !config)
        return;
    for (size_t row = 0; row < rowCount; ++row)
        SaveHotKeyRow(host, GetHotKeyOptions()[row], loaded[row], *hotKeyFields[row],
                      *windowsKeyChecks[row], failureTexts[row]);
    SetLiveOptionIfChanged(host->GetLiveOptions(),
                           &MainFrameOptions::automaticalyPasteClipAtQuickCopy,
                           autoPasteCheck->GetValue(), *config);
}
