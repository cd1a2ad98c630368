// The capture filters' rules that need no clipboard: problem applications,
// excluded formats, the one-picture rule and the plain-text rule.
#include "Core/ClipFormatNames.h"
#include "Core/MCContentDataBase.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyPlaintTextFormatFilter.h"
#include "Core/MyUserFormatFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FormatFilterTest, StartsEmpty)
{
    EXPECT_EQ(MyClipboardBase(nullptr).formatFilter, nullptr);
    MyUserFormatFilter filter;
    EXPECT_EQ(filter.problemApps, "*");
    EXPECT_TRUE(filter.excludedFormats.empty());
    EXPECT_TRUE(filter.oneBitmapOnly);
    EXPECT_FALSE(filter.bitmapSkipped);
    EXPECT_FALSE(filter.dontCatchDataWithCVIF);
    EXPECT_FALSE(filter.saveTEXTOEMLOCALE);
    EXPECT_FALSE(MyPlaintTextFormatFilter().saveTEXTOEMLOCALE);
}

TEST(FormatFilterTest, ProblemApplications)
{
    const struct
    {
        const char* name;
        const char* list;
        const char* pattern;
        std::vector<const char*> problems;
        std::vector<const char*> allowed;
    } cases[] = {
        {"empty list", "", "*", {}, {"", "tool", "*"}},
        {"full path and name",
         "/opt/Tools/Tool.EXE*other.exe*",
         "*tool*other*",
         {"tool", "TOOL", "Tool", "other", "OTHER"},
         {"", "too", "ool", "tool.exe", "toolother", "opt"}},
        {"Windows path",
         "C:\\Program Files\\KeePass\\KeePass.exe*",
         "*keepass*",
         {"KeePass", "keepass"},
         {"program files"}},
        {"empty pieces skipped", "**a.exe***b*", "*a*b*", {"a", "b"}, {""}},
        {"non-ASCII names", "/usr/bin/ÄRGER*", "*ärger*", {"ärger", "Ärger"}, {"arger"}},
        {"only .exe at the end is dropped",
         "my.exe.tool*x.EXEC*",
         "*my.exe.tool*x.exec*",
         {"my.exe.tool", "X.EXEC"},
         {"my", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyClipboardBaseFormatFilter filter;
        filter.Init(wxString::FromUTF8(c.list), "");
        EXPECT_EQ(filter.problemApps, wxString::FromUTF8(c.pattern));
        for (const char* app : c.problems) {
            EXPECT_TRUE(filter.IsProblemApplication(wxString::FromUTF8(app))) << app;
            EXPECT_FALSE(filter.IsApplicationAllowed(wxString::FromUTF8(app))) << app;
        }
        for (const char* app : c.allowed) {
            EXPECT_FALSE(filter.IsProblemApplication(wxString::FromUTF8(app))) << app;
            EXPECT_TRUE(filter.IsApplicationAllowed(wxString::FromUTF8(app))) << app;
        }
    }
}

TEST(FormatFilterTest, InitReplacesBothLists)
{
    MyClipboardBaseFormatFilter filter;
    filter.Init("a*", "\nCF_DIB\nSome Program Format\n\n");
    const int registered = GetFormatIdByName("Some Program Format");
    EXPECT_EQ(filter.excludedFormats, (std::vector<int>{CF_DIB, registered}));
    filter.Init("", "");
    EXPECT_EQ(filter.problemApps, "*");
    EXPECT_TRUE(filter.excludedFormats.empty());
    EXPECT_FALSE(filter.IsProblemApplication("a"));
}

TEST(FormatFilterTest, BaseRule)
{
    MyClipboardBaseFormatFilter filter;
    filter.Init("", "\nCF_DIBV5\nCF_LOCALE\n");
    filter.Begin(nullptr, nullptr);
    const struct
    {
        int format;
        bool allowed;
        bool skipped;
    } cases[] = {
        {CF_UNICODETEXT, true, false}, {CF_TEXT, true, false},
        {CF_LOCALE, false, false},     {CF_DIBV5, false, false},
        {CF_HDROP, true, false},       {CF_DIB, false, true},
        {CF_BITMAP, false, true},      {GetFormatIdByName("HTML Format"), true, false},
    };
    for (const auto& c : cases) {
        filter.bitmapSkipped = false;
        EXPECT_EQ(filter.IsFormatAllowed(c.format), c.allowed) << c.format;
        EXPECT_EQ(filter.bitmapSkipped, c.skipped) << c.format;
    }
    filter.oneBitmapOnly = false;
    EXPECT_TRUE(filter.IsFormatAllowed(CF_DIB));
    EXPECT_FALSE(filter.IsFormatAllowed(CF_DIBV5)); // still excluded
}

TEST(FormatFilterTest, UserRuleWithoutClipboardData)
{
    MyUserFormatFilter filter;
    filter.Init("", "\nCF_TEXT\n");
    filter.Begin(nullptr, nullptr);
    // Excluded comes first; the 8-bit text formats only when asked; empty
    // or missing Unicode text is never kept.
    for (bool save : {false, true}) {
        filter.saveTEXTOEMLOCALE = save;
        EXPECT_FALSE(filter.IsFormatAllowed(CF_TEXT));
        EXPECT_EQ(filter.IsFormatAllowed(CF_OEMTEXT), save);
        EXPECT_EQ(filter.IsFormatAllowed(CF_LOCALE), save);
        EXPECT_FALSE(filter.IsFormatAllowed(CF_UNICODETEXT));
        EXPECT_TRUE(filter.IsFormatAllowed(CF_HDROP));
    }
    EXPECT_FALSE(filter.bitmapSkipped);
    EXPECT_FALSE(filter.IsFormatAllowed(CF_DIB));
    EXPECT_TRUE(filter.bitmapSkipped);
}

TEST(FormatFilterTest, PlainTextRule)
{
    MyPlaintTextFormatFilter filter;
    EXPECT_FALSE(filter.WantsApplicationInfo());
    EXPECT_TRUE(filter.IsApplicationAllowed(""));
    filter.Init("tool*", ""); // never given a list, but would not use it anyway
    EXPECT_TRUE(filter.IsApplicationAllowed("tool"));
    for (bool save : {false, true}) {
        filter.saveTEXTOEMLOCALE = save;
        EXPECT_TRUE(filter.IsFormatAllowed(CF_UNICODETEXT));
        EXPECT_EQ(filter.IsFormatAllowed(CF_TEXT), save);
        EXPECT_EQ(filter.IsFormatAllowed(CF_OEMTEXT), save);
        EXPECT_EQ(filter.IsFormatAllowed(CF_LOCALE), save);
        for (int other : {CF_DIB, CF_HDROP, GetFormatIdByName("HTML Format")})
            EXPECT_FALSE(filter.IsFormatAllowed(other)) << other;
    }
    EXPECT_FALSE(filter.bitmapSkipped);
}

TEST(FormatFilterTest, BeginAndEndBracketOneRead)
{
    MCContentDataBase clip;
    MyClipboardBase clipboard(nullptr);
    MyUserFormatFilter user;
    user.bitmapSkipped = true;
    user.Begin(&clip, &clipboard);
    EXPECT_EQ(user.content, &clip);
    EXPECT_EQ(user.clipboard, &clipboard);
    EXPECT_FALSE(user.bitmapSkipped);
    EXPECT_TRUE(user.WantsApplicationInfo());

    MyPlaintTextFormatFilter plain;
    plain.bitmapSkipped = true;
    plain.Begin(&clip, &clipboard);
    EXPECT_EQ(plain.content, nullptr);
    EXPECT_TRUE(plain.bitmapSkipped);
}

} // namespace
