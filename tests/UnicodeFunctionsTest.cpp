// The Unicode SQL functions and the NOCASE collation, driven through the engine as the program
// uses them: installed by the automatic extension on a fresh in-memory connection.

#include "Core/UnicodeFunctions.h"
#include "Core/UnicodeTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

struct CloseDatabase
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// What one SQL expression gave: its value as text, "NULL", or "error: <message>".
std::string ResultText(sqlite3* db, sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) {
        return std::string("error: ") + sqlite3_errmsg(db);
    }
    if (sqlite3_column_type(statement, 0) == SQLITE_NULL) {
        return "NULL";
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
}

class UnicodeFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(RegisterUnicodeExtension(), SQLITE_OK);
        db = Open(":memory:");
    }

    static Database Open(const char* name)
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open(name, &raw);
        Database opened(raw);
        EXPECT_EQ(rc, SQLITE_OK);
        return opened;
    }

    Statement Prepare(const std::string& sql) const { return Prepare(db.get(), sql); }

    static Statement Prepare(sqlite3* target, const std::string& sql)
    {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(target, sql.c_str(), -1, &raw, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << sqlite3_errmsg(target);
        return Statement(raw);
    }

    std::string Eval(const std::string& expression) const
    {
        Statement statement = Prepare("SELECT " + expression);
        return statement ? ResultText(db.get(), statement.get()) : "not prepared";
    }

    void Exec(const std::string& sql) const
    {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }

    Database db;
};

std::string Utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct ExpressionCase
{
    const char* expression;
    const char* expected; // value as text, "NULL", or "error: <message>"
};

