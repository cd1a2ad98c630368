#include "Utility/MyHotKeyControlWrapper.h"

#include "Platform/HotKeys.h"
#include "Utility/Helpers.h"

#include <wx/log.h>

namespace {

const wxUint16 windowsKeyBit = 0x40;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CMyHotKeyControlWrapper, platform::HotKeyCtrl);

CMyHotKeyControlWrapper::CMyHotKeyControlWrapper() = default;

CMyHotKeyControlWrapper::CMyHotKeyControlWrapper(wxWindow* parent, wxWindowID id,
                                                 const wxPoint& pos, const wxSize& size, long style,
                                                 const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

CMyHotKeyControlWrapper::~CMyHotKeyControlWrapper() = default;

void CMyHotKeyControlWrapper::GetHotKey(wxUint16& virtualKey, wxUint16& modifiers) const
{
    wxASSERT_MSG(GetHandle(), "the hot-key field has no window");
    int key = 0;
    int flags = 0;
    GetCombination(key, flags);
    virtualKey = static_cast<wxUint16>(key & 0xFF);
    modifiers = static_cast<wxUint16>(flags & 0xFF);
}

void CMyHotKeyControlWrapper::SetHotKey(wxUint16 virtualKey, wxUint16 modifiers)
{
    SetCombination(virtualKey & 0xFF, modifiers & 0xFF & ~windowsKeyBit);
}

bool CMyHotKeyControlWrapper::MyRegisterHotKey(wxWindow* window, int id, wxUint16 modifiers,
                                               wxUint16 virtualKey, const wxString& message)
{
    if (virtualKey == 0)
        return true;
    if (platform::RegisterHotKey(window, id, HotKeyFlagsToModifiers(modifiers), virtualKey))
        return true;
    wxLogError("%s", message);
    return false;
}

void CMyHotKeyControlWrapper::SetFocusFromKbd() {}

wxSize CMyHotKeyControlWrapper::DoGetBestSize() const
{
    return DoGetSizeFromTextSize(Scaled(this, 180), -1);
}

wxSize CMyHotKeyControlWrapper::DoGetSizeFromTextSize(int xlen, int ylen) const
{
    // Measured as the toolkit measures a single-line text field.
    return platform::HotKeyCtrl::DoGetSizeFromTextSize(xlen, ylen);
}

wxUint16 HotKeyFlagsToModifiers(wxUint16 modifiers)
{
    wxUint16 result = 0;
    if (modifiers & windowsKeyBit)
        result |= platform::HOTKEY_MOD_WIN;
    if (modifiers & platform::HotKeyCtrl::HOTKEYF_SHIFT)
        result |= platform::HOTKEY_MOD_SHIFT;
    if (modifiers & platform::HotKeyCtrl::HOTKEYF_CONTROL)
        result |= platform::HOTKEY_MOD_CONTROL;
    if (modifiers & platform::HotKeyCtrl::HOTKEYF_ALT)
        result |= platform::HOTKEY_MOD_ALT;
    return result;
}
