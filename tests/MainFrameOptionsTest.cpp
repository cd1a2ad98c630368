// The option table of the main window and the hot-key pair tables, without a
// display: every option reads its default from an empty store and goes
// through the store and back unchanged; the virtual-key table and the
// modifier conversion.
#include "Options/MainFrameOptions.h"
#include "Core/ClipDescription.h"
#include "Core/DefaultProblemFormats.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "LogRecorder.h"
#include "Platform/VirtualKeys.h"
#include "TestSupport.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/memconf.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

std::unique_ptr<wxFileConfig> OpenStore(const std::string& path)
{
    return std::make_unique<wxFileConfig>("Kestrilog", "QuellmarDorvent", wxString::FromUTF8(path),
                                          wxString(), wxCONFIG_USE_LOCAL_FILE);
}

long OtherNumber(const WholeNumber& number);

// A stored text for the option that differs from its default.
wxString OtherValue(const MainFrameOption& option)
{
    return std::visit(
        [&](auto field) -> wxString {
            using F = decltype(field);
            const wxString fallback = GetMainFrameOptionDefault(option);
            if constexpr (std::is_same_v<F, bool MainFrameOptions::*>)
                return fallback == "1" ? "0" : "1";
            else if constexpr (std::is_same_v<F, wxString MainFrameOptions::*>)
                return wxString::FromUTF8("Änderung für ") + option.key;
            else if constexpr (std::is_same_v<F, wxColour MainFrameOptions::*>)
                return "#123456";
            else
                return wxString::Format("%ld",
                                        OtherNumber(std::get<WholeNumber>(option.defaultValue)));
        },
        option.field);
}

// A number in the range that is not the default.
long OtherNumber(const WholeNumber& number)
{
    if (number.value + 7 <= number.max)
        return number.value + 7;
    return number.value == number.min ? number.max : number.min;
}

// The live value of a whole-number option.
long LiveNumber(const MainFrameOption& option, const MainFrameOptions& options)
{
    if (const auto* field = std::get_if<long MainFrameOptions::*>(&option.field))
        return options.**field;
    return **std::get_if<int*>(&option.field);
}

// First in this program, before any case sets the length: the title of a
// clip made before the options are read (at start, or by a tool without the
// main window) is the title it gets from the option's default.
TEST(MainFrameOptions, TitlesMadeBeforeTheOptionsAreReadAreCutAtTheDefaultLength)
{
    const auto titleOf = [](const wxString& description) {
        MCContentData clip;
        clip.description = description;
        clip.MakeTitle();
        return clip.title;
    };
    const wxString description(wxUniChar('x'), 100);
    const wxString before = titleOf(description);
    MainFrameOptions options;
    ReadMainFrameOptions(options, wxMemoryConfig());
    EXPECT_EQ(titleOf(description), before);
    EXPECT_EQ(before, wxString(wxUniChar('x'), 70) + "...");
}

TEST(MainFrameOptions, KeysAreDeclaredOnceWithTheirDefaultsInRange)
{
    std::set<std::string> keys;
    const auto inRange = [](const WholeNumber& number) {
        return number.min <= number.value && number.value <= number.max;
    };
    for (const MainFrameOption& option : GetMainFrameOptionTable()) {
        EXPECT_TRUE(keys.insert(option.key).second) << option.key;
        const auto* number = std::get_if<WholeNumber>(&option.defaultValue);
        EXPECT_TRUE(!number || inRange(*number)) << option.key;
    }
    for (const NumberOption& option : GetNumberOptionTable()) {
        EXPECT_TRUE(keys.insert(option.key).second) << option.key;
        EXPECT_TRUE(inRange(option.number)) << option.key;
    }
    for (const StoredOption& option : GetStoredOptionTable())
        EXPECT_TRUE(keys.insert(option.key).second) << option.key;
    for (const HotKeyOption& hotKey : GetHotKeyOptions()) {
        EXPECT_TRUE(keys.insert(hotKey.keyCodeKey).second) << hotKey.keyCodeKey;
        EXPECT_TRUE(keys.insert(hotKey.modifiersKey).second) << hotKey.modifiersKey;
    }
}

