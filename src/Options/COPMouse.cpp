#include "Options/COPMouse.h"

#include "GUI/TwoStepCreate.h"
#include "Options/OptionsHost.h"
#include "Utility/Helpers.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// The live values of the four corners, in the order of the page's boxes.
constexpr std::array<bool MainFrameOptions::*, 4> cornerFields = {
    &MainFrameOptions::mouseCorner1, &MainFrameOptions::mouseCorner2,
    &MainFrameOptions::mouseCorner3, &MainFrameOptions::mouseCorner4};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(COPMouse, wxPanel);

COPMouse::COPMouse() = default;

COPMouse::COPMouse(wxWindow* parent, OptionsHost& optionsHost, wxWindowID id, const wxPoint& pos,
                   const wxSize& size, long style)
    : host(&optionsHost)
{
    Create(parent, id, pos, size, style);
}

bool COPMouse::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                      long style)
{
    return CreatePanelInTwoSteps(*this, &COPMouse::CreateControls, parent, id, pos, size, style,
                                 PanelPlace::centred);
}

void COPMouse::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* buttonBox = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, _("Open Kestrilog when mouse button is held:")),
        wxVERTICAL);
    wxWindow* buttonParent = buttonBox->GetStaticBox();
    sizer->Add(buttonBox, 0, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    buttonBox->Add(row, 0, wxEXPAND | wxALL, 10);
    // The item index is the stored mode; the extra buttons keep their names
    // in every language.
    const wxString buttons[] = {_("None"), _("Middle"), _("Right"), _("Left"), "X1", "X2"};
    buttonChoice =
        new wxComboBox(buttonParent, ID_BUTTON_CHOICE, wxEmptyString, wxDefaultPosition,
                       wxDefaultSize, WXSIZEOF(buttons), buttons, wxCB_READONLY | wxCB_DROPDOWN);
    row->Add(buttonChoice, 0, wxALL, 10);
    row->Add(10, 10);
    row->Add(new wxStaticText(buttonParent, wxID_STATIC, _("Delay:")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    delaySlider = new wxSlider(buttonParent, ID_DELAY_SLIDER, 1, 1, 10, wxDefaultPosition,
                               wxDefaultSize, wxSL_HORIZONTAL);
    // Wide enough to tell its ten steps apart.
    row->Add(delaySlider, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sendKeyUpCheck = new wxCheckBox(buttonParent, ID_SEND_KEY_UP, _("&Send key up event"));
    buttonBox->Add(sendKeyUpCheck, 0, wxEXPAND | wxLEFT | wxBOTTOM, 20);

    sizer->Add(20, 20);

    auto* cornerBox = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY,
                        _("Open Kestrilog when mouse pointer in a corner of the screen")),
        wxVERTICAL);
    wxWindow* cornerParent = cornerBox->GetStaticBox();
    sizer->Add(cornerBox, 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    cornerBox->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    const wxString corners[] = {_("Top Left"), _("Top Right"), _("Bottom Left"), _("Bottom Right")};
    for (size_t i = 0; i < cornerChecks.size(); ++i) {
        cornerChecks[i] =
            new wxCheckBox(cornerParent, ID_CORNER_TOP_LEFT + static_cast<int>(i), corners[i]);
        grid->Add(cornerChecks[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    }

    sizer->Add(30, 30);

    auto* note = new wxStaticText(
        this, wxID_STATIC,
        _("Unfortunately, these functions can cause problems in some applications or won't work "
          "at 100%. So, if you see any problems try to change options  and find a combination "
          "that will work best for you. We recommend to use Middle\\X1\\X2 button."));
    note->Wrap(Scaled(this, 450));
    sizer->Add(note, 0, wxEXPAND | wxALL, 7);

    Load();
}

void COPMouse::Load()
{
    wxCHECK_RET(host, "the options pages need the main window");
    const MainFrameOptions& live = host->GetLiveOptions();
    if (live.mouseMode >= 0 && live.mouseMode < static_cast<long>(buttonChoice->GetCount()))
        buttonChoice->SetSelection(static_cast<int>(live.mouseMode));
    sendKeyUpCheck->SetValue(live.mouseSendKeyUp);
    const long position = live.mouseDelay / delayStep;
    delaySlider->SetValue(
        static_cast<int>(std::clamp<long>(position, delaySlider->GetMin(), delaySlider->GetMax())));
    for (size_t i = 0; i < cornerChecks.size(); ++i)
        cornerChecks[i]->SetValue(live.*cornerFields[i]);
}

void COPMouse::Save()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!host || !config)
        return;
    MainFrameOptions& live = host->GetLiveOptions();
    const int button = buttonChoice->GetSelection();
    if (button != wxNOT_FOUND)
        SetLiveOptionIfChanged(live, &MainFrameOptions::mouseMode, static_cast<long>(button),
                               *config);
    SetLiveOptionIfChanged(live, &MainFrameOptions::mouseSendKeyUp, sendKeyUpCheck->GetValue(),
                           *config);
    SetLiveOptionIfChanged(live, &MainFrameOptions::mouseDelay,
                           static_cast<long>(delaySlider->GetValue()) * delayStep, *config);
    for (size_t i = 0; i < cornerChecks.size(); ++i)
        SetLiveOptionIfChanged(live, cornerFields[i], cornerChecks[i]->GetValue(), *config);
    // Also unchanged: the watcher always ends in the state the options ask.
    host->ReinstallMouseWatcher();
}