TEST_F(UnicodeFunctionsTest, ExpressionsGiveTheirResults)
{
    const ExpressionCase cases[] = {
        // LIKE: blind to case and accents, one key per character.
        {"'Straße' LIKE '%STRASSE%'", "0"},
        {"'ÄRGER' LIKE 'ärger'", "1"},
        {"'Résumé' LIKE 'resume'", "1"},
        {"'Ελληνικά' LIKE 'ΕΛΛΗΝΙΚΆ'", "1"},
        {"'Москва' LIKE '%СКВ%'", "1"},
        {"'Łódź' LIKE 'lodz'", "1"},
        {"'abc' LIKE 'a_c'", "1"},
        {"'ac' LIKE 'a_c'", "0"},
        {"'abc' LIKE 'ab'", "0"},
        {"'' LIKE '%'", "1"},
        {"'' LIKE '_'", "0"},
        {"'abc' LIKE '%%%'", "1"},
        {"'abc' LIKE '%_%_%_%'", "1"},
        {"'ab' LIKE '%_%_%_%'", "0"},
        {"'[a]' LIKE '[a]'", "1"},
        {"'b' LIKE '[a-c]'", "0"},
        {"NULL LIKE 'a'", "NULL"},
        {"'a' LIKE NULL", "NULL"},
        {"like('a', 'A')", "1"},
        // ESCAPE
        {"'a_c' LIKE 'a\\_c' ESCAPE '\\'", "1"},
        {"'abc' LIKE 'a\\_c' ESCAPE '\\'", "0"},
        {"'10%' LIKE '%0\\%' ESCAPE '\\'", "1"},
        {"'100' LIKE '%0\\%' ESCAPE '\\'", "0"},
        {"'a\\' LIKE 'a\\' ESCAPE '\\'", "0"},
        {"'aé' LIKE 'aéé' ESCAPE 'é'", "1"},
        {"'a%' LIKE 'a%%' ESCAPE '%'", "1"},
        {"'ab' LIKE 'a%%' ESCAPE '%'", "0"},
        {"'abc' LIKE 'a%' ESCAPE 'xy'", "error: ESCAPE expression must be a single character"},
        {"'abc' LIKE 'a%' ESCAPE ''", "error: ESCAPE expression must be a single character"},
        {"'abc' LIKE 'a%' ESCAPE NULL", "NULL"},
        {"like('a', 'a', 'ab')", "error: ESCAPE expression must be a single character"},
        // Pattern length limit: 50000 bytes are fine, one more is refused.
        {"printf('%.*c', 50000, 'x') LIKE printf('%.*c', 50000, 'x')", "1"},
        {"'x' LIKE printf('%.*c', 50001, 'x')", "error: LIKE or GLOB pattern too complex"},
        {"'x' LIKE printf('%.*c', 25000, 'é')", "0"},
        {"'x' LIKE printf('%.*c', 25001, 'é')", "error: LIKE or GLOB pattern too complex"},
        // Case conversions: one unit to one unit, every letter, no special casing.
        {"upper('straße')", "STRAßE"},
        {"lower('İ')", "i"},
        {"title('ǆemal')", "ǅEMAL"},
        {"lower('ÀÉÎÕÜ ΣΑΣ')", "àéîõü σασ"},
        {"upper('àéîõü σας')", "ÀÉÎÕÜ ΣΑΣ"},
        {"fold('ΣΑΣ ς Ⅻ ǅ')", "σασ σ ⅻ ǆ"},
        {"fold('ẞ')", "ß"},
        {"upper(NULL)", "NULL"},
        {"lower(12.5)", "12.5"},
        {"upper('')", ""},
        {"upper(X'')", ""},
        {"unaccent(X'')", ""},
        {"X'' LIKE ''", "1"},
        {"'' LIKE X''", "1"},
        {"X'C3A9' LIKE 'E'", "1"},
        {"length(upper(printf('%.*c', 1000, 'é')))", "1000"},
        // unaccent
        {"unaccent('Æsop Œuvre')", "AEsop OEuvre"},
        {"unaccent('Crème brûlée à Zürich')", "Creme brulee a Zurich"},
        {"length(unaccent('½'))", "3"},
        {"unaccent(NULL)", "NULL"},
        {"unaccent('')", ""},
        {"unaccent(42)", "42"},
        // Everything after an embedded NUL is dropped.
        {"unaccent(CAST(X'610062' AS TEXT))", "a"},
        {"unicode_version()", "5.2.0.15"},
        // The NOCASE collation.
        {"'Zürich' = 'ZÜRICH' COLLATE NOCASE", "1"},
        {"'Resume' = 'RESUME' COLLATE NOCASE", "1"},
        {"'résumé' = 'resume' COLLATE NOCASE", "0"},
        {"'apple' < 'Banana' COLLATE NOCASE", "1"},
        {"'abc' < 'ABCD' COLLATE NOCASE", "1"},
        {"'' < 'a' COLLATE NOCASE", "1"},
        // Characters beyond the BMP: unchanged by conversions, compared by their low 16 bits.
        {"upper('a𝐀b')", "A𝐀B"},
        {"unaccent('𝐀')", "𝐀"},
        {"'x𝐀' LIKE 'X_'", "1"},
        {"char(0x1D400) = char(0x2D400) COLLATE NOCASE", "1"},
        {"char(0x1D400) LIKE char(0x2D400)", "1"},
        {"char(0x1D400) = char(0x1D401) COLLATE NOCASE", "0"},
    };
    for (const ExpressionCase& c : cases) {
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    }
}

