#include "Options/COPSmartCapture.h"

#include "GUI/TwoStepCreate.h"
#include "Options/HotKeyChange.h"
#include "Options/OptionsHost.h"
#include "Utility/Helpers.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Ctrl+C: the copy keystroke that Smart Capture itself sends.
constexpr HotKeyValue copyKeystroke{67, 2};

const HotKeyOption& SmartCaptureHotKey()
{
    return GetHotKeyOptions()[MainFrameOptions::HOTKEY_SMART_CAPTURE - 1];
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(COPSmartCapture, wxPanel);

COPSmartCapture::COPSmartCapture() = default;

COPSmartCapture::COPSmartCapture(wxWindow* parent, OptionsHost& optionsHost, wxWindowID id,
                                 const wxPoint& pos, const wxSize& size, long style)
    : host(&optionsHost)
{
    Create(parent, id, pos, size, style);
}

bool COPSmartCapture::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
{
    return CreatePanelInTwoSteps(*this, &COPSmartCapture::CreateControls, parent, id, pos, size,
                                 style, PanelPlace::centred);
}

void COPSmartCapture::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    const int wrap = Scaled(this, 450);

    hotKeyLabel = new wxStaticText(this, wxID_STATIC, wxGetTranslation("Smart Capture") + ":");
    hotKeyLabel->Wrap(wrap);
    sizer->Add(hotKeyLabel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(line, 0, wxEXPAND | wxALL, 5);
    windowsKeyCheck = new wxCheckBox(this, wxID_ANY, _("Win + "));
    line->Add(windowsKeyCheck, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    hotKeyField = new CMyHotKeyControlWrapper(this, wxID_ANY);
    line->Add(hotKeyField, 1, wxALIGN_CENTER_VERTICAL, 0);
    sizer->Add(20, 20);
    showMenuCheck = new wxCheckBox(this, wxID_ANY, _("&Show menu after Smart Capture"));
    sizer->Add(showMenuCheck, 0, wxEXPAND | wxALL, 5);
    sizer->Add(10, 10);
    auto* note = new wxStaticText(
        this, wxID_STATIC,
        _("You can use Smart Capture to catch data from any program (instead of CTRL+C or "
          "CTRL+Insert), even if the monitoring clipboard is disabled. Moreover, it is handy if "
          "you want save clip with label.\n\nDon't use ALT+Character for this hot key, "
          "CTRL+SHIFT+C is good idea."));
    note->Wrap(wrap);
    sizer->Add(note, 0, wxEXPAND | wxALL, 5);

    Load();
}

void COPSmartCapture::Load()
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    const HotKeyOption& hotKey = SmartCaptureHotKey();
    loaded = config ? ReadHotKeyOption(hotKey, *config)
                    : HotKeyValue{hotKey.keyCodeDefault, hotKey.modifiersDefault};
    ShowHotKeyRow(*hotKeyField, *windowsKeyCheck, loaded);
    wxCHECK_RET(host, "the options pages need the main window");
    const bool offered = host->HasHotKeyCommand(MainFrameOptions::HOTKEY_SMART_CAPTURE);
    hotKeyLabel->Enable(offered);
    windowsKeyCheck->Enable(offered);
    hotKeyField->Enable(offered);
    showMenuCheck->SetValue(host->GetLiveOptions().autoShowSmartCaptureMenu);
}

void COPSmartCapture::Save()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!host || !config)
        return;
    const HotKeyValue chosen = ReadHotKeyRow(*hotKeyField, *windowsKeyCheck);
    const bool changed = host->HasHotKeyCommand(MainFrameOptions::HOTKEY_SMART_CAPTURE) &&
                         (chosen.keyCode != loaded.keyCode || chosen.modifiers != loaded.modifiers);
    if (changed && chosen.keyCode == copyKeystroke.keyCode &&
        chosen.modifiers == copyKeystroke.modifiers) {
        // Shown as it stands, in every language.
        wxMessageBox("Ctrl+C is bad hotkey!", "Message", wxOK | wxCENTRE);
    } else if (changed) {
        const HotKeyOption& hotKey = SmartCaptureHotKey();
        ApplyHotKeyChange(*host, *config, hotKey, loaded, chosen, hotKey.failureText);
    }
    SetLiveOptionIfChanged(host->GetLiveOptions(), &MainFrameOptions::autoShowSmartCaptureMenu,
                           showMenuCheck->GetValue(), *config);
}
