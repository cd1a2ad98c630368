// The first-run wizard's pages that act: the hot-key pages and the first
// practice page.
#include "Core/MyClipboardBase.h"
#include "Options/HotKeyChange.h"
#include "Options/MyWizard.h"
#include "Options/OptionsHost.h"
#include "Options/WizardLook.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The wizard's Next button (the one that reads Finish on the last page).
wxWindow* FindNextButton(const wxWindow* page)
{
    return page->GetParent() ? page->GetParent()->FindWindow(wxID_FORWARD) : nullptr;
}

// A row of a hot-key page: the "Win + " box and the field.
void AddHotKeyRow(WizardPageLayout& layout, CMyHotKeyControlWrapper*& field,
                  wxCheckBox*& windowsKey)
{
    wxSizer* row = layout.AddRow(true);
    windowsKey = new wxCheckBox(layout.Page(), wxID_ANY, _("Win + "));
    row->Add(windowsKey, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    field = new CMyHotKeyControlWrapper(layout.Page(), wxID_ANY);
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL, 0);
}

const HotKeyOption& HotKey(int id)
{
    return GetHotKeyOptions()[static_cast<size_t>(id - MainFrameOptions::HOTKEY_MAIN)];
}

} // namespace

// Both hot-key pages.

wxBEGIN_EVENT_TABLE(WPHotKeyPage, wxWizardPageSimple)
    EVT_TIMER(WPHotKeyPage::ID_FOCUS_TIMER, WPHotKeyPage::OnFocusTimer)
wxEND_EVENT_TABLE()

WPHotKeyPage::WPHotKeyPage(wxWizard* parent, OptionsHost* host)
    : wxWizardPageSimple(parent), host(host)
{
    focusTimer.SetOwner(this, ID_FOCUS_TIMER);
}

void WPHotKeyPage::OnFocusTimer(wxTimerEvent&)
{
    if (wxWindow* next = FindNextButton(this))
        next->SetFocus();
}

// The main hot key.

wxIMPLEMENT_DYNAMIC_CLASS(WPHotKey1, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WPHotKey1, WPHotKeyPage)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, WPHotKey1::OnPageChanged)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPHotKey1::OnPageChanging)
wxEND_EVENT_TABLE()

WPHotKey1::WPHotKey1(wxWizard* parent, OptionsHost* host) : WPHotKeyPage(parent, host)
{
    CreateControls();
    GetSizer()->Fit(this);
}

void WPHotKey1::CreateControls()
{
    WizardPageLayout layout(this);
    layout.AddTitle(_("Select Main Hot Key"), true);
    layout.AddText(_("When you need data which have been copied to the clipboard earlier, just "
                     "press the main hot key and the clip selection dialog box will appear on the "
                     "screen."));
    rowLabel = layout.AddHeading(_("What Hot Key do you prefer?"));
    layout.AddText(_("Just place the cursor into the field below and press any key combination"));
    AddHotKeyRow(layout, hotKeyField, windowsKeyCheck);
    layout.AddText(_("Click Next if Ctrl+D is suitable for you"));
}

void WPHotKey1::OnPageChanged(wxWizardEvent& event)
{
    event.Skip();
    focusTimer.StartOnce(80);
    loaded = LoadHotKeyRow(host, HotKey(MainFrameOptions::HOTKEY_MAIN), *hotKeyField,
                           *windowsKeyCheck, rowLabel);
}

void WPHotKey1::OnPageChanging(wxWizardEvent& event)
{
    event.Skip();
    if (!event.GetDirection())
        return;
    const HotKeyOption& hotKey = HotKey(MainFrameOptions::HOTKEY_MAIN);
    SaveHotKeyRow(host, hotKey, loaded, *hotKeyField, *windowsKeyCheck, hotKey.failureText);
}

// The Quick Copy hot keys.

wxIMPLEMENT_DYNAMIC_CLASS(WPHotKey2, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WPHotKey2, WPHotKeyPage)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, WPHotKey2::OnPageChanged)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPHotKey2::OnPageChanging)
wxEND_EVENT_TABLE()

