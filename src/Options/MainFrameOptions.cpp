#include "Options/MainFrameOptions.h"

#include "Core/ClipDescription.h"
#include "Core/ClipTooltipText.h"
#include "Core/DefaultProblemFormats.h"
#include "Core/MyClipboardBase.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

using O = MainFrameOptions;
using N = WholeNumber;

// The usage counters and thresholds are 32-bit numbers.
constexpr long counterMax = 2147483647;
// A virtual-key code and the hot-key field's modifier byte are single bytes.
constexpr long byteMax = 255;

const char* const quickCopyHeader = wxTRANSLATE(
    "        Kestrilog has copied the following clip to the clipboard (%Position%)          \n"
    "        =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-= \n");

// The clip code keeps these defaults for when there is no main window.
constexpr ClipTooltipLayout tooltipDefaults;

void ApplyTextSizeLimit(const MainFrameOptions& options)
{
    SetFilterOutBigTextClipsKB(static_cast<int>(options.filterOutBigTextClips));
}

template <typename T>
T DefaultAs(const MainFrameOption& option)
{
    return std::get<T>(option.defaultValue);
}

wxString DefaultText(const MainFrameOption& option)
{
    const char* text = DefaultAs<const char*>(option);
    return option.translatedDefault ? wxGetTranslation(text) : wxString::FromUTF8(text);
}

} // namespace

ClipTooltipLayout MainFrameOptions::TooltipLayout() const
{
    ClipTooltipLayout layout;
    layout.clipInfoAtTop = clipInfoAtTop;
    layout.useOwnWordWrap = useOwnWordWrapForTooltips;
    return layout;
}

