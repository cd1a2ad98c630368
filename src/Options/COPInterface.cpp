#include "Options/COPInterface.h"

#include "GUI/TwoStepCreate.h"
#include "Options/OptionsHost.h"
#include "Options/PropertyGrid.h"
#include "Utility/Helpers.h"

#include <wx/config.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include <utility>

namespace {

using O = MainFrameOptions;

constexpr const char* lineHeightKey = "/Options/InterfaceLineHeight";

// The highlight check boxes and the live values they show.
const struct
{
    const char* name;
    bool O::*flag;
} highlightFlags[] = {
    {"HighlightPastedIgtems", &O::highlightPastedItems},
    {"HighlightMakeBold", &O::highlightMakeBold},
    {"HighlightChangeTextColor", &O::highlightChangeTextColor},
    {"HighlightChangeBackgroundColor", &O::highlightChangeBackgroundColor},
};

WholeNumber LineHeightRange()
{
    const NumberOption* option = FindNumberOption(lineHeightKey);
    wxCHECK_MSG(option, (WholeNumber{16, 10, 40}), "undeclared option");
    return option->number;
}

wxColour ColourOf(wxPropertyGridManager& grid, const char* name)
{
    wxColour colour;
    colour << grid.GetPropertyValue(name);
    return colour;
}

wxString Html(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}

// The grid's first size; it also sets how large the page asks to be (a grid
// made at no size at all lays out its description box at a negative width).
wxSize GridSize(const wxWindow* page)
{
    return wxSize(Scaled(page, 440), Scaled(page, 380));
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(COPInterface, wxPanel);

COPInterface::COPInterface() = default;

COPInterface::COPInterface(wxWindow* parent, OptionsHost& optionsHost, wxWindowID id,
                           const wxPoint& pos, const wxSize& size, long style)
    : host(&optionsHost)
{
    Create(parent, id, pos, size, style);
}

bool COPInterface::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                          long style)
{
    return CreatePanelInTwoSteps(*this, &COPInterface::CreateControls, parent, id, pos, size, style,
                                 PanelPlace::centred);
}

void COPInterface::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    pPropertyGridManager =
        CreateDescribedPropertyGrid(this, ID_PROPERTY_GRID, GridSize(this),
                                    wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER | wxPG_TOOLTIPS);
    sizer->Add(pPropertyGridManager, 1, wxEXPAND | wxALL, 2);
    pPage = pPropertyGridManager->AddPage("Default");

    wxPGChoices toolbar;
    toolbar.Add(_("No toolbar"), 0);
    toolbar.Add(_("Small icons"), 1);
    toolbar.Add(_("Big icons"), 2);
    pPage->Append(new wxEnumProperty(_("Toolbar settings"), "ToolbarSettings", toolbar));
    pPage->SetPropertyHelpString("ToolbarSettings",
                                 _("You need restart program after change this option"));

    pPage->Append(new wxPropertyCategory(_("General")));
    pPage->Append(new wxBoolProperty(_("Use custom settings"), "UseCustomInterfaceSettings"));
    pPage->Append(new wxFontProperty("Font", "InterfaceFont"));
    pPage->Append(new wxColourProperty("Text color", "InterfaceFgColour"));
    pPage->Append(new wxColourProperty("Background color", "InterfaceBgColour"));
    pPage->Append(new wxIntProperty(_("Line Height"), "InterfaceLineHeight"));
    const WholeNumber lineHeight = LineHeightRange();
    pPage->SetPropertyAttribute("InterfaceLineHeight", wxPG_ATTR_MIN, lineHeight.min);
    pPage->SetPropertyAttribute("InterfaceLineHeight", wxPG_ATTR_MAX, lineHeight.max);

    pPage->Append(new wxPropertyCategory(_("highlighting")));
    pPage->Append(new wxBoolProperty(_("Highlight pasted items"), "HighlightPastedIgtems"));
    pPage->SetPropertyHelpString("HighlightPastedIgtems",
                                 _("Change colors for pasted item, so you can find it quickly"));
    pPage->Append(new wxBoolProperty(_("Make bold"), "HighlightMakeBold"));
    pPage->Append(new wxBoolProperty(_("Change text color"), "HighlightChangeTextColor"));
    pPage->Append(new wxColourProperty(_("Text color"), "HighlightTextColor"));
    pPage->Append(
        new wxBoolProperty(_("Change background color"), "HighlightChangeBackgroundColor"));
    pPage->Append(new wxColourProperty(_("Background color"), "HighlightBackgroundColor"));