namespace {

constexpr int quickCopyHotKeys[] = {MainFrameOptions::HOTKEY_PREV_CLIP,
                                    MainFrameOptions::HOTKEY_NEXT_CLIP};

} // namespace

WPHotKey2::WPHotKey2(wxWizard* parent, OptionsHost* host) : WPHotKeyPage(parent, host)
{
    CreateControls();
    GetSizer()->Fit(this);
}

void WPHotKey2::CreateControls()
{
    WizardPageLayout layout(this);
    layout.AddTitle(_("Select Hot Key for quick copying"), true);
    layout.AddText(_("You can quickly copy any saved clip back to the clipboard even without "
                     "opening clip selection dialog box. Just use these two hot keys:"));
    layout.AddText(_("Change them if you prefer other hot key combinations"));
    rowLabels[0] = layout.AddBold(_("Quick copy the previous clip to the clipboard:"));
    AddHotKeyRow(layout, hotKeyFields[0], windowsKeyChecks[0]);
    rowLabels[1] = layout.AddBold(_("Quick copy the next clip to the clipboard"));
    AddHotKeyRow(layout, hotKeyFields[1], windowsKeyChecks[1]);
    autoPasteCheck = layout.AddCheckBox(
        wxID_ANY, _("Automatically paste a clip after the Quick Copy (when you release keys)"));
    layout.AddText(_("Just click Next if these combinations are suitable for you"));
}

void WPHotKey2::OnPageChanged(wxWizardEvent& event)
{
    event.Skip();
    focusTimer.StartOnce(80);
    for (size_t row = 0; row < loaded.size(); ++row)
        loaded[row] = LoadHotKeyRow(host, HotKey(quickCopyHotKeys[row]), *hotKeyFields[row],
                                    *windowsKeyChecks[row], rowLabels[row]);
    if (host)
        autoPasteCheck->SetValue(host->GetLiveOptions().automaticalyPasteClipAtQuickCopy);
}

void WPHotKey2::OnPageChanging(wxWizardEvent& event)
{
    event.Skip();
    if (!event.GetDirection())
        return;
    for (size_t row = 0; row < loaded.size(); ++row) {
        const HotKeyOption& hotKey = HotKey(quickCopyHotKeys[row]);
        SaveHotKeyRow(host, hotKey, loaded[row], *hotKeyFields[row], *windowsKeyChecks[row],
                      hotKey.failureText);
    }
    wxConfigBase* config = wxConfigBase::Get(false);
    if (host && config)
        SetLiveOptionIfChanged(host->GetLiveOptions(),
                               &MainFrameOptions::automaticalyPasteClipAtQuickCopy,
                               autoPasteCheck->GetValue(), *config);
}

// The first practice.

wxIMPLEMENT_DYNAMIC_CLASS(WPPractice1, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WPPractice1, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, WPPractice1::OnPageChanged)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPPractice1::OnPageChanging)
    EVT_BUTTON(WPPractice1::ID_COPY_CLIPS, WPPractice1::OnCopyClipsClick)
    EVT_CHECKBOX(WPPractice1::ID_UNDERSTAND, WPPractice1::OnUnderstandClick)
    EVT_TIMER(WPPractice1::ID_CLIP_TIMER, WPPractice1::OnClipTimer)
wxEND_EVENT_TABLE()

const std::array<const char*, 6>& WPPractice1::GetPracticeClips()
{
    static const std::array<const char*, 6> clips = {
        wxTRANSLATE("Example of clip #1"),
        wxTRANSLATE("Second clip"),
        wxTRANSLATE("This is really very...\nvery\nvery...\n...very long clip in several lines"),
        wxTRANSLATE("Just one more text for your practice"),
        wxTRANSLATE("Now you know that it's easy to paste text from the clipboard history, do "
                    "you?"),
        wxTRANSLATE("Last copied clip"),
    };
    return clips;
}