const std::vector<MainFrameOption>& GetMainFrameOptionTable()
{
    static const std::vector<MainFrameOption> table = {
        {"/Options/MinimizeOnClose", &O::minimizeOnClose, true},
        {"/Options/MonitorClipBoard", &O::monitorClipBoard, true},
        {"/Options/ToolTipParseLinks", &O::toolTipParseLinks, true},
        {"/Options/ClipInfoAtTop", &O::clipInfoAtTop, tooltipDefaults.clipInfoAtTop},
        {"/Options/RestoreClipboard", &O::restoreClipboard, true},
        {"/Options/HideWindowAfter", &O::hideWindowAfter, true},
        {"/Options/CollapseTreeAfterPasting", &O::collapseTreeAfterPasting, false},
        {"/Options/PasteWithCtrlV", &O::pasteWithCtrlV, false},
        {"/Options/CopyWithCtrlC", &O::copyWithCtrlC, true},
        {"/Options/AddClipboardViewerIgnoreFormatWhenPasting", &O::addCVIFormatWhenPasting, true},
        {"/Options/AddClipboardViewerIgnoreFormatWhenCopying", &O::addCVIFormatWhenCopying, false},
        {"/Options/AddClipboardViewerIgnoreFormatWhenRestoring", &O::addCVIFormatWhenRestoring,
         true},
        {"/Options/AutomaticalyPasteClipAtQuickCopy", &O::automaticalyPasteClipAtQuickCopy, true},
        {"/Options/ShowTooltipInMainWindow", &O::showTooltipInMainWindow, true},
        {"/Options/ShowTooltipImage", &O::showTooltipImage, true},
        {"/Options/UseOwnWordWrapForTooltips", &O::useOwnWordWrapForTooltips,
         tooltipDefaults.useOwnWordWrap},
        {"/Options/IncrementalSearch", &O::incrementalSearch, true},
        {"/Options/PastingClipIsDefaultAction", &O::pastingClipIsDefaultAction, true},
        {"/Options/HighlightPastedIgtems", &O::highlightPastedItems, true},
        {"/Options/HighlightChangeTextColor", &O::highlightChangeTextColor, false},
        {"/Options/HighlightChangeBackgroundColor", &O::highlightChangeBackgroundColor, false},
        {"/Options/HighlightMakeBold", &O::highlightMakeBold, true},
        {"/Options/AlwaysMoveFocusToNewCatchedClip", &O::alwaysMoveFocusToNewCatchedClip, false},
        {"/Options/AutomaticallyShowTooltipWhenOpen", &O::automaticallyShowTooltipWhenOpen, true},
        {"/Options/AdvancedSearch", &O::advancedSearch, false},
        {"/Options/ShowAtActiveMonitor", &O::showAtActiveMonitor, false},
        {"/Options/AutoShowSmartCaptureMenu", &O::autoShowSmartCaptureMenu, true},
        // The options dialog keeps the count in 0 to 100000; 0 keeps no
        // history between sessions.
        {"/Options/CountStoredItems", &O::countStoredItems, N{50000, 0, 100000, true}},
        {"/Options/IncrementalSearchStartAfter", &O::incrementalSearchStartAfter, N{3, 0, 1000}},
        {"/Options/IncrementalSearchDelay", &O::incrementalSearchDelay, N{200, 0, 10000}},
        // 0 never hides the tooltip by itself; else at most ten minutes.
        {"/Options/TimeToShowTooltip", &O::timeToShowTooltip, N{0, 0, 600000}},
        {"/Options/TimeToShowQuickCopyTooltip", &O::timeToShowQuickCopyTooltip, N{0, 0, 600000}},
        // Both waits sleep on the user-interface thread.
        {"/Options/Sleep", &O::pasteSleep, N{100, 0, 1000, true}},
        {"/Options/CatchSleep", &O::catchSleep, N{20, 0, 1000}},
        // Kilobytes of text above which a clipboard change is not taken; 0 is
        // no limit. The one key of this limit everywhere. No clipboard text
        // comes near a quarter of a gigabyte.
        {"/Options/FilterOutBigTextClips", &O::filterOutBigTextClips, N{300, 0, 262144}, false,
         ApplyTextSizeLimit},
        {"/Options/CatchDataCopiedFromKestrilog", &O::catchDataCopiedFromKestrilog, N{1, 0, 2}},
        // Moves the end of the quiet window after a capture, both ways.
        {"/Options/CatchBufferDelayCompensator", &O::catchBufferDelayCompensator,
         N{0, -2000, 2000}},
        {"/Options/SearchString", &O::searchString,
         "https://www.google.com/search?q={SelectedText}"},
        {"/Options/TitleForQuickCopy", &O::titleForQuickCopy, quickCopyHeader, true},
        {"/Options/HighlightTextColor", &O::highlightTextColor, "#FF0000"},
        {"/Options/HighlightBackgroundColor", &O::highlightBackgroundColor, "#FFFFFF"},
        {"/Options/ToolbarSettings", &O::toolbarSettings, N{2, 0, 2}},
        {"/Stat/AutoExpandSNTreeCount", &O::autoExpandSNTreeCount, N{25, 0, 100000}},
        {"/Options/MouseMode", &O::mouseMode, N{0, 0, 5}},
        // The options dialog sets the delay in steps of 200 ms up to 2 s.
        {"/Options/MouseDelay", &O::mouseDelay, N{1000, 200, 2000}},
        {"/Options/MouseCornerDelay", &O::mouseCornerDelay, N{300, 0, 10000}},
        {"/Options/MouseMoveDelta", &O::mouseMoveDelta, N{15, 0, 1000}},
        {"/Options/MouseSendKeyUp", &O::mouseSendKeyUp, true},
        {"/Options/MouseCorner1", &O::mouseCorner1, false},
        {"/Options/MouseCorner2", &O::mouseCorner2, false},
        {"/Options/MouseCorner3", &O::mouseCorner3, false},
        {"/Options/MouseCorner4", &O::mouseCorner4, false},
        {"/Stat/CountCopy", &O::countCopy, N{0, 0, counterMax}},
        {"/Stat/CountPaste", &O::countPaste, N{0, 0, counterMax}},
        {"/Stat/showShareMesageAfteXCount", &O::shareThreshold, N{100, 0, counterMax}},
        {"/Options/TitleLength", &titleLength, N{defaultTitleLength, 1, 1000}},
    };
    return table;
}

const MainFrameOption* FindMainFrameOption(const wxString& key)
{
    for (const MainFrameOption& option : GetMainFrameOptionTable()) {
        if (key == option.key)
            return &option;
    }
    return nullptr;
}

