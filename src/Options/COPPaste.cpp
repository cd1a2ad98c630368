#include "Options/COPPaste.h"

#include "GUI/TwoStepCreate.h"
#include "Options/OptionsHost.h"
#include "Utility/Helpers.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// The field's text as the delay: optional leading blanks and one sign, then
// digits to the end, without overflow. A number above the largest delay, or
// written with a minus sign, is the largest delay.
bool ParseDelay(const wxString& text, unsigned long& delay)
{
    const std::string digits = text.utf8_string();
    size_t position = 0;
    while (position < digits.size() && std::isspace(static_cast<unsigned char>(digits[position])))
        ++position;
    bool negative = false;
    if (position < digits.size() && (digits[position] == '+' || digits[position] == '-')) {
        negative = digits[position] == '-';
        ++position;
    }
    if (position == digits.size())
        return false;
    unsigned long value = 0;
    for (; position < digits.size(); ++position) {
        const char digit = digits[position];
        if (digit < '0' || digit > '9')
            return false;
        if (value > (ULONG_MAX - static_cast<unsigned long>(digit - '0')) / 10)
            return false;
        value = value * 10 + static_cast<unsigned long>(digit - '0');
    }
    delay = negative && value != 0 ? COPPaste::maxDelay : std::min(value, COPPaste::maxDelay);
    return true;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(COPPaste, wxPanel);

wxBEGIN_EVENT_TABLE(COPPaste, wxPanel)
    EVT_TEXT(ID_DELAY_TEXT, COPPaste::OnDelayTextChanged)
wxEND_EVENT_TABLE()

COPPaste::COPPaste() = default;

COPPaste::COPPaste(wxWindow* parent, OptionsHost& optionsHost, wxWindowID id, const wxPoint& pos,
                   const wxSize& size, long style)
    : host(&optionsHost)
{
    Create(parent, id, pos, size, style);
}

bool COPPaste::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                      long style)
{
    return CreatePanelInTwoSteps(*this, &COPPaste::CreateControls, parent, id, pos, size, style,
                                 PanelPlace::centred);
}

void COPPaste::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5);
    pasteWithCtrlVCheck =
        new wxCheckBox(this, ID_PASTE_WITH_CTRL_V, _("Emulate Ctrl+V for pasting"));
    pasteWithCtrlVCheck->SetToolTip(
        _("Emulate Ctrl+V or Shift+Insert when pasting clip from Kestrilog."));
    sizer->Add(pasteWithCtrlVCheck, 0, wxEXPAND | wxALL, 7);
    sizer->Add(5, 5);
    restoreClipboardCheck = new wxCheckBox(this, ID_RESTORE_CLIPBOARD,
                                           _("Restore clipboard contents after pasting a Clip"));
    sizer->Add(restoreClipboardCheck, 0, wxEXPAND | wxALL, 7);
    sizer->Add(5, 5);

    auto* box = new wxStaticBox(this, wxID_ANY, _("Compatibility Delay (ms)"));
    auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
    sizer->Add(boxSizer, 0, wxEXPAND | wxTOP | wxBOTTOM, 15);
    // At most three typed characters, held by the text-changed handler: a
    // length limit of the field itself would also keep it from showing the
    // largest delay, which has four.
    delayText = new wxTextCtrl(boxSizer->GetStaticBox(), ID_DELAY_TEXT);
    boxSizer->Add(delayText, 0, wxALL, 10);
    auto* note = new wxStaticText(
        boxSizer->GetStaticBox(), wxID_STATIC,
        _("This is used for troubleshooting only and should normally be set to 70 ms or less. If "
          "you experience problems while pasting clips, try increasing this value up to 200 ms "
          "if required. You may also want to disable restoration of clipboard contents."));
    note->Wrap(Scaled(this, 450));
    boxSizer->Add(note, 1, wxALL, 5);

    Load();
}

void COPPaste::Load()
{
    wxCHECK_RET(host, "the options pages need the main window");
    const MainFrameOptions& live = host->GetLiveOptions();
    restoreClipboardCheck->SetValue(live.restoreClipboard);
    pasteWithCtrlVCheck->SetValue(live.pasteWithCtrlV);
    delayValue = live.pasteSleep < 0
                     ? maxDelay
                     : std::min(static_cast<unsigned long>(live.pasteSleep), maxDelay);
    delayAcceptedText = wxString::Format("%i", static_cast<int>(delayValue));
    // Through the text-changed handler, which notes the caret.
    delayText->SetValue(delayAcceptedText);
}

void COPPaste::OnDelayTextChanged(wxCommandEvent&)
{
    wxString text = delayText->GetValue();
    if (text.empty() || text == " ")
        text = "0";
    unsigned long value = 0;
    const bool typedTooLong = text.length() > maxTypedLength && text != delayAcceptedText;
    if (!typedTooLong && ParseDelay(text, value)) {
        delayValue = value;
        delayCaret = delayText->GetInsertionPoint();
        delayAcceptedText = wxString::Format("%i", static_cast<int>(delayValue));
    }
    if (delayText->GetValue() != delayAcceptedText) {
        delayText->ChangeValue(delayAcceptedText);
        delayText->SetInsertionPoint(std::min(delayCaret, delayText->GetLastPosition()));
    }
}

void COPPaste::Save()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!host || !config)
        return;
    MainFrameOptions& live = host->GetLiveOptions();
    SetLiveOptionIfChanged(live, &MainFrameOptions::restoreClipboard,
                           restoreClipboardCheck->GetValue(), *config);
    SetLiveOptionIfChanged(live, &MainFrameOptions::pasteWithCtrlV, pasteWithCtrlVCheck->GetValue(),
                           *config);
    SetLiveOption(live, &MainFrameOptions::pasteSleep, static_cast<long>(delayValue), *config);
}