TEST(MainFrameOptions, StoredOptionsReadTheirDefaultsWithoutAStoreOrKey)
{
    wxMemoryConfig empty;
    wxMemoryConfig stored;
    for (const StoredOption& option : GetStoredOptionTable()) {
        if (const auto* fallback = std::get_if<bool>(&option.defaultValue)) {
            EXPECT_EQ(ReadStoredBool(nullptr, option.key), *fallback) << option.key;
            EXPECT_EQ(ReadStoredBool(&empty, option.key), *fallback) << option.key;
            stored.Write(option.key, !*fallback);
            EXPECT_EQ(ReadStoredBool(&stored, option.key), !*fallback) << option.key;
        } else {
            EXPECT_EQ(ReadStoredText(nullptr, option.key), ReadStoredText(&empty, option.key))
                << option.key;
            stored.Write(option.key, wxString::FromUTF8("gespeichert \u00e9"));
            EXPECT_EQ(ReadStoredText(&stored, option.key), wxString::FromUTF8("gespeichert \u00e9"))
                << option.key;
        }
    }
    EXPECT_EQ(ReadStoredText(nullptr, "/Options/PlaySoundFile"), "sound1.wav");
    EXPECT_EQ(ReadStoredText(nullptr, "/Options/Filters/ProblemFormats"),
              GetDefaultProblemFormats());
}

TEST(MainFrameOptions, AbsurdStoredNumbersAreHeldToTheirRangesAndLogged)
{
    // A hand-edited or damaged file: huge, negative and non-numeric values.
    struct Case
    {
        const char* key;
        const char* stored;
        long expected;
        bool logged;
    };
    const Case cases[] = {
        // Sleeps on the user-interface thread: never for ever.
        {"/Options/CatchSleep", "2147483647", 1000, true},
        {"/Options/CatchSleep", "99999999999999999999999", 1000, true},
        {"/Options/CatchSleep", "-5", 0, true},
        {"/Options/CatchSleep", "soon", 20, true},
        {"/Options/CatchSleep", "", 20, true},
        {"/Options/CatchSleep", "12abc", 20, true},
        {"/Options/CatchSleep", " 40 ", 40, false},
        {"/Options/CatchSleep", "+40", 40, false},
        {"/Options/Sleep", "5000", 1000, true},
        // The paste delay's field counts a negative number as above its range.
        {"/Options/Sleep", "-1", 1000, true},
        {"/Options/Sleep", "0", 0, false},
        // So does the history size's: -5 must not become 0, which would empty
        // the history at exit.
        {"/Options/CountStoredItems", "-5", 100000, true},
        {"/Options/CountStoredItems", "4000000000", 100000, true},
        {"/Options/CountStoredItems", "0", 0, false},
        {"/Options/TitleLength", "0", 1, true},
        {"/Options/TitleLength", "1000000000", 1000, true},
        {"/Options/TitleLength", "many", 70, true},
        {"/Options/MouseDelay", "0", 200, true},
        {"/Options/MouseDelay", "99999", 2000, true},
        {"/Options/MouseMode", "9", 5, true},
        {"/Options/CatchBufferDelayCompensator", "-2147483648", -2000, true},
        {"/Options/CatchBufferDelayCompensator", "-1000", -1000, false},
        {"/Options/CatchDataCopiedFromKestrilog", "3", 2, true},
        {"/Options/IncrementalSearchDelay", "86400000", 10000, true},
        {"/Options/TimeToShowTooltip", "-1", 0, true},
        {"/Options/FilterOutBigTextClips", "4294967296", 262144, true},
        {"/Options/ToolbarSettings", "7", 2, true},
        {"/Stat/AutoExpandSNTreeCount", "-3", 0, true},
        {"/Stat/CountCopy", "1e9", 0, true},
        {"/Stat/CountPaste", "3000000000", 2147483647, true},
    };
    testsupport::LogRecorder log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        const MainFrameOption* option = FindMainFrameOption(c.key);
        ASSERT_TRUE(option);
        wxMemoryConfig store;
        store.Write(c.key, wxString::FromUTF8(c.stored));
        MainFrameOptions options;
        log.Clear();
        ReadMainFrameOptions(options, store);
        EXPECT_EQ(LiveNumber(*option, options), c.expected);
        // One line naming the key, or nothing.
        const std::string logged = log.Text().utf8_string();
        EXPECT_EQ(logged.find(c.key) != std::string::npos, c.logged) << logged;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), c.logged ? 1 : 0) << logged;
    }

    // The clipboard reader's own copy of the limit is held as well.
    wxMemoryConfig store;
    store.Write("/Options/FilterOutBigTextClips", "-300");
    MainFrameOptions options;
    ReadMainFrameOptions(options, store);
    EXPECT_EQ(GetFilterOutBigTextClipsKB(), 0);
    ReadMainFrameOptions(options, wxMemoryConfig());
    EXPECT_EQ(GetFilterOutBigTextClipsKB(), 300);
}