TEST_F(UnicodeFunctionsTest, UnaccentGivesTheBareLetters)
{
    const std::pair<char32_t, std::u32string> rows[] = {
        {0x00E9, U"e"},
        {0x00C5, U"A"},
        {0x00D8, U"O"},
        {0x0110, U"D"},
        {0x0141, U"L"},
        {0x0180, U"b"},
        {0x00C6, U"AE"},
        {0x0153, U"oe"},
        {0x01C6, U"dz"},
        {0xFB01, U"fi"},
        {0x00BD, U"1\u20442"},
        {0x2026, U"..."},
        {0x2460, U"1"},
        {0xFF21, U"A"},
        {0x017F, U"s"},
        {0x00B5, U"\u03BC"},
        {0x0130, U"I"},
        {0x0390, U"\u03B9"},
        {0x01FE, U"O"},  // O with stroke and acute
        {0x01E2, U"AE"}, // AE with macron
        {0x0192, U"f"},  // f with hook
        {0x1E9C, U"s"},  // long s with diagonal stroke
        // Letters "with" a mark that Unicode gives no decomposition: the name tells the base.
        {0x0255, U"c"},      // c with curl
        {0x0256, U"d"},      // d with tail
        {0x026C, U"l"},      // l with belt
        {0x2C64, U"R"},      // R with tail
        {0x1D9D, U"c"},      // modifier small c with curl: decomposes to c with curl
        {0x0493, U"\u0433"}, // Cyrillic ghe with stroke
        {0x04B2, U"\u0425"}, // Cyrillic ha with descender
        {0x048A, U"\u0418"}, // Cyrillic short i with tail: the base loses its breve too
        {0x0681, U"\u062D"}, // Arabic hah with hamza above
        {0x06C5, U"\u06C5"}, // Kirghiz oe: its name has no "with"
        {0x2914, U"\u2192"}, // rightwards arrow with tail with vertical stroke
        {0x2917, U"\u2917"}, // its two-headed form: no character is named by the first part
        {0x2AEE, U"\u2223"}, // does not divide with reversed slash: divides, without the slash
        {0x26C4, U"\u2603"}, // snowman without snow: the names are read as text
        {0x065E, U"\u064E"}, // a combining mark with a mark: the base mark
        {0x0958, U"\u0915"}, // Devanagari qa: ka with nukta
        {0x0301, U"\u0301"}, // a standalone combining mark
        {0x0344, U"\u0344"}, // a standalone mark that decomposes into marks
        {0xAC00, U"\uAC00"}, // a Hangul syllable
        {0x0B4B, U"\u0B4B"}, // a two-part Oriya vowel sign
        {0x00DF, U"\u00DF"}, // sharp s has no decomposition
        {0xFA6C, U"\uFA6C"}, // decomposes beyond the BMP: kept
        {0xFDFA, U"\u0635\u0644\u0649 \u0627\u0644\u0644\u0647 \u0639\u0644\u064A\u0647 "
                 U"\u0648\u0633\u0644\u0645"},
    };
    Statement statement = Prepare("SELECT unaccent(char(?))");
    for (const auto& [character, bare] : rows) {
        sqlite3_reset(statement.get());
        sqlite3_bind_int(statement.get(), 1, static_cast<int>(character));
        EXPECT_EQ(ResultText(db.get(), statement.get()), Utf8(bare))
            << "U+" << std::hex << static_cast<unsigned>(character);
    }
    EXPECT_EQ(Eval("length(unaccent(char(0xFDFA)))"), "18");
}

TEST_F(UnicodeFunctionsTest, TablesHoldTheUnicode52Figures)
{
    EXPECT_EQ(unicode_tables::kFoldTable.entries, 1001u);
    EXPECT_EQ(unicode_tables::kLowerTable.entries, 989u);
    EXPECT_EQ(unicode_tables::kUpperTable.entries, 997u);
    // 1001 with the four titlecase digraphs, which map to themselves and so need no entry.
    EXPECT_EQ(unicode_tables::kTitleTable.entries + 4, 1001u);
    for (char16_t digraph : {u'\u01C5', u'\u01C8', u'\u01CB', u'\u01F2'}) {
        EXPECT_EQ(unicode_tables::MapUnit(unicode_tables::kTitleTable, digraph), digraph);
    }
    EXPECT_EQ(unicode_tables::kUnaccentTable.entries, 4413u);
}

