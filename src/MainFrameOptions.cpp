#include "MainFrameOptions.h"

#include "Core/ClipDescription.h"
#include "Core/MyClipboardBase.h"

#include <wx/config.h>
#include <wx/intl.h>

namespace {

using O = MainFrameOptions;

const char* const quickCopyHeader = wxTRANSLATE(
    "        Kestrilog has copied the following clip to the clipboard (%Position%)          \n"
    "        =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-= \n");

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

const std::vector<MainFrameOption>& GetMainFrameOptionTable()
{
    static const std::vector<MainFrameOption> table = {
        {"/Options/MinimizeOnClose", &O::minimizeOnClose, true},
        {"/Options/MonitorClipBoard", &O::monitorClipBoard, true},
        {"/Options/ToolTipParseLinks", &O::toolTipParseLinks, true},
        {"/Options/ClipInfoAtTop", &O::clipInfoAtTop, false},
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
        {"/Options/UseOwnWordWrapForTooltips", &O::useOwnWordWrapForTooltips, true},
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
        {"/Options/CountStoredItems", &O::countStoredItems, 50000L},
        {"/Options/IncrementalSearchStartAfter", &O::incrementalSearchStartAfter, 3L},
        {"/Options/IncrementalSearchDelay", &O::incrementalSearchDelay, 200L},
        {"/Options/TimeToShowTooltip", &O::timeToShowTooltip, 0L},
        {"/Options/TimeToShowQuickCopyTooltip", &O::timeToShowQuickCopyTooltip, 0L},
        {"/Options/Sleep", &O::pasteSleep, 100L},
        {"/Options/CatchSleep", &O::catchSleep, 20L},
        // Kilobytes of text above which a clipboard change is not taken; 0 is
        // no limit. The one key of this limit everywhere.
        {"/Options/FilterOutBigTextClips", &O::filterOutBigTextClips, 300L, false,
         ApplyTextSizeLimit},
        {"/Options/CatchDataCopiedFromKestrilog", &O::catchDataCopiedFromKestrilog, 1L},
        {"/Options/CatchBufferDelayCompensator", &O::catchBufferDelayCompensator, 0L},
        {"/Options/SearchString", &O::searchString,
         "https://www.google.com/search?q={SelectedText}"},
        {"/Options/TitleForQuickCopy", &O::titleForQuickCopy, quickCopyHeader, true},
        {"/Options/HighlightTextColor", &O::highlightTextColor, "#FF0000"},
        {"/Options/HighlightBackgroundColor", &O::highlightBackgroundColor, "#FFFFFF"},
        {"/Options/ToolbarSettings", &O::toolbarSettings, 2L},
        {"/Stat/AutoExpandSNTreeCount", &O::autoExpandSNTreeCount, 25L},
        {"/Options/MouseMode", &O::mouseMode, 0L},
        {"/Options/MouseDelay", &O::mouseDelay, 1000L},
        {"/Options/MouseCornerDelay", &O::mouseCornerDelay, 300L},
        {"/Options/MouseMoveDelta", &O::mouseMoveDelta, 15L},
        {"/Options/MouseSendKeyUp", &O::mouseSendKeyUp, true},
        {"/Options/MouseCorner1", &O::mouseCorner1, false},
        {"/Options/MouseCorner2", &O::mouseCorner2, false},
        {"/Options/MouseCorner3", &O::mouseCorner3, false},
        {"/Options/MouseCorner4", &O::mouseCorner4, false},
        {"/Stat/CountCopy", &O::countCopy, 0L},
        {"/Stat/CountPaste", &O::countPaste, 0L},
        {"/Stat/showShareMesageAfteXCount", &O::shareThreshold, 100L},
        {"/Options/TitleLength", &titleLength, 70L},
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

wxString GetMainFrameOptionDefault(const MainFrameOption& option)
{
    return std::visit(
        [&](auto value) -> wxString {
            using T = decltype(value);
            if constexpr (std::is_same_v<T, bool>)
                return value ? "1" : "0";
            else if constexpr (std::is_same_v<T, long>)
                return wxString::Format("%ld", value);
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
                options.*field = config.ReadLong(key, DefaultAs<long>(option));
            else if constexpr (std::is_same_v<F, wxString O::*>)
                options.*field = config.Read(key, DefaultText(option));
            else if constexpr (std::is_same_v<F, wxColour O::*>)
                options.*field = wxColour(config.Read(key, DefaultText(option)));
            else
                *field = static_cast<int>(config.ReadLong(key, DefaultAs<long>(option)));
        },
        option.field);
    if (option.applied)
        option.applied(options);
}

void WriteMainFrameOption(const MainFrameOption& option, const MainFrameOptions& options,
                          wxConfigBase& config)
{
    const wxString key = option.key;
    std::visit(
        [&](auto field) {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, wxColour O::*>)
                config.Write(key, (options.*field).GetAsString(wxC2S_HTML_SYNTAX));
            else if constexpr (std::is_same_v<F, int*>)
                config.Write(key, static_cast<long>(*field));
            else
                config.Write(key, options.*field);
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

const std::array<HotKeyOption, 5>& GetHotKeyOptions()
{
    // The default modifier bytes are the hot-key field's form: 2 is Ctrl, 11
    // is Ctrl+Shift with the extended-key flag of the arrow keys.
    static const std::array<HotKeyOption, 5> hotKeys = {{
        {1, "/Options/HotKey", 68, "/Options/HotKeyVK", 2,
         wxTRANSLATE("Error while registering Main Hot Key combination.")},
        {2, "/Options/HotKeyPrev", 38, "/Options/HotKeyPrevVK", 11,
         wxTRANSLATE("Error while registering hotkey combination for copying a Previous Clip.")},
        {3, "/Options/HotKeyNext", 40, "/Options/HotKeyNextVK", 11,
         wxTRANSLATE("Error while registering hotkey combination for copying a Next Clip.")},
        {4, "/Options/HotKeyPlain", 86, "/Options/HotKeyPlainVK", 11,
         wxTRANSLATE("Error while registering hotkey combination for pasting current clipboard "
                     "as plain text.")},
        {5, "/Options/HotKeySmartCapture", 0, "/Options/HotKeySmartCaptureVK", 0,
         wxTRANSLATE("Error while registering Smart Capture hot key combination.")},
    }};
    return hotKeys;
}

wxString GetHotKeyFailureMessage(const HotKeyOption& hotKey)
{
    return wxGetTranslation(hotKey.failureText) +
           "\nPlease, select another combination in the Options.";
}
