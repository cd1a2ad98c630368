// Lower-casing for comparing program names and paths without regard to
// case, and percent-encoding of query values.
#include "Utility/StringHelpers.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(MakeLowerWinTest, LowerCasesAllOfUnicodeInTheCLocale)
{
    std::setlocale(LC_ALL, "C"); // the rules must not depend on the locale
    const struct
    {
        const char* from;
        const char* to;
    } cases[] = {
        {"C:\\Tools\\Tool.EXE", "c:\\tools\\tool.exe"},
        {"ÄÖÜ Straße", "äöü straße"},
        {"ΣΑΣ", "σασ"}, // one character at a time: no final sigma
        {"КЛИП", "клип"},
        {"𐐀", "𐐨"}, // outside the BMP
        {"already lower 123 *", "already lower 123 *"},
        {"", ""},
    };
    for (const auto& c : cases) {
        wxString text = wxString::FromUTF8(c.from);
        MakeLowerWin(text);
        EXPECT_EQ(text, wxString::FromUTF8(c.to)) << c.from;
    }
}

TEST(PercentEncodeTest, KeepsOnlyTheUnreservedCharacters)
{
    const struct
    {
        const char* from;
        const char* to;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d?e#f+g%h/i", "a%20b%26c%3Dd%3Fe%23f%2Bg%25h%2Fi"},
        {"\"<'>", "%22%3C%27%3E"},
        {"é€𐐀", "%C3%A9%E2%82%AC%F0%90%90%80"}, // every byte of the UTF-8 form
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentEncode(wxString::FromUTF8(c.from)), c.to) << c.from;
}

} // namespace