    pPropertyGridManager->GetGrid()->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);

    Load();
    // Wide enough for the font's whole description beside the middle.
    FitGridColumns(*pPropertyGridManager, true);
}

void COPInterface::Load()
{
    wxCHECK_RET(host, "the options pages need the main window");
    const MainFrameOptions& live = host->GetLiveOptions();
    const wxConfigBase* config = wxConfigBase::Get(false);
    wxPropertyGridManager& grid = *pPropertyGridManager;

    grid.SetPropertyValue("ToolbarSettings", live.toolbarSettings);
    customSettingsAtLoad = ReadStoredBool(config, "/Options/UseCustomInterfaceSettings");
    grid.SetPropertyValue("UseCustomInterfaceSettings", customSettingsAtLoad);
    wxVariant font;
    font << GetFontFromConfig("/Options/InterfaceFont");
    grid.SetPropertyValue("InterfaceFont", font);
    for (const auto& [name, key] : {std::pair{"InterfaceFgColour", "/Options/InterfaceFgColour"},
                                    std::pair{"InterfaceBgColour", "/Options/InterfaceBgColour"}}) {
        wxVariant colour;
        colour << wxColour(ReadStoredText(config, key));
        grid.SetPropertyValue(name, colour);
    }
    grid.SetPropertyValue("InterfaceLineHeight", ReadNumberOption(lineHeightKey));

    for (const auto& highlight : highlightFlags)
        grid.SetPropertyValue(highlight.name, live.*highlight.flag);
    wxVariant textColour;
    textColour << live.highlightTextColor;
    grid.SetPropertyValue("HighlightTextColor", textColour);
    wxVariant backgroundColour;
    backgroundColour << live.highlightBackgroundColor;
    grid.SetPropertyValue("HighlightBackgroundColor", backgroundColour);

    // What Load put in is no change of the user's.
    grid.ClearModifiedStatus();
}

void COPInterface::Save()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!host || !config || !pPropertyGridManager->IsAnyModified())
        return;
    MainFrameOptions& live = host->GetLiveOptions();
    wxPropertyGridManager& grid = *pPropertyGridManager;

    SetLiveOption(live, &O::toolbarSettings, grid.GetPropertyValueAsLong("ToolbarSettings"),
                  *config);

    const bool custom = grid.GetPropertyValueAsBool("UseCustomInterfaceSettings");
    config->Write("/Options/UseCustomInterfaceSettings", custom);
    wxFont font;
    font << grid.GetPropertyValue("InterfaceFont");
    config->Write("/Options/InterfaceFont", font.GetNativeFontInfoDesc());
    config->Write("/Options/InterfaceFgColour", Html(ColourOf(grid, "InterfaceFgColour")));
    config->Write("/Options/InterfaceBgColour", Html(ColourOf(grid, "InterfaceBgColour")));
    config->Write(lineHeightKey, HoldInRange(LineHeightRange(),
                                             grid.GetPropertyValueAsLong("InterfaceLineHeight")));

    if (customSettingsAtLoad && !custom)
        host->RestoreInterfaceLook();
    else
        host->ApplyInterfaceLook();

    SetLiveOption(live, &O::highlightPastedItems,
                  grid.GetPropertyValueAsBool("HighlightPastedIgtems"), *config);
    SetLiveOption(live, &O::highlightMakeBold, grid.GetPropertyValueAsBool("HighlightMakeBold"),
                  *config);
    SetLiveOption(live, &O::highlightChangeTextColor,
                  grid.GetPropertyValueAsBool("HighlightChangeTextColor"), *config);
    SetLiveOption(live, &O::highlightTextColor, ColourOf(grid, "HighlightTextColor"), *config);
    SetLiveOption(live, &O::highlightChangeBackgroundColor,
                  grid.GetPropertyValueAsBool("HighlightChangeBackgroundColor"), *config);
    SetLiveOption(live, &O::highlightBackgroundColor, ColourOf(grid, "HighlightBackgroundColor"),
                  *config);
}
