#include "Options/COPAdvanced.h"

#include "Core/ClipDescription.h"
#include "Core/DuplicateCheckList.h"
#include "GUI/TwoStepCreate.h"
#include "Options/OptionsHost.h"
#include "Options/PropertyGrid.h"
#include "Utility/Helpers.h"

#include <wx/config.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include <variant>

namespace {

using O = MainFrameOptions;

// How a property is shown.
enum class Kind
{
    Bool,
    Integer,
    Choice,
    Text,
    LongText,
};

// How a property is applied on save.
enum class Rule
{
    // The live value and its key, whatever the value.
    Live,
    // The same, for a whole number that is not negative.
    LiveUnlessNegative,
    // The same, when the value differs from the live value.
    LiveWhenChanged,
    // The stored order of the history tree, refreshed when it changed.
    NewestAtTop,
    // A display count of the history tab (at least 1), relabelled when it
    // changed.
    LessCount,
    MoreCount,
    // The longest title of new clips: above 0, when it changed.
    TitleLength,
    // The capacity of the duplicate list: not negative.
    DuplicateCount,
    // A stored bool without a live value.
    StoredBool,
};

struct Row
{
    // Null at the top level; shown untranslated when `categoryAsIs`.
    const char* category;
    const char* name;
    Kind kind;
    const char* label;
    const char* help;
    // The live value, or the key of an option without one.
    std::variant<MainFrameOption::Field, const char*> option;
    Rule rule;
    bool categoryAsIs = false;
};

constexpr const char* tooltips = wxTRANSLATE("Tooltip options");
constexpr const char* cvif = "Clipboard Viewer Ignore Format";
constexpr const char* incremental = wxTRANSLATE("Incremental search");
constexpr const char* troubleshooting = wxTRANSLATE("Troubleshooting");
constexpr const char* cvifHelp = wxTRANSLATE(
    "Turn this on if you are using other clipboard managers that monitor clipboard data in order "
    "to avoid problems");

// The grid, in display order. The help of the search address is made from
// its default at run time.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {nullptr, "NewestClipsAtTheTop", Kind::Bool, wxTRANSLATE("Latest clips at the top"),
         nullptr, "/Options/NewestClipsAtTheTop", Rule::NewestAtTop},
        {nullptr, "CountLastClipsToShowLess", Kind::Integer,
         wxTRANSLATE("Number of last clips to show (Less)"), nullptr,
         "/Options/countLastClipsToShowLess", Rule::LessCount},
        {nullptr, "CountLastClipsToShowMore", Kind::Integer,
         wxTRANSLATE("Number of last clips to show (More)"), nullptr,
         "/Options/countLastClipsToShowMore", Rule::MoreCount},
        {nullptr, "AlwaysMoveFocusToNewCatchedClip", Kind::Bool,
         wxTRANSLATE("Always move focus to newly captured clip"),
         wxTRANSLATE("In other case, focus will be automatically moved to new clip only if "
                     "current clip is last in list."),
         &O::alwaysMoveFocusToNewCatchedClip, Rule::Live},
        {nullptr, "TitleLength", Kind::Integer, wxTRANSLATE("Title length"),
         wxTRANSLATE("Kestrilog creates titles for each clip and stores them in the database. You "
                     "can see these titles in the clipboard history list."),
         &titleLength, Rule::TitleLength},
        {nullptr, "NumberOfDuplicateCheck", Kind::Integer,
         wxTRANSLATE("Number of clips to check for duplicate"),
         wxTRANSLATE("Kestrilog compares every new caught data with several latest clips and "
                     "doesn't save data if it is a duplicate. Remember, the bigger this value "
                     "is, the less duplicate copies at the database would be, and the more "
                     "slowly Kestrilog would work and the more memory it would require. We "
                     "recommend using a value from 5 to 10."),
         DuplicateCheckList::capacityKey, Rule::DuplicateCount},
        {nullptr, "CatchDataCopiedFromKestrilog", Kind::Choice,
         wxTRANSLATE("Catch data when copying clip from Kestrilog"),
         wxTRANSLATE("Should Kestrilog add a new clip to the top of the clipboard history list "
                     "when you copy data from the program? Does not affect the Quick Copy "
                     "feature."),
         &O::catchDataCopiedFromKestrilog, Rule::Live},
        {nullptr, "PastingClipIsDefaultAction", Kind::Bool,
         wxTRANSLATE("Pasting clip to the window is a default action"),
         wxTRANSLATE("Turn off this option if you prefer copying clip back into clipboard "
                     "instead of pasting it to the active window by pressing Enter or "
                     "double-clicking at clip tree."),
         &O::pastingClipIsDefaultAction, Rule::Live},
        {nullptr, "SearchString", Kind::Text,
         wxTRANSLATE("Url for search selected text in the web"), nullptr, &O::searchString,
         Rule::LiveWhenChanged},
        {tooltips, "AutomaticallyShowTooltipWhenOpen", Kind::Bool,
         wxTRANSLATE("Automatically show tooltip when main window is opened"),
         wxTRANSLATE("In other case, you should select other clip or press right arrow in order "
                     "to activate tooltip."),
         &O::automaticallyShowTooltipWhenOpen, Rule::Live},
        {tooltips, "ShowTooltipInMainWindow", Kind::Bool,
         wxTRANSLATE("Show the full text of a clip in a tooltip"),
         wxTRANSLATE("If this option is disabled you still can show and hide a tooltip using "
                     "CTRL + Arrow Right and Arrow Left keys"),
         &O::showTooltipInMainWindow, Rule::Live},
        {tooltips, "ShowTooltipImage", Kind::Bool, wxTRANSLATE("Show images in a tooltip"), nullptr,
         &O::showTooltipImage, Rule::Live},
        {tooltips, "TimeToShowTooltip", Kind::Integer, wxTRANSLATE("Time to show a tooltip (ms)"),
         wxTRANSLATE("For a tooltip with the full clip data in the main window (in milliseconds, "
                     "1 second = 1000 ms. Set 0 to cancel automatic hide)"),
         &O::timeToShowTooltip, Rule::LiveUnlessNegative},
        {tooltips, "TimeToShowQuickCopyTooltip", Kind::Integer,
         wxTRANSLATE("Time to show a tooltip for the Quick Copy (ms)"),
         wxTRANSLATE("For a tooltip used for the Quick Copy (in milliseconds, 1 second = 1000 ms. "
                     "Set 0 to cancel automatic hide)"),
         &O::timeToShowQuickCopyTooltip, Rule::LiveUnlessNegative},
        {tooltips, "TitleForQuickCopy", Kind::LongText, wxTRANSLATE("Title for Quick Copy tooltip"),
         wxTRANSLATE("You can use macro %Position% in order to add position of clip in history"),
         &O::titleForQuickCopy, Rule::Live},
        {tooltips, "UseOwnWordWrapForTooltips", Kind::Bool,
         wxTRANSLATE("Use own word-wrap algorithm for tooltip text"),
         wxTRANSLATE("Switch to own word-wrap algorithm for tooltip text under Vista and Window 7 "
                     "as workaround Windows bug."),
         &O::useOwnWordWrapForTooltips, Rule::Live},
        {tooltips, "ClipInfoAtTop", Kind::Bool, wxTRANSLATE("Clip information at the top"), nullptr,
         &O::clipInfoAtTop, Rule::Live},
        {cvif, "DontCatchDataWithCVIF", Kind::Bool,
         wxTRANSLATE("Do not capture data in case of the Clipboard Viewer Ignore Format"),
         wxTRANSLATE("Most of modern password managers add Clipboard Viewer Ignore Format when "
                     "copying passwords to notify that this data should not be saved by "
                     "Clipboard Managers"),
         "/Options/DontCatchDataWithCVIF", Rule::StoredBool, true},
        {cvif, "AddClipboardViewerIgnoreFormatWhenPasting", Kind::Bool,
         wxTRANSLATE("Add CVIF when pasting data to target window"), cvifHelp,
         &O::addCVIFormatWhenPasting, Rule::Live, true},
        {cvif, "AddClipboardViewerIgnoreFormatWhenCopying", Kind::Bool,
         wxTRANSLATE("Add CVIF when copying data"), cvifHelp, &O::addCVIFormatWhenCopying,
         Rule::Live, true},
        {cvif, "AddClipboardViewerIgnoreFormatWhenRestoring", Kind::Bool,
         wxTRANSLATE("Add CVIF when restoring clipboard after pasting data"), cvifHelp,
         &O::addCVIFormatWhenRestoring, Rule::Live, true},
        {incremental, "IncrementalSearch", Kind::Bool, wxTRANSLATE("Incremental search"), nullptr,
         &O::incrementalSearch, Rule::LiveWhenChanged},
        {incremental, "IncrementalSearchStartAfter", Kind::Integer,
         wxTRANSLATE("Start after (characters)"), nullptr, &O::incrementalSearchStartAfter,
         Rule::LiveUnlessNegative},
        {incremental, "IncrementalSearchDelay", Kind::Integer, wxTRANSLATE("Delay (ms)"), nullptr,
         &O::incrementalSearchDelay, Rule::LiveUnlessNegative},
        {troubleshooting, "CatchSleep", Kind::Integer,
         wxTRANSLATE("Delay before catching data (ms)"),
         wxTRANSLATE("Try to increase this value only if you have trouble with catching data "
                     "from Clipboard! Default value is 20"),
         &O::catchSleep, Rule::LiveUnlessNegative},
        {troubleshooting, "FilterOutBigTextClips", Kind::Integer,
         wxTRANSLATE("Filter out big text clips (Kb)"), nullptr, &O::filterOutBigTextClips,
         Rule::LiveUnlessNegative},
    };
    return rows;
}

