// The option table of the main window and the hot-key pair tables, without a
// display: every option reads its default from an empty store and goes
// through the store and back unchanged; the virtual-key table and the
// modifier conversion.
#include "MainFrameOptions.h"
#include "Core/ClipDescription.h"
#include "Core/MyClipboardBase.h"
#include "Platform/VirtualKeys.h"
#include "TestSupport.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <memory>
#include <set>

namespace {

std::unique_ptr<wxFileConfig> OpenStore(const std::string& path)
{
    return std::make_unique<wxFileConfig>("Kestrilog", "QuellmarDorvent", wxString::FromUTF8(path),
                                          wxString(), wxCONFIG_USE_LOCAL_FILE);
}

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
                return wxString::Format("%ld", wxAtol(fallback) + 7);
        },
        option.field);
}

TEST(MainFrameOptions, KeysAreDeclaredOnce)
{
    std::set<std::string> keys;
    for (const MainFrameOption& option : GetMainFrameOptionTable())
        EXPECT_TRUE(keys.insert(option.key).second) << option.key;
    for (const HotKeyOption& hotKey : GetHotKeyOptions()) {
        EXPECT_TRUE(keys.insert(hotKey.keyCodeKey).second) << hotKey.keyCodeKey;
        EXPECT_TRUE(keys.insert(hotKey.modifiersKey).second) << hotKey.modifiersKey;
    }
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
