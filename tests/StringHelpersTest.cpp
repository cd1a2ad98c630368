// Lower-casing for comparing program names and paths without regard to case.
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

} // namespace