TEST_F(UnicodeFunctionsTest, EveryTableEntryMapsToAnotherUnit)
{
    const unicode_tables::CaseTable* tables[] = {
        &unicode_tables::kFoldTable, &unicode_tables::kLowerTable, &unicode_tables::kUpperTable,
        &unicode_tables::kTitleTable};
    for (const auto* table : tables) {
        std::size_t mapped = 0;
        for (char32_t c = 0; c < 0x10000; ++c) {
            mapped += unicode_tables::MapUnit(*table, static_cast<char16_t>(c)) != c;
        }
        EXPECT_EQ(mapped, table->entries);
    }
    std::size_t replaced = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        const auto bare = unicode_tables::Unaccent(static_cast<char16_t>(c));
        replaced += bare.length != 0;
        EXPECT_LE(bare.length, 18u);
        for (std::size_t i = 0; i < bare.length; ++i) {
            EXPECT_NE(bare.units[i], 0);
            EXPECT_FALSE(bare.units[i] >= 0xD800 && bare.units[i] < 0xE000);
        }
    }
    EXPECT_EQ(replaced, unicode_tables::kUnaccentTable.entries);
}

TEST_F(UnicodeFunctionsTest, ManyPercentSignsOnALongTextStayCorrect)
{
    // A recursive search that tries every split of the text between the "%" signs would never
    // finish here; the results must still be right.
    const std::string run(300 * 1024, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {run, "0"}, {run + "b", "1"}, {"b" + run, "0"}, {"aaaaab", "1"}, {"aaaab", "0"},
    };
    Statement statement = Prepare("SELECT ? LIKE '%a%a%a%a%a%b'");
    for (const auto& [text, expected] : cases) {
        sqlite3_reset(statement.get());
        sqlite3_bind_text(statement.get(), 1, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_STATIC);
        EXPECT_EQ(ResultText(db.get(), statement.get()), expected) << text.size() << " bytes";
    }
}

// ---------------------------------------------------------------------------------------------
// LIKE against a plain recursive matcher that tries every position after a "%".

char16_t ReferenceKey(char32_t c)
{
    auto unit = static_cast<char16_t>(c & 0xFFFF);
    if (unit >= 0x80) {
        const auto bare = unicode_tables::Unaccent(unit);
        if (bare.length != 0) {
            unit = bare.units[0];
        }
    }
    return unicode_tables::MapUnit(unicode_tables::kFoldTable, unit);
}

bool ReferenceLike(const std::u32string& p, std::size_t i, const std::u32string& s, std::size_t j,
                   std::optional<char32_t> escape)
{
    auto isEscape = [&](char32_t c) {
        return escape && c == *escape;
    };
    while (i < p.size()) {
        char32_t c = p[i++];
        if (isEscape(c)) {
            if (i == p.size() || j == s.size()) {
                return false;
            }
            if (ReferenceKey(s[j++]) != ReferenceKey(p[i++])) {
                return false;
            }
        } else if (c == U'%') {
            for (; i < p.size() && !isEscape(p[i]) && (p[i] == U'%' || p[i] == U'_'); ++i) {
                if (p[i] == U'_' && j++ == s.size()) {
                    return false;
                }
            }
            if (i == p.size()) {
                return true;
            }
            c = p[i++];
            if (isEscape(c)) {
                if (i == p.size()) {
                    return false;
                }
                c = p[i++];
            }
            for (; j < s.size(); ++j) {
                if (ReferenceKey(s[j]) == ReferenceKey(c) &&
                    ReferenceLike(p, i, s, j + 1, escape)) {
                    return true;
                }
            }
            return false;
        } else if (c == U'_') {
            if (j++ == s.size()) {
                return false;
            }
        } else if (j == s.size() || ReferenceKey(s[j++]) != ReferenceKey(c)) {
            return false;
        }
    }
    return j == s.size();
}