// The order in which the rows are applied.
constexpr const char* saveOrder[] = {
    "NewestClipsAtTheTop",
    "CountLastClipsToShowLess",
    "CountLastClipsToShowMore",
    "TitleLength",
    "NumberOfDuplicateCheck",
    "CatchDataCopiedFromKestrilog",
    "PastingClipIsDefaultAction",
    "AlwaysMoveFocusToNewCatchedClip",
    "AutomaticallyShowTooltipWhenOpen",
    "ShowTooltipInMainWindow",
    "ShowTooltipImage",
    "TimeToShowTooltip",
    "TimeToShowQuickCopyTooltip",
    "TitleForQuickCopy",
    "UseOwnWordWrapForTooltips",
    "ClipInfoAtTop",
    "DontCatchDataWithCVIF",
    "AddClipboardViewerIgnoreFormatWhenPasting",
    "AddClipboardViewerIgnoreFormatWhenCopying",
    "AddClipboardViewerIgnoreFormatWhenRestoring",
    "IncrementalSearch",
    "IncrementalSearchStartAfter",
    "IncrementalSearchDelay",
    "SearchString",
    "CatchSleep",
    "FilterOutBigTextClips",
};

const Row& FindRow(const char* name)
{
    for (const Row& row : Rows()) {
        if (wxString(row.name) == name)
            return row;
    }
    wxFAIL_MSG("no such property");
    return Rows().front();
}