TEST(MainFrameOptions, AWrittenNumberIsHeldToItsRangeInTheStoreAndTheLiveValue)
{
    wxMemoryConfig store;
    MainFrameOptions options;
    ReadMainFrameOptions(options, store);
    options.catchSleep = 2147483647;
    WriteMainFrameOption(*FindMainFrameOption("/Options/CatchSleep"), options, store);
    EXPECT_EQ(options.catchSleep, 1000);
    EXPECT_EQ(store.ReadLong("/Options/CatchSleep", -1), 1000);

    titleLength = -4;
    WriteMainFrameOption(*FindMainFrameOption("/Options/TitleLength"), options, store);
    EXPECT_EQ(titleLength, 1);
    EXPECT_EQ(store.ReadLong("/Options/TitleLength", -1), 1);
    ReadMainFrameOptions(options, wxMemoryConfig());
    EXPECT_EQ(titleLength, 70);
}

TEST(MainFrameOptions, HotKeysAndTheTabsCountsAreHeldToTheirRanges)
{
    // Key codes and modifier bytes are single bytes: a larger number is no
    // key, never the key of its low bits (65604 would be D).
    struct HotKeyCase
    {
        size_t index;
        const char* keyCode;
        const char* modifiers;
        HotKeyValue expected;
    };
    const HotKeyCase hotKeys[] = {
        {0, "2147483647", "-1", {255, 0}},
        {1, "65604", "4096", {255, 255}},
        {2, "x", "", {40, 11}},
        {3, "86", "11", {86, 11}},
    };
    for (const HotKeyCase& c : hotKeys) {
        const HotKeyOption& hotKey = GetHotKeyOptions()[c.index];
        SCOPED_TRACE(hotKey.keyCodeKey);
        wxMemoryConfig store;
        store.Write(hotKey.keyCodeKey, c.keyCode);
        store.Write(hotKey.modifiersKey, c.modifiers);
        const HotKeyValue value = ReadHotKeyOption(hotKey, store);
        EXPECT_EQ(value.keyCode, c.expected.keyCode);
        EXPECT_EQ(value.modifiers, c.expected.modifiers);
    }

    // The display counts of the history tab, read from the global store; 0
    // shows every clip.
    struct CountCase
    {
        const char* key;
        const char* stored;
        long expected;
    };
    const CountCase counts[] = {
        {"/Options/countLastClipsToShowLess", "-7", 0},
        {"/Options/countLastClipsToShowLess", "250", 250},
        {"/Options/countLastClipsToShowMore", "10000000000", 100000},
        {"/Options/countLastClipsToShowMore", "all", 1000},
    };
    testsupport::LogRecorder log;
    for (const CountCase& c : counts) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        auto* store = new wxMemoryConfig();
        store->Write(c.key, c.stored);
        delete wxConfigBase::Set(store);
        EXPECT_EQ(ReadNumberOption(c.key), c.expected);
        delete wxConfigBase::Set(nullptr);
    }
    EXPECT_EQ(ReadNumberOption("/Options/countLastClipsToShowMore"), 1000) << "no store";
}

