#pragma once

// A field in which the user presses a key combination, in place of the
// Windows hot-key control. Its value is a virtual-key code and the control's
// flags (Shift 1, Ctrl 2, Alt 4, extended key 8). While it has the focus our
// global hot keys are suspended, so that the user can press a combination
// that is registered now and see it here.

#include <wx/textctrl.h>

#include <memory>

namespace platform {

class HotKeySuspension;

class HotKeyCtrl : public wxTextCtrl
{
public:
    enum Flags
    {
        HOTKEYF_SHIFT = 0x01,
        HOTKEYF_CONTROL = 0x02,
        HOTKEYF_ALT = 0x04,
        HOTKEYF_EXT = 0x08,
    };

    HotKeyCtrl();
    ~HotKeyCtrl() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name);

    // Key code 0 means that no combination is set.
    void GetCombination(int& virtualKey, int& flags) const;
    void SetCombination(int virtualKey, int flags);

    // The combination as the field shows it, for example "Ctrl + Shift + Up".
    static wxString CombinationText(int virtualKey, int flags);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void ShowCombination();
    void ShowHeldModifiers(const wxKeyEvent& event);
    void StartSuspension();
    void EndSuspension();

    int virtualKey = 0;
    int flags = 0;
    std::unique_ptr<HotKeySuspension> suspension;

    wxDECLARE_DYNAMIC_CLASS(HotKeyCtrl);
    wxDECLARE_EVENT_TABLE();
};

} // namespace platform
