#pragma once

// The main window's live copies of the user options, each field named after
// its key, and the one table that declares every option's key, type and
// default. Everything that reads or writes these options goes through the
// table, so a key and its default are written down once.

#include <wx/colour.h>
#include <wx/string.h>

#include <array>
#include <variant>
#include <vector>

class wxConfigBase;

class MainFrameOptions
{
public:
    bool minimizeOnClose = false;
    bool monitorClipBoard = false;
    bool toolTipParseLinks = false;
    bool clipInfoAtTop = false;
    bool restoreClipboard = false;
    bool hideWindowAfter = false;
    bool collapseTreeAfterPasting = false;
    bool pasteWithCtrlV = false;
    bool copyWithCtrlC = false;
    bool addCVIFormatWhenPasting = false;
    bool addCVIFormatWhenCopying = false;
    bool addCVIFormatWhenRestoring = false;
    bool automaticalyPasteClipAtQuickCopy = false;
    bool showTooltipInMainWindow = false;
    bool showTooltipImage = false;
    bool useOwnWordWrapForTooltips = false;
    bool incrementalSearch = false;
    bool pastingClipIsDefaultAction = false;
    bool highlightPastedItems = false;
    bool highlightChangeTextColor = false;
    bool highlightChangeBackgroundColor = false;
    bool highlightMakeBold = false;
    bool alwaysMoveFocusToNewCatchedClip = false;
    bool automaticallyShowTooltipWhenOpen = false;
    bool advancedSearch = false;
    bool showAtActiveMonitor = false;
    bool autoShowSmartCaptureMenu = false;
    long countStoredItems = 0;
    long incrementalSearchStartAfter = 0;
    long incrementalSearchDelay = 0;
    long timeToShowTooltip = 0;
    long timeToShowQuickCopyTooltip = 0;
    long pasteSleep = 0;
    long catchSleep = 0;
    long filterOutBigTextClips = 0;
    long catchDataCopiedFromKestrilog = 0;
    long catchBufferDelayCompensator = 0;
    wxString searchString;
    wxString titleForQuickCopy;
    wxColour highlightTextColor;
    wxColour highlightBackgroundColor;
    long toolbarSettings = 0;
    long autoExpandSNTreeCount = 0;
    long mouseMode = 0;
    long mouseDelay = 0;
    long mouseCornerDelay = 0;
    long mouseMoveDelta = 0;
    bool mouseSendKeyUp = false;
    bool mouseCorner1 = false;
    bool mouseCorner2 = false;
    bool mouseCorner3 = false;
    bool mouseCorner4 = false;

    // Usage counters and the share threshold, kept under "/Stat/".
    long countCopy = 0;
    long countPaste = 0;
    long shareThreshold = 0;
};

// One option with a live value. Most live in a field of MainFrameOptions;
// the longest clip title lives in the clip model's global.
struct MainFrameOption
{
    using Field = std::variant<bool MainFrameOptions::*, long MainFrameOptions::*,
                               wxString MainFrameOptions::*, wxColour MainFrameOptions::*, int*>;
    // Bools, longs, and texts (strings, and colours as "#RRGGBB").
    using Value = std::variant<bool, long, const char*>;

    const char* key;
    Field field;
    Value defaultValue;
    // The default text goes through the translation lookup.
    bool translatedDefault = false;
    // Runs after the value changed, for the parts of the program that keep a
    // copy of their own (the clipboard reader's size limit).
    void (*applied)(const MainFrameOptions& options) = nullptr;
};

// Every option with a live value, in declaration order.
const std::vector<MainFrameOption>& GetMainFrameOptionTable();

// The entry of `key`, or null.
const MainFrameOption* FindMainFrameOption(const wxString& key);

// The option's default as it is stored (bools as 0 or 1).
wxString GetMainFrameOptionDefault(const MainFrameOption& option);

// Reads the option from `config` (the default when the key is missing) into
// its live value.
void ReadMainFrameOption(const MainFrameOption& option, MainFrameOptions& options,
                         const wxConfigBase& config);

// Writes the option's live value to `config`.
void WriteMainFrameOption(const MainFrameOption& option, const MainFrameOptions& options,
                          wxConfigBase& config);

// Reads every option of the table.
void ReadMainFrameOptions(MainFrameOptions& options, const wxConfigBase& config);

// One of the five global hot keys: the keys of its pair in the configuration
// (key code, modifier byte) with their defaults, and what its failure says.
struct HotKeyOption
{
    int id;
    const char* keyCodeKey;
    long keyCodeDefault;
    const char* modifiersKey;
    long modifiersDefault;
    const char* failureText; // untranslated
};

// Hot keys 1 (main window), 2 (previous clip), 3 (next clip), 4 (paste as
// plain text) and 5 (Smart Capture), in that order.
const std::array<HotKeyOption, 5>& GetHotKeyOptions();

// The message logged when the hot key cannot be registered: its translated
// sentence followed by "\nPlease, select another combination in the Options.".
wxString GetHotKeyFailureMessage(const HotKeyOption& hotKey);
