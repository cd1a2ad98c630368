#pragma once

// The hot-key field of the options dialog and the first-run wizard, and the
// one way the program registers a global hot key. A hot key is stored and
// passed as a pair: the virtual-key code and the field's modifier byte (Shift
// 0x01, Ctrl 0x02, Alt 0x04, extended key 0x08, and 0x40 for the Windows key,
// which the field cannot capture and the dialogs take from a check box).

#include "Platform/HotKeyCtrl.h"

#include <wx/defs.h>

class CMyHotKeyControlWrapper : public platform::HotKeyCtrl
{
public:
    CMyHotKeyControlWrapper();
    CMyHotKeyControlWrapper(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = 0,
                            const wxString& name = "hotkey");
    ~CMyHotKeyControlWrapper() override;

    // The combination in the field; the Windows bit never comes from it.
    void GetHotKey(wxUint16& virtualKey, wxUint16& modifiers) const;
    // Shows a combination; the Windows bit is left to the dialog's check box.
    void SetHotKey(wxUint16 virtualKey, wxUint16 modifiers);

    // Registers the pair as hot key `id` of `window`. A key code of 0 is no
    // hot key: nothing is registered and that counts as success. A failure
    // logs `message` as an error and returns false; nothing is retried.
    static bool MyRegisterHotKey(wxWindow* window, int id, wxUint16 modifiers, wxUint16 virtualKey,
                                 const wxString& message);

    // The toolkit's keyboard navigation does not put the focus into the
    // field; a click does. (Tab pressed in the field still moves on.)
    void SetFocusFromKbd() override;

protected:
    wxSize DoGetBestSize() const override;
    wxSize DoGetSizeFromTextSize(int xlen, int ylen = -1) const override;

private:
    wxDECLARE_DYNAMIC_CLASS(CMyHotKeyControlWrapper);
};

// The registration modifiers of a modifier byte: Windows key (0x40) -> Win 8,
// Shift -> 4, Ctrl -> 2, Alt -> 1. The extended-key bit and every other bit
// give nothing.
wxUint16 HotKeyFlagsToModifiers(wxUint16 modifiers);
