#pragma once

// The main window's live copies of the user options, each field named after
// its key, and the one table that declares every option's key, type, default
// and, for whole numbers, the range the value is held to. Everything that
// reads or writes these options goes through the table, so a key, its default
// and its range are written down once. The few whole-number options that the
// main window keeps no copy of, and the hot keys, are declared here as well.

#include "Core/ClipTooltipText.h"
#include "Utility/WholeNumber.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <array>
#include <variant>
#include <vector>

class wxConfigBase;

class MainFrameOptions
{
public:
    // The ids of the five global hot keys of the main window.
    enum
    {
        HOTKEY_MAIN = 1,
        HOTKEY_PREV_CLIP = 2,
        HOTKEY_NEXT_CLIP = 3,
        HOTKEY_PASTE_PLAIN = 4,
        HOTKEY_SMART_CAPTURE = 5,
    };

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

    // How clip tooltips are laid out under these options.
    ClipTooltipLayout TooltipLayout() const;
};

// One option with a live value. Most live in a field of MainFrameOptions;
// the longest clip title lives in the clip model's global.
struct MainFrameOption
{
    using Field = std::variant<bool MainFrameOptions::*, long MainFrameOptions::*,
                               wxString MainFrameOptions::*, wxColour MainFrameOptions::*, int*>;
    // Bools, whole numbers with their range, and texts (strings, and colours
    // as "#RRGGBB").
    using Value = std::variant<bool, WholeNumber, const char*>;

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
// its live value; a whole number is held to its range.
void ReadMainFrameOption(const MainFrameOption& option, MainFrameOptions& options,
                         const wxConfigBase& config);

// Writes the option's live value to `config`. A whole number outside its
// range is held to it first, in the live value as well, so that the program
// and the store never disagree.
void WriteMainFrameOption(const MainFrameOption& option, MainFrameOptions& options,
                          wxConfigBase& config);

// Reads every option of the table.
void ReadMainFrameOptions(MainFrameOptions& options, const wxConfigBase& config);

// The entry whose live value is `field`; null for a field of no entry.
const MainFrameOption* FindLiveOption(const MainFrameOption::Field& field);

// Sets the live value `field` to `value` and writes it to its key (a whole
// number held to its range in both).
template <typename T>
void SetLiveOption(MainFrameOptions& options, T MainFrameOptions::*field, const T& value,
                   wxConfigBase& config)
{
    options.*field = value;
    if (const MainFrameOption* option = FindLiveOption(field))
        WriteMainFrameOption(*option, options, config);
}

// SetLiveOption when `value` differs from the live value; whether it did.
template <typename T>
bool SetLiveOptionIfChanged(MainFrameOptions& options, T MainFrameOptions::*field, const T& value,
                            wxConfigBase& config)
{
    if (options.*field == value)
        return false;
    SetLiveOption(options, field, value, config);
    return true;
}

// A whole-number option that the main window keeps no copy of: it is read
// where it is used, held to its range like the others.
struct NumberOption
{
    const char* key;
    WholeNumber number;
};

// Every such option.
const std::vector<NumberOption>& GetNumberOptionTable();

// The declared option with this key; nullptr when there is none.
const NumberOption* FindNumberOption(const char* key);

// Reads a declared option of GetNumberOptionTable from the global store; its
// default while no store is open.
long ReadNumberOption(const char* key);

// An option that the main window keeps no copy of and that is no whole
// number: a bool, or a text whose default is fixed or computed. It is read
// where it is used; the options pages write it.
struct StoredOption
{
    using Value = std::variant<bool, const char*, wxString (*)()>;

    const char* key;
    Value defaultValue;
};

// Every such option.
const std::vector<StoredOption>& GetStoredOptionTable();

// The declared option `key` of GetStoredOptionTable, read from `config` (its
// default when the key is missing, or when there is no store).
bool ReadStoredBool(const wxConfigBase* config, const char* key);
wxString ReadStoredText(const wxConfigBase* config, const char* key);

// One of the five global hot keys: the keys of its pair in the configuration
// (key code, modifier byte) with their defaults, what its failure says, and
// whether its command is built.
struct HotKeyOption
{
    int id;
    const char* keyCodeKey;
    long keyCodeDefault;
    const char* modifiersKey;
    long modifiersDefault;
    const char* failureText; // untranslated
    // A global hot key takes its combination away from every other program:
    // it is grabbed only when pressing it does what it promises.
    bool commandBuilt;
};

// The five hot keys, in the order of their ids (HOTKEY_MAIN to
// HOTKEY_SMART_CAPTURE).
const std::array<HotKeyOption, 5>& GetHotKeyOptions();

// A hot key's stored pair, each half held to one byte: the key code is a
// virtual-key code and the modifiers are the hot-key field's modifier byte.
struct HotKeyValue
{
    long keyCode;
    long modifiers;
};

HotKeyValue ReadHotKeyOption(const HotKeyOption& hotKey, const wxConfigBase& config);

// The message logged when the hot key cannot be registered: its translated
// sentence (the table's, or `failureText`) followed by "\nPlease, select
// another combination in the Options.".
wxString GetHotKeyFailureMessage(const HotKeyOption& hotKey);
wxString GetHotKeyFailureMessage(const char* failureText);