TEST_F(UnicodeFunctionsTest, LikeAgreesWithARecursiveMatcher)
{
    const std::u32string patternChars = U"aAbé%%%__\\ßÉ𝐀[";
    const std::u32string textChars = U"aAbeEéß𝐀%_\\[";
    const std::u32string escapes = U"\\%_a";
    std::mt19937 random(20240611);
    auto pick = [&](const std::u32string& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    auto make = [&](const std::u32string& from, std::size_t maxLength) {
        std::u32string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), 0);
        std::generate(text.begin(), text.end(), [&] { return pick(from); });
        return text;
    };

    Statement withoutEscape = Prepare("SELECT like(?1, ?2)");
    Statement withEscape = Prepare("SELECT like(?1, ?2, ?3)");
    int matches = 0;
    for (int round = 0; round < 100000; ++round) {
        const std::u32string pattern = make(patternChars, 8);
        const std::u32string text = make(textChars, 10);
        std::optional<char32_t> escape;
        if (round % 2 == 1) {
            escape = pick(escapes);
        }
        sqlite3_stmt* statement = escape ? withEscape.get() : withoutEscape.get();
        const std::string pattern8 = Utf8(pattern);
        const std::string text8 = Utf8(text);
        const std::string escape8 = escape ? Utf8(std::u32string(1, *escape)) : "";
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, pattern8.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, text8.c_str(), -1, SQLITE_STATIC);
        if (escape) {
            sqlite3_bind_text(statement, 3, escape8.c_str(), -1, SQLITE_STATIC);
        }
        const bool expected = ReferenceLike(pattern, 0, text, 0, escape);
        matches += expected;
        ASSERT_EQ(ResultText(db.get(), statement), expected ? "1" : "0")
            << "'" << text8 << "' LIKE '" << pattern8 << "' ESCAPE '" << escape8 << "'";
    }
    // Both outcomes must have been exercised.
    EXPECT_GT(matches, 3000);
    EXPECT_LT(matches, 99000);
}

// Malformed UTF-8 read as the engine reads it: an overlong form of ASCII, a surrogate and
// U+FFFE/U+FFFF become U+FFFD; a stray continuation byte is a character of its own; a lead byte
// takes every continuation byte that follows it.
std::u32string DecodeLikeTheEngine(const std::string& bytes)
{
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i++]);
        char32_t c = lead;
        if (lead >= 0xC0) {
            const unsigned bits = lead < 0xE0   ? 5
                                  : lead < 0xF0 ? 4
                                  : lead < 0xF8 ? 3
                                  : lead < 0xFC ? 2
                                  : lead < 0xFE ? 1
                                                : 0;
            c = lead & ((1u << bits) - 1);
            while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) {
                c = (c << 6) + (static_cast<unsigned char>(bytes[i++]) & 0x3F);
            }
            if (c < 0x80 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
                c = 0xFFFD;
            }
        }
        out += c;
    }
    return out;
}

