#include "Options/HotKeyChange.h"

#include "Options/OptionsHost.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <wx/checkbox.h>
#include <wx/config.h>

void ShowHotKeyRow(CMyHotKeyControlWrapper& field, wxCheckBox& windowsKey, const HotKeyValue& value)
{
    field.SetHotKey(static_cast<wxUint16>(value.keyCode), static_cast<wxUint16>(value.modifiers));
    windowsKey.SetValue((value.modifiers & windowsKeyModifier) != 0);
}

HotKeyValue ReadHotKeyRow(const CMyHotKeyControlWrapper& field, const wxCheckBox& windowsKey)
{
    wxUint16 keyCode = 0;
    wxUint16 modifiers = 0;
    field.GetHotKey(keyCode, modifiers);
    long byte = modifiers;
    if (windowsKey.GetValue())
        byte |= windowsKeyModifier;
    return {keyCode, byte};
}

bool ApplyHotKeyChange(OptionsHost& host, wxConfigBase& config, const HotKeyOption& hotKey,
                       const HotKeyValue& loaded, const HotKeyValue& chosen,
                       const char* failureText)
{
    if (chosen.keyCode == loaded.keyCode && chosen.modifiers == loaded.modifiers)
        return true;
    host.UnregisterGlobalHotKey(hotKey.id);
    const wxString message = GetHotKeyFailureMessage(failureText);
    if (host.RegisterGlobalHotKey(hotKey.id, static_cast<wxUint16>(chosen.modifiers),
                                  static_cast<wxUint16>(chosen.keyCode), message)) {
        config.Write(hotKey.keyCodeKey, chosen.keyCode);
        config.Write(hotKey.modifiersKey, chosen.modifiers);
        return true;
    }
    // The old combination comes back; a second failure has been logged too.
    host.RegisterGlobalHotKey(hotKey.id, static_cast<wxUint16>(loaded.modifiers),
                              static_cast<wxUint16>(loaded.keyCode), message);
    return false;
}

HotKeyValue LoadHotKeyRow(const OptionsHost* host, const HotKeyOption& hotKey,
                          CMyHotKeyControlWrapper& field, wxCheckBox& windowsKey, wxWindow* label)
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    const HotKeyValue value = config ? ReadHotKeyOption(hotKey, *config)
                                     : HotKeyValue{hotKey.keyCodeDefault, hotKey.modifiersDefault};
    ShowHotKeyRow(field, windowsKey, value);
    const bool offered = host && host->HasHotKeyCommand(hotKey.id);
    if (label)
        label->Enable(offered);
    windowsKey.Enable(offered);
    field.Enable(offered);
    return value;
}

void SaveHotKeyRow(OptionsHost* host, const HotKeyOption& hotKey, const HotKeyValue& loaded,
                   const CMyHotKeyControlWrapper& field, const wxCheckBox& windowsKey,
                   const char* failureText)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!host || !config || !host->HasHotKeyCommand(hotKey.id))
        return;
    ApplyHotKeyChange(*host, *config, hotKey, loaded, ReadHotKeyRow(field, windowsKey),
                      failureText);
}