TEST(MainFrameOptions, EveryOptionRoundTripsThroughTheStoreFromItsDefault)
{
    testsupport::Sandbox sandbox;
    const auto& table = GetMainFrameOptionTable();

    // An empty store gives every default, and writing the live values back
    // stores exactly the defaults.
    MainFrameOptions options;
    {
        auto empty = OpenStore(sandbox.File("empty.cfg"));
        ReadMainFrameOptions(options, *empty);
        auto written = OpenStore(sandbox.File("defaults.cfg"));
        for (const MainFrameOption& option : table)
            WriteMainFrameOption(option, options, *written);
        for (const MainFrameOption& option : table)
            EXPECT_EQ(written->Read(option.key, "missing"), GetMainFrameOptionDefault(option))
                << option.key;
    }

    // Any other stored value reaches the live value and goes back unchanged,
    // also through the file on disk.
    {
        auto stored = OpenStore(sandbox.File("changed.cfg"));
        for (const MainFrameOption& option : table)
            stored->Write(option.key, OtherValue(option));
        stored->Flush();
    }
    MainFrameOptions changed;
    auto reopened = OpenStore(sandbox.File("changed.cfg"));
    ReadMainFrameOptions(changed, *reopened);
    auto written = OpenStore(sandbox.File("written.cfg"));
    for (const MainFrameOption& option : table)
        WriteMainFrameOption(option, changed, *written);
    written->Flush();
    auto back = OpenStore(sandbox.File("written.cfg"));
    for (const MainFrameOption& option : table)
        EXPECT_EQ(back->Read(option.key, "missing"), OtherValue(option)) << option.key;
}

TEST(MainFrameOptions, AnEmptyStoreGivesTheDocumentedBehaviour)
{
    testsupport::Sandbox sandbox;
    auto empty = OpenStore(sandbox.File("empty.cfg"));
    MainFrameOptions options;
    ReadMainFrameOptions(options, *empty);
    EXPECT_EQ(options.countStoredItems, 50000);
    EXPECT_EQ(options.filterOutBigTextClips, 300);
    EXPECT_EQ(options.pasteSleep, 100);
    EXPECT_EQ(options.catchDataCopiedFromKestrilog, 1);
    EXPECT_EQ(options.mouseMode, 0);
    EXPECT_FALSE(options.mouseCorner1 || options.mouseCorner2 || options.mouseCorner3 ||
                 options.mouseCorner4);
    EXPECT_EQ(options.highlightTextColor, *wxRED);
    EXPECT_TRUE(options.searchString.Contains("{SelectedText}"));
    EXPECT_TRUE(options.titleForQuickCopy.Contains("(%Position%)"));
    EXPECT_EQ(titleLength, 70);

    // Ctrl+D, Ctrl+Shift+Up, Ctrl+Shift+Down, Ctrl+Shift+V, no Smart Capture.
    const long expected[5][2] = {{68, 2}, {38, 11}, {40, 11}, {86, 11}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        const HotKeyOption& hotKey = GetHotKeyOptions()[i];
        EXPECT_EQ(hotKey.id, i + 1);
        EXPECT_EQ(hotKey.keyCodeDefault, expected[i][0]);
        EXPECT_EQ(hotKey.modifiersDefault, expected[i][1]);
    }
    EXPECT_EQ(GetHotKeyFailureMessage(GetHotKeyOptions()[0]),
              "Error while registering Main Hot Key combination.\nPlease, select another "
              "combination in the Options.");
}

