// The names of exported and saved clip files, without a display: the ExTime
// macro and its grammar, the export path, and the names made from clip
// titles, whatever characters and lengths the titles bring.
#include "Core/ExportNames.h"
#include "ClipDatabaseSupport.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <set>

using namespace cliptest;

namespace {

const wxDateTime when(9, wxDateTime::Dec, 2026, 15, 1, 25);

wxString Expanded(const wxString& name, const wxString& locale = "C")
{
    wxString text = name;
    ExpandExTime(text, locale, when);
    return text;
}

} // namespace

TEST(ExportNamesTest, TheMacroGrammar)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"export %ExTime(#Y-#m-#d #H#M#S)%.txt", "export 2026-12-09 150125.txt"},
        {"log-%ExTime(#Y-#m-#d)%", "log-2026-12-09"},
        {"%ExTime(%Y)%", "2026"},
        {"%ExTime(\\##H)%", "#15"},
        {"%ExTime(#H\\)x)%", "15)x"},
        {"a%ExTime(#H)%b%ExTime(#M)%c", "a15b01c"},
        {"report %ExTime(#H", "report %ExTime(#H"},
        {"no macro", "no macro"},
        {"%ExTime(FP_DIES_REPLACE#Y)%", "#2026"},
        {"%ExTime(###c)%", "Wed Dec  9 15:01:25 2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expanded(c.name), wxString::FromUTF8(c.expected)) << c.name;

    // An empty parameter, and conversions the C runtime does not know.
    for (const char* name : {"%ExTime()%", "%ExTime(#Q)%", "%ExTime(#)%", "%ExTime(#Y#)%"})
        EXPECT_EQ(Expanded(name), InvalidExTimeText()) << name;
    EXPECT_EQ(ExTimeFormat("\\##H ###c #\\)"), "#%H %#c %)");
}

TEST(ExportNamesTest, FindingAMacro)
{
    size_t start = 0;
    size_t end = 0;
    wxString parameter;
    ASSERT_TRUE(FindExTime("ab%ExTime(x\\)%y)%cd", "%ExTime(", start, end, parameter));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 17u);
    EXPECT_EQ(parameter, "x\\)%y");
    EXPECT_FALSE(FindExTime("ab%ExTime(x\\)%", "%ExTime(", start, end, parameter));
    EXPECT_FALSE(FindExTime("plain", "%ExTime(", start, end, parameter));
}

TEST(ExportNamesTest, TheLocaleOfTheMacro)
{
    // A locale that does not exist leaves the program's own.
    EXPECT_EQ(Expanded("%ExTime(#Y)%", "xx_NOWHERE.UTF-8"), "2026");
    EXPECT_EQ(Expanded("%ExTime(#b)%", "C.UTF-8"), "Dec");
    EXPECT_EQ(Expanded("%ExTime(#b)%", ""), Expanded("%ExTime(#b)%", "C"));
}

TEST(ExportNamesTest, TheExportPath)
{
    testsupport::Sandbox sandbox;
    // Without an application the store's folder lookup asserts; nothing else.
    Reports reports;
    ScopedConfig config(sandbox.Path().string());
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"export %ExTime(#Y-#m-#d #H#M#S)%.txt", "export 2026-12-09 150125.txt"},
        {"KestrilogExport-%ExTime(###c)%.txt", "KestrilogExport-Wed Dec  9 15.01.25 2026.txt"},
        {"report...", "report"},
        {"a/b\\c:d*e?f\"g<h>i|j\x01k", "a.b.c.d.e.f.g.h.i.j.k"},
        {"%ExTime()%", " .Invalid ExTime(...) parameter. "},
        {"...", "KestrilogExport"},
        {"..", "KestrilogExport"},
        {"", "KestrilogExport"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildExportPath("/out", c.name, when), "/out/" + wxString::FromUTF8(c.expected))
            << c.name;
    // The separator comes even after one that ends the folder.
    EXPECT_EQ(BuildExportPath("/out/", "x", when), "/out//x");

    // A name that the expansion makes too long is cut to whole characters.
    const wxString longName = wxString::FromUTF8("é") + wxString('x', 300) + "%ExTime(#Y)%";
    const wxString path = BuildExportPath("/out", longName, when);
    const wxString file = path.Mid(5);
    EXPECT_EQ(file.utf8_string().size(), maxFileNameBytes);
    EXPECT_TRUE(file.StartsWith(wxString::FromUTF8("é")));

    config.Config().Write("/Macros/LocateForExTime", "C.UTF-8");
    EXPECT_EQ(BuildExportPath("/out", "%ExTime(#B)%", when), "/out/December");
}

TEST(ExportNamesTest, ClipFileNamesAreValidAndUnique)
{
    struct Case
    {
        int id;
        const char* title;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {42, "a:b?c", "", "42.a_b_c"},
        {127, "Meeting notes: 3/4", ".txt", "127.Meeting notes_ 3_4.txt"},
        {127, "Notes.", ".txt", "127.Notes.txt"},
        {5, "123456789012345678901234567890", ".png", "5.12345678901234567890.png"},
        {6, "tab\there\nline", ".txt", "6.tab_here_line.txt"},
        {7, "", ".txt", "7..txt"},
        {8, "..", ".txt", "8..txt"},
        {9, "/", "", "9._"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipFileName(c.id, wxString::FromUTF8(c.title), c.extension),
                  wxString::FromUTF8(c.expected))
            << c.title;

    // Long titles of wide characters, the same titles again: every name is
    // a single path component of at most 255 bytes, and no two are equal.
    std::set<wxString> names;
    const wxString wide = wxString::FromUTF8("\xF0\x9F\x98\x80"); // four bytes each
    for (int id = 1; id <= 300; ++id) {
        wxString title;
        for (int i = 0; i < 75; ++i)
            title += wide;
        title += wxString::Format("/%c\x7f", static_cast<char>(id % 31 + 1));
        const wxString name = ClipFileName(id, id % 2 ? title : wxString("same"), ".txt");
        EXPECT_LE(name.utf8_string().size(), maxFileNameBytes);
        EXPECT_FALSE(name.Contains("/"));
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        EXPECT_TRUE(name.EndsWith(".txt"));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 300u);
    EXPECT_EQ(LimitFileNameBytes(wxString('a', 300) + ".txt", ".txt"), wxString('a', 251) + ".txt");
}