const char* KeyOf(const Row& row)
{
    const auto* key = std::get_if<const char*>(&row.option);
    return key ? *key : "";
}

wxPGProperty* MakeProperty(const Row& row)
{
    const wxString label = wxGetTranslation(row.label);
    switch (row.kind) {
    case Kind::Bool:
        return new wxBoolProperty(label, row.name);
    case Kind::Integer:
        return new wxIntProperty(label, row.name);
    case Kind::Choice: {
        wxPGChoices choices;
        choices.Add(_("Always"), 0);
        choices.Add(_("Yes, but check for duplicates"), 1);
        choices.Add(_("Never"), 2);
        return new wxEnumProperty(label, row.name, choices);
    }
    case Kind::Text: {
        // The label names the address as the user knows it.
        wxString address = label;
        address.Replace("Url ", "URL ");
        return new wxStringProperty(address, row.name);
    }
    case Kind::LongText:
        return new wxLongStringProperty(label, row.name);
    }
    return nullptr;
}

// The grid's first size; it also sets how large the page asks to be (a grid
// made at no size at all lays out its description box at a negative width).
wxSize GridSize(const wxWindow* page)
{
    return wxSize(Scaled(page, 560), Scaled(page, 380));
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(COPAdvanced, wxPanel);

COPAdvanced::COPAdvanced() = default;

COPAdvanced::COPAdvanced(wxWindow* parent, OptionsHost& optionsHost, wxWindowID id,
                         const wxPoint& pos, const wxSize& size, long style)
    : host(&optionsHost)
{
    Create(parent, id, pos, size, style);
}

bool COPAdvanced::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
{
    return CreatePanelInTwoSteps(*this, &COPAdvanced::CreateControls, parent, id, pos, size, style,
                                 PanelPlace::centred);
}

void COPAdvanced::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    propertyManager = CreateDescribedPropertyGrid(this, ID_PROPERTY_GRID, GridSize(this),
                                                  wxPG_TOOLTIPS | wxPG_BOLD_MODIFIED);
    sizer->Add(propertyManager, 1, wxEXPAND | wxALL, 2);
    propertyPage = propertyManager->AddPage("Default");

    const char* category = nullptr;
    for (const Row& row : Rows()) {
        if (row.category != category) {
            category = row.category;
            propertyPage->Append(new wxPropertyCategory(
                row.categoryAsIs ? wxString(category) : wxGetTranslation(category)));
        }
        propertyPage->Append(MakeProperty(row));
        if (row.help)
            propertyPage->SetPropertyHelpString(row.name, wxGetTranslation(row.help));
    }
    const MainFrameOption* search = FindLiveOption(&O::searchString);
    propertyPage->SetPropertyHelpString(
        "SearchString",
        _("You can use this parameter for customize search engine for search selected text in "
          "the web, default value is ") +
            (search ? GetMainFrameOptionDefault(*search) : wxString()) +
            _(". {SelectedText} will be replaced with selected text"));

    wxPropertyGrid* grid = propertyManager->GetGrid();
    grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    grid->CollapseAll();

    Load();
    // The names and the values stay whole: the names' column as wide as the
    // longest needs (150 pixels cut most of them), the grid as wide as the
    // values need beside it.
    FitGridColumns(*propertyManager, false);
}