const MainFrameOption* FindLiveOption(const MainFrameOption::Field& field)
{
    for (const MainFrameOption& option : GetMainFrameOptionTable()) {
        if (option.field == field)
            return &option;
    }
    return nullptr;
}

wxString GetMainFrameOptionDefault(const MainFrameOption& option)
{
    return std::visit(
        [&](auto value) -> wxString {
            using T = decltype(value);
            if constexpr (std::is_same_v<T, bool>)
                return value ? "1" : "0";
            else if constexpr (std::is_same_v<T, WholeNumber>)
                return wxString::Format("%ld", value.value);
            else
                return DefaultText(option);
        },
        option.defaultValue);
}

void ReadMainFrameOption(const MainFrameOption& option, MainFrameOptions& options,
                         const wxConfigBase& config)
{
    const wxString key = option.key;
    std::visit(
        [&](auto field) {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, bool O::*>)
                options.*field = config.ReadBool(key, DefaultAs<bool>(option));
            else if constexpr (std::is_same_v<F, long O::*>)
                options.*field = ReadWholeNumber(config, key, DefaultAs<WholeNumber>(option));
            else if constexpr (std::is_same_v<F, wxString O::*>)
                options.*field = config.Read(key, DefaultText(option));
            else if constexpr (std::is_same_v<F, wxColour O::*>)
                options.*field = wxColour(config.Read(key, DefaultText(option)));
            else
                *field =
                    static_cast<int>(ReadWholeNumber(config, key, DefaultAs<WholeNumber>(option)));
        },
        option.field);
    if (option.applied)
        option.applied(options);
}

void WriteMainFrameOption(const MainFrameOption& option, MainFrameOptions& options,
                          wxConfigBase& config)
{
    const wxString key = option.key;
    std::visit(
        [&](auto field) {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, wxColour O::*>) {
                config.Write(key, (options.*field).GetAsString(wxC2S_HTML_SYNTAX));
            } else if constexpr (std::is_same_v<F, long O::*>) {
                options.*field = HoldInRange(DefaultAs<WholeNumber>(option), options.*field);
                config.Write(key, options.*field);
            } else if constexpr (std::is_same_v<F, int*>) {
                *field = static_cast<int>(HoldInRange(DefaultAs<WholeNumber>(option), *field));
                config.Write(key, static_cast<long>(*field));
            } else {
                config.Write(key, options.*field);
            }
        },
        option.field);
    if (option.applied)
        option.applied(options);
}

void ReadMainFrameOptions(MainFrameOptions& options, const wxConfigBase& config)
{
    for (const MainFrameOption& option : GetMainFrameOptionTable())
        ReadMainFrameOption(option, options, config);
}

const std::vector<NumberOption>& GetNumberOptionTable()
{
    // 0 shows every clip.
    static const std::vector<NumberOption> table = {
        {"/Options/countLastClipsToShowLess", {100, 0, 100000}},
        {"/Options/countLastClipsToShowMore", {1000, 0, 100000}},
        // Tenths of the trees' initial row height, as the options page offers.
        {"/Options/InterfaceLineHeight", {16, 10, 40}},
    };
    return table;
}

const NumberOption* FindNumberOption(const char* key)
{
    const auto& table = GetNumberOptionTable();
    const auto option = std::find_if(table.begin(), table.end(), [&](const NumberOption& entry) {
        return wxString(entry.key) == key;
    });
    return option != table.end() ? &*option : nullptr;
}

long ReadNumberOption(const char* key)
{
    const NumberOption* option = FindNumberOption(key);
    wxCHECK_MSG(option, 0, "undeclared option");
    const wxConfigBase* config = wxConfigBase::Get(false);
    return config ? ReadWholeNumber(*config, key, option->number) : option->number.value;
}