TEST_F(UnicodeFunctionsTest, LikeReadsMalformedTextAsTheEngineDoes)
{
    const std::string textPieces[] = {"a",
                                      "A",
                                      "e",
                                      "%",
                                      "\xC3\xA9" /* é */,
                                      "\xC3",
                                      "\xA9",
                                      "\xAA" /* stray: U+00AA */,
                                      "\xE4\x81" /* cut short: U+0101 */,
                                      "\xE4\xB8\xAD" /* 中 */,
                                      "\xD0\xBC" /* м */,
                                      "\xEF\xBC\xA1" /* full-width A */,
                                      "\xE0\x83\x80" /* overlong À */,
                                      "\xED\xA0\x80" /* surrogate */,
                                      "\xF0\x9D\x90\x80" /* U+1D400 */,
                                      "\xC1\x81",
                                      "\xE4\xB8\xAD\x80" /* one continuation too many */,
                                      "\xE4\x80\x81\xA1" /* the same, low 16 bits: "a" */};
    const std::u32string patternChars = U"ae%_%\u00E9\u043C\u4E2D\uFFFD\u0101\uD400";
    std::mt19937 random(1118);
    auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    Statement statement = Prepare("SELECT like(?1, ?2)");
    for (int round = 0; round < 50000; ++round) {
        std::u32string pattern(below(6), 0);
        for (char32_t& c : pattern) {
            c = patternChars[below(patternChars.size())];
        }
        std::string text;
        for (std::size_t n = below(9); n > 0; --n) {
            text += textPieces[below(std::size(textPieces))];
        }
        const std::string pattern8 = Utf8(pattern);
        sqlite3_reset(statement.get());
        sqlite3_bind_text(statement.get(), 1, pattern8.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(statement.get(), 2, text.c_str(), -1, SQLITE_STATIC);
        const bool expected = ReferenceLike(pattern, 0, DecodeLikeTheEngine(text), 0, {});
        ASSERT_EQ(ResultText(db.get(), statement.get()), expected ? "1" : "0")
            << "text bytes of length " << text.size() << " LIKE '" << pattern8 << "'";
    }
}

// ---------------------------------------------------------------------------------------------
// The collation must be a consistent order, or sorting and indexes go wrong.

const char* const kMixedTexts[] = {
    "apple",  "Apple",  "APPLE",  "äpple",  "Äpple",  "banana", "Banana", "bänana", "résumé",
    "resume", "RESUME", "Résumé", "zürich", "Zürich", "ZÜRICH", "zurich", "ee",     "éé",
    "eee",    "eea",    "ééa",    "e",      "É",      "",       "ß",      "ss",     "Ω",
    "ω",      "𝐀",      "x𝐀",     "Ǆ",      "ǅ",      "ǆ",      "Москва", "МОСКВА", "東京",
    "a b",    "a",      "ab",     "a\xC3",  "İ",      "i",      "I",      "ﬁ",      "fi",
};

class NoCaseOrderTest : public UnicodeFunctionsTest,
                        public ::testing::WithParamInterface<const char*>
{
protected:
    // -1, 0 or 1 as `a` sorts before, with or after `b` under NOCASE.
    int Compare(const std::string& a, const std::string& b)
    {
        if (!compare) {
            compare = Prepare("SELECT (?1 > ?2 COLLATE NOCASE) - (?1 < ?2 COLLATE NOCASE)");
        }
        sqlite3_reset(compare.get());
        sqlite3_bind_text(compare.get(), 1, a.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(compare.get(), 2, b.c_str(), -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(compare.get()), SQLITE_ROW);
        return sqlite3_column_int(compare.get(), 0);
    }

    Statement compare;
};

TEST_P(NoCaseOrderTest, ComparisonIsATotalOrder)
{
    Exec(std::string("PRAGMA encoding = '") + GetParam() + "'");
    const std::vector<std::string> texts(std::begin(kMixedTexts), std::end(kMixedTexts));
    const std::size_t n = texts.size();
    std::vector<int> order(n * n);
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) {
            order[a * n + b] = Compare(texts[a], texts[b]);
        }
    }
    for (std::size_t a = 0; a < n; ++a) {
        EXPECT_EQ(order[a * n + a], 0) << texts[a];
        for (std::size_t b = 0; b < n; ++b) {
            ASSERT_EQ(order[a * n + b], -order[b * n + a]) << texts[a] << " / " << texts[b];
            for (std::size_t c = 0; c < n; ++c) {
                if (order[a * n + b] <= 0 && order[b * n + c] <= 0) {
                    ASSERT_LE(order[a * n + c], 0)
                        << texts[a] << " <= " << texts[b] << " <= " << texts[c];
                }
            }
        }
    }
}