WPPractice1::WPPractice1(wxWizard* parent) : wxWizardPageSimple(parent)
{
    clipTimer.SetOwner(this, ID_CLIP_TIMER);
    CreateControls();
    GetSizer()->Fit(this);
}

void WPPractice1::CreateControls()
{
    WizardPageLayout layout(this);
    layout.AddTitle(_("Practice page"), true);
    layout.AddText(_("Now you are ready to paste clip from the clipboard history. Try to do this "
                     "in order to understand main principles of work"));
    layout.AddText(_("1. First of all, press this button in order to copy a few clips to the "
                     "clipboard"));
    copyClipsButton = new wxButton(this, ID_COPY_CLIPS, _("Copy a few Clips to Clipboard"));
    layout.Add(copyClipsButton, wxALIGN_CENTRE_HORIZONTAL);
    layout.AddText(_("2. Now place the cursor into the input field below and press the hot key you "
                     "selected (CTRL+D by default). Select any clip and press Enter."));
    inputField = layout.AddInputField(ID_INPUT, 120);
    // Bold from its creation on, taken from the page: a font set on the box
    // afterwards reaches the toolkit's size of it only later, and the box is
    // laid out meanwhile at its former, smaller size, below its own minimum.
    const wxFont pageFont = GetFont();
    SetFont(pageFont.Bold());
    understandCheck =
        new wxCheckBox(this, ID_UNDERSTAND, _("I understand how to work with the program"));
    SetFont(pageFont);
    layout.Add(understandCheck);
}

void WPPractice1::EnableNext(bool enable)
{
    if (wxWindow* next = FindNextButton(this))
        next->Enable(enable);
}

void WPPractice1::OnPageChanged(wxWizardEvent& event)
{
    event.Skip();
    EnableNext(understandCheck->GetValue());
}

void WPPractice1::OnPageChanging(wxWizardEvent& event)
{
    event.Skip();
    EnableNext(true);
}

void WPPractice1::OnUnderstandClick(wxCommandEvent&)
{
    EnableNext(understandCheck->GetValue());
}

void WPPractice1::OnCopyClipsClick(wxCommandEvent&)
{
    wxLogNull quiet;
    copyClipsButton->Disable();
    if (clipTimer.IsRunning())
        return;
    clipStep = 0;
    // A timer of this toolkit always starts; the clips go one by one through
    // the event loop, so that the history tab sees each of them.
    clipTimer.StartOnce(10);
}

void WPPractice1::OnClipTimer(wxTimerEvent&)
{
    const auto& clips = GetPracticeClips();
    const int step = clipStep++;
    if (step == 0)
        clipsNotCopied = 0;
    const size_t clip = std::min(static_cast<size_t>(step), clips.size() - 1);
    // Quiet: a clip that does not reach the clipboard is told in the closing
    // message, not in a log box for each of them.
    {
        wxLogNull quiet;
        if (!PutTextOnClipboard(wxGetTranslation(clips[clip])))
            ++clipsNotCopied;
    }
    if (step == 0) {
        clipTimer.Start(500);
        return;
    }
    if (clip < clips.size() - 1)
        return;
    clipTimer.Stop();
    copyClipsButton->Enable();
    // The message says what happened: a clip that never reached the
    // clipboard is not in the history either.
    if (clipsNotCopied == 0)
        wxMessageBox(_("Test clips were successfully copied to the clipboard"), "Message",
                     wxOK | wxCENTRE, this);
    else
        wxMessageBox(wxString::Format(_("%i of %i test clips could not be copied to the clipboard"),
                                      clipsNotCopied, static_cast<int>(clips.size())),
                     "Message", wxOK | wxCENTRE | wxICON_EXCLAMATION, this);
    // The user may have gone on to another page while the clips went: the
    // keyboard stays where it is then, not on a field nobody sees.
    if (inputField->IsShownOnScreen())
        inputField->SetFocus();
}