void COPAdvanced::Load()
{
    wxCHECK_RET(host, "the options pages need the main window");
    const MainFrameOptions& live = host->GetLiveOptions();
    const wxConfigBase* config = wxConfigBase::Get(false);
    wxPropertyGridManager& grid = *propertyManager;

    for (const Row& row : Rows()) {
        switch (row.rule) {
        case Rule::NewestAtTop:
        case Rule::StoredBool:
            grid.SetPropertyValue(row.name, ReadStoredBool(config, KeyOf(row)));
            continue;
        case Rule::LessCount:
        case Rule::MoreCount:
            grid.SetPropertyValue(row.name, ReadNumberOption(KeyOf(row)));
            continue;
        case Rule::DuplicateCount:
            grid.SetPropertyValue(row.name,
                                  static_cast<long>(DuplicateCheckList::CapacityFromConfig()));
            continue;
        default:
            break;
        }
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                if constexpr (std::is_same_v<F, bool O::*>)
                    grid.SetPropertyValue(row.name, live.*field);
                else if constexpr (std::is_same_v<F, long O::*>)
                    grid.SetPropertyValue(row.name, live.*field);
                else if constexpr (std::is_same_v<F, wxString O::*>)
                    grid.SetPropertyValue(row.name, live.*field);
                else if constexpr (std::is_same_v<F, int*>)
                    grid.SetPropertyValue(row.name, static_cast<long>(*field));
            },
            std::get<MainFrameOption::Field>(row.option));
    }
    grid.ClearModifiedStatus();
}

void COPAdvanced::Save()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!host || !config || !propertyManager->IsAnyModified())
        return;
    MainFrameOptions& live = host->GetLiveOptions();
    wxPropertyGridManager& grid = *propertyManager;

    for (const char* name : saveOrder) {
        const Row& row = FindRow(name);
        const long number = row.kind == Kind::Integer || row.kind == Kind::Choice
                                ? grid.GetPropertyValueAsLong(name)
                                : 0;
        switch (row.rule) {
        case Rule::NewestAtTop: {
            const bool value = grid.GetPropertyValueAsBool(name);
            if (value != ReadStoredBool(config, KeyOf(row))) {
                config->Write(KeyOf(row), value);
                host->SetHistoryNewestAtTop(value);
            }
            continue;
        }
        case Rule::LessCount:
        case Rule::MoreCount:
            if (number >= 1 && number != ReadNumberOption(KeyOf(row))) {
                if (const NumberOption* option = FindNumberOption(KeyOf(row)))
                    config->Write(option->key, HoldInRange(option->number, number));
                if (row.rule == Rule::LessCount)
                    host->UpdateHistoryLessLabel();
                else
                    host->UpdateHistoryMoreLabel();
            }
            continue;
        case Rule::DuplicateCount:
            if (number >= 0) {
                host->SetDuplicateCheckCapacity(number);
                config->Write(KeyOf(row),
                              static_cast<long>(DuplicateCheckList::ClampCapacity(number)));
            }
            continue;
        case Rule::StoredBool:
            config->Write(KeyOf(row), grid.GetPropertyValueAsBool(name));
            continue;
        case Rule::TitleLength:
            if (number > 0 && number != titleLength) {
                titleLength = static_cast<int>(std::min<long>(number, INT_MAX));
                WriteMainFrameOption(*FindLiveOption(&titleLength), live, *config);
            }
            continue;
        case Rule::LiveUnlessNegative:
            if (number < 0)
                continue;
            break;
        case Rule::Live:
        case Rule::LiveWhenChanged:
            break;
        }
        const MainFrameOption::Field& field = std::get<MainFrameOption::Field>(row.option);
        bool changed = true;
        std::visit(
            [&](auto member) {
                using F = decltype(member);
                if constexpr (std::is_same_v<F, bool O::*>) {
                    const bool value = grid.GetPropertyValueAsBool(name);
                    changed = live.*member != value;
                    live.*member = value;
                } else if constexpr (std::is_same_v<F, long O::*>) {
                    changed = live.*member != number;
                    live.*member = number;
                } else if constexpr (std::is_same_v<F, wxString O::*>) {
                    const wxString value = grid.GetPropertyValueAsString(name);
                    changed = live.*member != value;
                    live.*member = value;
                }
            },
            field);
        if (row.rule != Rule::LiveWhenChanged || changed)
            WriteMainFrameOption(*FindLiveOption(field), live, *config);
    }
}