TEST_P(NoCaseOrderTest, SortingAndIndexesStayConsistent)
{
    Exec(std::string("PRAGMA encoding = '") + GetParam() + "'");
    Exec("CREATE TABLE words (id INTEGER PRIMARY KEY, word TEXT COLLATE NOCASE)");
    Exec("CREATE INDEX words_by_word ON words (word)");
    std::vector<std::string> texts(std::begin(kMixedTexts), std::end(kMixedTexts));
    std::mt19937 random(7);
    Statement insert = Prepare("INSERT INTO words (word) VALUES (?)");
    for (int copy = 0; copy < 20; ++copy) {
        std::shuffle(texts.begin(), texts.end(), random);
        for (const std::string& text : texts) {
            sqlite3_reset(insert.get());
            sqlite3_bind_text(insert.get(), 1, text.c_str(), -1, SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(insert.get()), SQLITE_DONE);
        }
    }
    EXPECT_EQ(Eval("group_concat(integrity_check) FROM pragma_integrity_check"), "ok");

    // Sorted by the index and by a sort of the table: each must be in order.
    for (const char* query :
         {"SELECT word FROM words ORDER BY word",
          "SELECT word FROM words NOT INDEXED ORDER BY (word || '') COLLATE NOCASE"}) {
        Statement sorted = Prepare(query);
        std::vector<std::string> words;
        while (sqlite3_step(sorted.get()) == SQLITE_ROW) {
            words.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(sorted.get(), 0)));
        }
        ASSERT_EQ(words.size(), texts.size() * 20) << query;
        for (std::size_t i = 1; i < words.size(); ++i) {
            ASSERT_LE(Compare(words[i - 1], words[i]), 0)
                << query << ": " << words[i - 1] << " before " << words[i];
        }
    }
    // Every text is found again through the index, with all its equals.
    for (const char* text : kMixedTexts) {
        Statement count = Prepare("SELECT count(*) FROM words INDEXED BY words_by_word "
                                  "WHERE word = ?");
        sqlite3_bind_text(count.get(), 1, text, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(count.get()), SQLITE_ROW);
        EXPECT_GE(sqlite3_column_int(count.get(), 0), 20) << text;
    }
}

std::string EncodingName(const ::testing::TestParamInfo<const char*>& encoding)
{
    return encoding.param == std::string("UTF-8") ? "Utf8" : "Utf16";
}

INSTANTIATE_TEST_SUITE_P(Encodings, NoCaseOrderTest, ::testing::Values("UTF-8", "UTF-16"),
                         EncodingName);

TEST_F(UnicodeFunctionsTest, Utf16DatabasesCompareByUnits)
{
    Exec("PRAGMA encoding = 'UTF-16'");
    Exec("CREATE TABLE t (x TEXT COLLATE NOCASE)");
    Exec("INSERT INTO t VALUES ('résumé'), ('RESUME'), ('Zürich'), ('apple'), ('Banana')");
    // Accented and plain letters are one unit each, so equal keys mean equal lengths.
    EXPECT_EQ(Eval("count(*) FROM t WHERE x = 'resume'"), "2");
    EXPECT_EQ(Eval("count(*) FROM t WHERE x = 'ZÜRICH'"), "1");
    EXPECT_EQ(Eval("x FROM t ORDER BY x LIMIT 1"), "apple");
    EXPECT_EQ(Eval("x FROM t ORDER BY x DESC LIMIT 1"), "Zürich");
    EXPECT_EQ(Eval("upper(x) FROM t WHERE x LIKE 'z%'"), "ZÜRICH");
}

TEST_F(UnicodeFunctionsTest, EveryNewConnectionGetsTheFunctions)
{
    EXPECT_EQ(RegisterUnicodeExtension(), SQLITE_OK); // a second call changes nothing
    Database other = Open(":memory:");
    Statement statement = Prepare(other.get(), "SELECT 'É' LIKE 'e', unicode_version()");
    ASSERT_EQ(sqlite3_step(statement.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement.get(), 0), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1)),
                 "5.2.0.15");
}

} // namespace