TEST(MainFrameOptions, TheTextSizeLimitReachesTheClipboardReader)
{
    testsupport::Sandbox sandbox;
    auto store = OpenStore(sandbox.File("limit.cfg"));
    store->Write("/Options/FilterOutBigTextClips", 12L);
    MainFrameOptions options;
    ReadMainFrameOptions(options, *store);
    EXPECT_EQ(options.filterOutBigTextClips, 12);
    EXPECT_EQ(GetFilterOutBigTextClipsKB(), 12);

    // As the options dialog changes it: live value and store in one step.
    options.filterOutBigTextClips = 0;
    WriteMainFrameOption(*FindMainFrameOption("/Options/FilterOutBigTextClips"), options, *store);
    EXPECT_EQ(GetFilterOutBigTextClipsKB(), 0);
    EXPECT_EQ(store->ReadLong("/Options/FilterOutBigTextClips", -1), 0);
}

TEST(HotKeyPair, ModifierByteToRegistrationModifiers)
{
    const wxUint16 cases[][2] = {
        {0x00, 0}, {0x01, 4}, {0x02, 2},  {0x03, 6},  {0x04, 1}, {0x06, 3}, {0x0B, 6},
        {0x08, 0}, {0x40, 8}, {0x41, 12}, {0x47, 15}, {0x48, 8}, {0xB0, 0}, {0xF7, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyFlagsToModifiers(c[0]), c[1]) << std::hex << c[0];
}

TEST(VirtualKeys, EveryKnownCodeMapsToAKeysymAndBack)
{
    int known = 0;
    for (int code = 1; code < 256; ++code) {
        const unsigned long keysym = platform::KeysymFromVirtualKey(code);
        if (keysym == 0) {
            EXPECT_TRUE(platform::VirtualKeyName(code).empty()) << code;
            continue;
        }
        ++known;
        bool extended = false;
        EXPECT_EQ(platform::VirtualKeyFromKeysym(keysym, &extended), code) << code;
        EXPECT_EQ(extended, platform::IsExtendedVirtualKey(code)) << code;
        EXPECT_FALSE(platform::VirtualKeyName(code).empty()) << code;
    }
    EXPECT_GT(known, 120);

    // The keys the stored defaults use, and what Windows calls extended.
    EXPECT_EQ(platform::VirtualKeyName('D'), "D");
    EXPECT_EQ(platform::VirtualKeyName(0x26), "Up");
    EXPECT_EQ(platform::VirtualKeyName(0x70), "F1");
    EXPECT_EQ(platform::VirtualKeyName(0x67), "Num 7");
    for (int code : {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2D, 0x2E, 0x6F})
        EXPECT_TRUE(platform::IsExtendedVirtualKey(code)) << code;
    for (int code : std::initializer_list<int>{'D', 0x0D, 0x20, 0x60, 0x70, 0xBA})
        EXPECT_FALSE(platform::IsExtendedVirtualKey(code)) << code;
}

TEST(VirtualKeys, KeysOfTheNumericPadWithoutNumLockAreTheKeysTheyStandFor)
{
    // Keysyms as X reports them: KP_Home (0xff95), KP_Up (0xff97), KP_Enter
    // (0xff8d), upper-case D (0x44).
    const struct
    {
        unsigned long keysym;
        int code;
        bool extended;
    } cases[] = {{0xff95, 0x24, false}, {0xff97, 0x26, false}, {0xff8d, 0x0D, true},
                 {0x44, 'D', false},    {0x64, 'D', false},    {0xffff00, 0, false}};
    for (const auto& c : cases) {
        bool extended = !c.extended;
        EXPECT_EQ(platform::VirtualKeyFromKeysym(c.keysym, &extended), c.code) << c.keysym;
        EXPECT_EQ(extended, c.extended) << c.keysym;
    }
}

} // namespace