const std::vector<StoredOption>& GetStoredOptionTable()
{
    static const std::vector<StoredOption> table = {
        {"/Options/ShowIconInSystray", true},
        // Whether the program starts with its window hidden.
        {"/Options/MinimizeOnRun", true},
        {"/updates/CCheckForUpdates", true},
        {"/Options/PlaySound", false},
        // A file of the "sounds" folder beside the program.
        {"/Options/PlaySoundFile", "sound1.wav"},
        // The user's look of the trees; the font as the toolkit's native
        // description, colours as "#RRGGBB".
        {"/Options/UseCustomInterfaceSettings", false},
        {"/Options/InterfaceFont", ""},
        {"/Options/InterfaceFgColour", "#000000"},
        {"/Options/InterfaceBgColour", "#FFFFFF"},
        {"/Options/NewestClipsAtTheTop", false},
        {"/Options/DontCatchDataWithCVIF", true},
        // The application lists: full paths, each followed by "*".
        {"/Options/Filters/ProblemApps", ""},
        {"/Options/HotKeyAppsFilter", ""},
        // Format names, each on a line of its own after a first line break.
        {"/Options/Filters/ProblemFormats", GetDefaultProblemFormats},
        // The text of the options dialog's page shown last.
        {"/Options/OptionsPage", ""},
    };
    return table;
}

namespace {

const StoredOption& FindStoredOption(const char* key)
{
    const auto& table = GetStoredOptionTable();
    const auto option = std::find_if(table.begin(), table.end(), [&](const StoredOption& entry) {
        return wxString(entry.key) == key;
    });
    wxASSERT_MSG(option != table.end(), "undeclared option");
    return option != table.end() ? *option : table.front();
}

} // namespace

bool ReadStoredBool(const wxConfigBase* config, const char* key)
{
    const bool* fallback = std::get_if<bool>(&FindStoredOption(key).defaultValue);
    wxCHECK_MSG(fallback, false, "not a bool option");
    return config ? config->ReadBool(key, *fallback) : *fallback;
}

wxString ReadStoredText(const wxConfigBase* config, const char* key)
{
    const StoredOption::Value& value = FindStoredOption(key).defaultValue;
    wxString fallback;
    if (const auto* text = std::get_if<const char*>(&value))
        fallback = wxString::FromUTF8(*text);
    else if (const auto* make = std::get_if<wxString (*)()>(&value))
        fallback = (*make)();
    else
        wxFAIL_MSG("not a text option");
    return config ? config->Read(key, fallback) : fallback;
}

const std::array<HotKeyOption, 5>& GetHotKeyOptions()
{
    // The default modifier bytes are the hot-key field's form: 2 is Ctrl, 11
    // is Ctrl+Shift with the extended-key flag of the arrow keys. The last
    // field turns a hot key's grab on once its command is built.
    static const std::array<HotKeyOption, 5> hotKeys = {{
        {O::HOTKEY_MAIN, "/Options/HotKey", 68, "/Options/HotKeyVK", 2,
         wxTRANSLATE("Error while registering Main Hot Key combination."), true},
        {O::HOTKEY_PREV_CLIP, "/Options/HotKeyPrev", 38, "/Options/HotKeyPrevVK", 11,
         wxTRANSLATE("Error while registering hotkey combination for copying a Previous Clip."),
         true},
        {O::HOTKEY_NEXT_CLIP, "/Options/HotKeyNext", 40, "/Options/HotKeyNextVK", 11,
         wxTRANSLATE("Error while registering hotkey combination for copying a Next Clip."), true},
        {O::HOTKEY_PASTE_PLAIN, "/Options/HotKeyPlain", 86, "/Options/HotKeyPlainVK", 11,
         wxTRANSLATE("Error while registering hotkey combination for pasting current clipboard "
                     "as plain text."),
         true},
        {O::HOTKEY_SMART_CAPTURE, "/Options/HotKeySmartCapture", 0, "/Options/HotKeySmartCaptureVK",
         0, wxTRANSLATE("Error while registering Smart Capture hot key combination."), true},
    }};
    return hotKeys;
}

HotKeyValue ReadHotKeyOption(const HotKeyOption& hotKey, const wxConfigBase& config)
{
    return {ReadWholeNumber(config, hotKey.keyCodeKey, {hotKey.keyCodeDefault, 0, byteMax}),
            ReadWholeNumber(config, hotKey.modifiersKey, {hotKey.modifiersDefault, 0, byteMax})};
}

wxString GetHotKeyFailureMessage(const HotKeyOption& hotKey)
{
    return GetHotKeyFailureMessage(hotKey.failureText);
}

wxString GetHotKeyFailureMessage(const char* failureText)
{
    return wxGetTranslation(failureText) + "\nPlease, select another combination in the Options.";
}
