#include "Core/UnicodeFunctions.h"

#include "Core/UnicodeTables.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using unicode_tables::CaseTable;

constexpr int kMaxPatternBytes = 50000;
constexpr char kUnicodeVersion[] = "5.2.0.15";
constexpr char32_t kReplacementChar = 0xFFFD;

// The wildcards of LIKE. Matching is always blind to case and accents; "[" is no set.
struct LikeSettings
{
    char32_t anySequence;
    char32_t oneChar;
};

const LikeSettings kLikeSettings = {U'%', U'_'};

// Reads one UTF-8 character at `p` (p < end) and moves past it. Decodes as the engine does, so
// that malformed text compares the same way in LIKE as in the engine: overlong forms of ASCII,
// surrogates and the two non-characters U+FFFE/U+FFFF read as U+FFFD.
inline char32_t ReadUtf8(const unsigned char*& p, const unsigned char* end)
{
    char32_t c = *p++;
    if (c < 0xC0) {
        return c;
    }
    if (c < 0xE0) {
        c &= 0x1F;
    } else if (c < 0xF0) {
        c &= 0x0F;
    } else if (c < 0xF8) {
        c &= 0x07;
    } else if (c < 0xFC) {
        c &= 0x03;
    } else if (c < 0xFE) {
        c &= 0x01;
    } else {
        c = 0;
    }
    while (p < end && (*p & 0xC0) == 0x80) {
        c = (c << 6) + (*p++ & 0x3F);
    }
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE) {
        c = kReplacementChar;
    }
    return c;
}

// The key that comparisons use for a unit: the unit without accents (beyond ASCII: the first
// unit of its unaccent replacement), case-folded.
char16_t ComputeKey(char16_t unit)
{
    if (unit >= 0x80) {
        const unicode_tables::Replacement bare = unicode_tables::Unaccent(unit);
        if (bare.length != 0) {
            unit = bare.units[0];
        }
    }
    return unicode_tables::MapUnit(unicode_tables::kFoldTable, unit);
}

// The keys of all 65536 units, worked out once, so that LIKE and sorting pay one lookup per
// character. A character counts by its value reduced to 16 bits.
class KeyTable
{
public:
    static const KeyTable& Get()
    {
        static const KeyTable table;
        return table;
    }

    char16_t operator()(char32_t c) const { return keys[c & 0xFFFF]; }

    // Whether a two- or three-byte character with this lead byte (C0..EF) and no extra
    // continuation bytes can have an ASCII key. Most scripts cannot, so an ASCII search can
    // step over their characters without decoding them.
    bool MayHaveAsciiKey(unsigned char lead) const { return mayHaveAsciiKey[lead]; }

private:
    KeyTable() : keys(std::make_unique<char16_t[]>(0x10000))
    {
        for (char32_t c = 0; c < 0x10000; ++c) {
            keys[c] = ComputeKey(static_cast<char16_t>(c));
        }
        // Decode every well-formed sequence (overlong ones too) exactly as text would be read.
        mayHaveAsciiKey.fill(true);
        for (unsigned lead = 0xC0; lead < 0xF0; ++lead) {
            const unsigned last = lead < 0xE0 ? 0x40 : 0x1000;
            bool ascii = false;
            for (unsigned tail = 0; tail < last && !ascii; ++tail) {
                const unsigned char sequence[3] = {
                    static_cast<unsigned char>(lead),
                    static_cast<unsigned char>(0x80 | (last == 0x40 ? tail : tail >> 6)),
                    static_cast<unsigned char>(0x80 | (tail & 0x3F))};
                const unsigned char* p = sequence;
                ascii = (*this)(ReadUtf8(p, sequence + (last == 0x40 ? 2 : 3))) < 0x80;
            }
            mayHaveAsciiKey[lead] = ascii;
        }
    }

    std::unique_ptr<char16_t[]> keys;
    std::array<bool, 256> mayHaveAsciiKey;
};

// Whether `s` starts a character of exactly `length` bytes: a lead byte, then continuation
// bytes, and no further continuation byte (the decoder would fold it into the value).
bool HasLength(const unsigned char* s, const unsigned char* end, std::size_t length)
{
    if (static_cast<std::size_t>(end - s) < length) {
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            return false;
        }
    }
    return s + length == end || (s[length] & 0xC0) != 0x80;
}

// ---------------------------------------------------------------------------------------------
// LIKE

struct Utf8Text
{
    const unsigned char* begin;
    const unsigned char* end; // the first NUL byte
};

Utf8Text TextUpToNul(const unsigned char* text)
{
    return {text, text + std::strlen(reinterpret_cast<const char*>(text))};
}

// One element of a pattern: every element but "%" stands for exactly one character.
struct PatternItem
{
    enum Kind : std::uint8_t
    {
        AnySequence, // "%" (several in a row count as one)
        OneChar,     // "_"
        Literal      // a character to compare by its key
    };
    Kind kind;
    char16_t key;
};

// A pattern split into items; ordinary patterns fit in the object, longer ones go to the heap.
class ParsedPattern
{
public:
    // The escape character is looked at first, so an escape of "%" or "_" makes that character
    // a literal that it precedes (as the engine's own LIKE does).
    ParsedPattern(Utf8Text pattern, const LikeSettings& settings, bool hasEscape, char32_t escape,
                  const KeyTable& key)
    {
        const unsigned char* p = pattern.begin;
        while (p < pattern.end) {
            const char32_t c = ReadUtf8(p, pattern.end);
            if (hasEscape && c == escape) {
                if (p == pattern.end) {
                    dangling = true;
                    break;
                }
                Add({PatternItem::Literal, key(ReadUtf8(p, pattern.end))});
            } else if (c == settings.anySequence) {
                if (count == 0 || Items()[count - 1].kind != PatternItem::AnySequence) {
                    Add({PatternItem::AnySequence, 0});
                }
            } else if (c == settings.oneChar) {
                Add({PatternItem::OneChar, 0});
            } else {
                Add({PatternItem::Literal, key(c)});
            }
        }
    }

    const PatternItem* Items() const { return heap.empty() ? local.data() : heap.data(); }
    std::size_t Count() const { return count; }
    // An escape character at the very end: nothing can match.
    bool Dangling() const { return dangling; }

private:
    void Add(PatternItem item)
    {
        if (heap.empty() && count < local.size()) {
            local[count++] = item;
            return;
        }
        if (heap.empty()) {
            heap.assign(local.begin(), local.end());
        }
        heap.push_back(item);
        ++count;
    }

    std::array<PatternItem, 64> local;
    std::vector<PatternItem> heap;
    std::size_t count = 0;
    bool dangling = false;
};

// Steps over ASCII bytes other than `lower` and `upper`, eight at a time, stopping at or a little
// before the first byte that needs a closer look. The text holds no NUL byte.
const unsigned char* SkipAsciiExcept(const unsigned char* s, const unsigned char* end,
                                     unsigned char lower, unsigned char upper)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    auto hasByte = [](std::uint64_t word, unsigned char b) {
        const std::uint64_t x = word ^ (kOnes * b);
        return ((x - kOnes) & ~x & kHighBits) != 0;
    };
    while (end - s >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s, sizeof word);
        if ((word & kHighBits) != 0 || hasByte(word, lower) || hasByte(word, upper)) {
            break;
        }
        s += 8;
    }
    return s;
}

// The first character at or after `s` whose key is `wanted`, or `end`.
const unsigned char* FindKey(const unsigned char* s, const unsigned char* end, char16_t wanted,
                             const KeyTable& key)
{
    // An ASCII character's key is its lower-case self, so among ASCII bytes only the key and
    // its capital can match (none when the key is not ASCII: 0 never occurs in the text).
    const bool asciiKey = wanted < 0x80;
    const unsigned char lower = asciiKey ? static_cast<unsigned char>(wanted) : 0;
    const unsigned char upper = lower >= 'a' && lower <= 'z' ? lower - ('a' - 'A') : lower;
    while (s < end) {
        s = SkipAsciiExcept(s, end, lower, upper);
        for (; s < end && *s < 0x80; ++s) {
            if (*s == lower || *s == upper) {
                return s;
            }
        }
        if (s == end) {
            break;
        }
        const unsigned char b = *s;
        if (asciiKey && b >= 0xC0 && b < 0xF0 && !key.MayHaveAsciiKey(b)) {
            const std::size_t length = b < 0xE0 ? 2 : 3;
            if (HasLength(s, end, length)) {
                s += length;
                continue;
            }
        }
        const unsigned char* at = s;
        if (key(ReadUtf8(s, end)) == wanted) {
            return at;
        }
    }
    return end;
}

// Whether `text` matches the pattern. Every item but "%" consumes exactly one character, so when
// a match after a "%" fails, only the latest "%" ever needs to absorb more characters: an earlier
// "%" taking more could only give that later one less room. This keeps the work at about pattern
// length times text length, where trying every split recursively is exponential in the number
// of "%" (for example '%a%a%a%a%a%b' against a long run of "a").
bool LikeMatch(const ParsedPattern& pattern, Utf8Text text, const KeyTable& key)
{
    if (pattern.Dangling()) {
        return false;
    }
    const PatternItem* items = pattern.Items();
    const std::size_t count = pattern.Count();
    std::size_t i = 0;
    const unsigned char* s = text.begin;
    std::size_t retryItem = 0;            // the item after the latest "%"
    const unsigned char* retry = nullptr; // where the text resumes after that "%"

    // Lets the latest "%" take characters up to the next place where its follower can match.
    auto skipToCandidate = [&]() {
        if (items[retryItem].kind == PatternItem::Literal) {
            retry = FindKey(retry, text.end, items[retryItem].key, key);
        }
        return retry != text.end || items[retryItem].kind != PatternItem::Literal;
    };

    for (;;) {
        if (i < count && items[i].kind == PatternItem::AnySequence) {
            retryItem = ++i;
            if (i == count) {
                return true;
            }
            retry = s;
            if (!skipToCandidate()) {
                return false;
            }
            s = retry;
            continue;
        }
        if (i == count) {
            if (s == text.end) {
                return true;
            }
        } else if (s == text.end) {
            return false; // a later start for the "%" leaves even less text
        } else if (const char32_t c = ReadUtf8(s, text.end);
                   items[i].kind == PatternItem::OneChar || key(c) == items[i].key) {
            ++i;
            continue;
        }
        if (retry == nullptr || retry == text.end) {
            return false;
        }
        ReadUtf8(retry, text.end); // the latest "%" takes one more character
        if (!skipToCandidate()) {
            return false;
        }
        s = retry;
        i = retryItem;
    }
}

// The argument as UTF-8 text: nullptr for NULL, and also when the engine ran out of memory
// converting it (then `failed` is set).
const unsigned char* TextOf(sqlite3_value* value, bool& failed)
{
    const unsigned char* text = sqlite3_value_text(value);
    failed = failed || (text == nullptr && sqlite3_value_type(value) != SQLITE_NULL);
    return text;
}

void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto& settings = *static_cast<const LikeSettings*>(sqlite3_user_data(context));
    bool outOfMemory = false;
    const unsigned char* pattern = TextOf(argv[0], outOfMemory);
    const unsigned char* text = TextOf(argv[1], outOfMemory);
    if (outOfMemory) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (sqlite3_value_bytes(argv[0]) > kMaxPatternBytes) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    bool hasEscape = false;
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char* escapeText = TextOf(argv[2], outOfMemory);
        if (escapeText == nullptr) {
            if (outOfMemory) {
                sqlite3_result_error_nomem(context);
            } else {
                sqlite3_result_null(context);
            }
            return;
        }
        Utf8Text rest = TextUpToNul(escapeText);
        const bool empty = rest.begin == rest.end;
        if (!empty) {
            escape = ReadUtf8(rest.begin, rest.end);
        }
        if (empty || rest.begin != rest.end) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
    }
    if (pattern == nullptr || text == nullptr) {
        sqlite3_result_null(context);
        return;
    }
    const KeyTable& key = KeyTable::Get();
    const ParsedPattern parsed(TextUpToNul(pattern), settings, hasEscape, escape, key);
    const bool match = LikeMatch(parsed, TextUpToNul(text), key);
    sqlite3_result_int(context, match ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Conversions

// The code unit at `index` of UTF-16 text that the engine hands over: such text need not be
// aligned for char16_t.
char16_t LoadUnit(const void* text, std::size_t index)
{
    char16_t unit;
    std::memcpy(&unit, static_cast<const unsigned char*>(text) + index * sizeof unit, sizeof unit);
    return unit;
}

// The argument as UTF-16 text in a buffer of the engine's allocator (with its terminator), or
// nullptr after setting the function's error.
char16_t* CopyUtf16(sqlite3_context* context, sqlite3_value* value)
{
    const void* text = sqlite3_value_text16(value);
    if (text == nullptr) {
        sqlite3_result_error_nomem(context);
        return nullptr;
    }
    const int bytes = sqlite3_value_bytes16(value);
    auto* copy = static_cast<char16_t*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(bytes) + 2));
    if (copy == nullptr) {
        sqlite3_result_error_nomem(context);
        return nullptr;
    }
    std::memcpy(copy, text, static_cast<std::size_t>(bytes));
    copy[bytes / 2] = 0;
    return copy;
}

void CaseConversionFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto& table = *static_cast<const CaseTable*>(sqlite3_user_data(context));
    char16_t* text = CopyUtf16(context, argv[0]);
    if (text == nullptr) {
        return;
    }
    for (char16_t* p = text; *p != 0; ++p) {
        *p = unicode_tables::MapUnit(table, *p);
    }
    sqlite3_result_text16(context, text, -1, sqlite3_free);
}

void UnaccentFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const void* text = sqlite3_value_text16(argv[0]);
    if (text == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // Size the result first, so that it is allocated once.
    sqlite3_uint64 units = 0;
    for (std::size_t i = 0; LoadUnit(text, i) != 0; ++i) {
        const std::size_t length = unicode_tables::Unaccent(LoadUnit(text, i)).length;
        units += length != 0 ? length : 1;
    }
    auto* result = static_cast<char16_t*>(sqlite3_malloc64((units + 1) * sizeof(char16_t)));
    if (result == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    char16_t* out = result;
    for (std::size_t i = 0; LoadUnit(text, i) != 0; ++i) {
        const char16_t unit = LoadUnit(text, i);
        const unicode_tables::Replacement bare = unicode_tables::Unaccent(unit);
        if (bare.length == 0) {
            *out++ = unit;
        } else {
            std::memcpy(out, bare.units, bare.length * sizeof(char16_t));
            out += bare.length;
        }
    }
    *out = 0;
    sqlite3_result_text16(context, result, -1, sqlite3_free);
}

void VersionFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_text(context, kUnicodeVersion, -1, SQLITE_STATIC);
}

// ---------------------------------------------------------------------------------------------
// Collation

// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareKeys(char16_t a, char16_t b)
{
    return static_cast<int>(a) - static_cast<int>(b);
}

// Texts compare by the keys of their characters; a text that runs out first sorts first; texts
// with the same keys throughout sort by byte length. This is a total order, as the engine needs
// for sorting and for indexes. Nothing past either length is read.
int CompareUtf8(int aBytes, const unsigned char* a, int bBytes, const unsigned char* b)
{
    const KeyTable& key = KeyTable::Get();
    const unsigned char* aEnd = a + aBytes;
    const unsigned char* bEnd = b + bBytes;
    while (a < aEnd && b < bEnd) {
        const int diff = CompareKeys(key(ReadUtf8(a, aEnd)), key(ReadUtf8(b, bEnd)));
        if (diff != 0) {
            return diff;
        }
    }
    if (a < aEnd) {
        return 1;
    }
    if (b < bEnd) {
        return -1;
    }
    return aBytes - bBytes;
}

// The same for UTF-16, one code unit at a time.
int CompareUtf16(int aBytes, const void* a, int bBytes, const void* b)
{
    const std::size_t common = static_cast<std::size_t>(aBytes < bBytes ? aBytes : bBytes) / 2;
    const KeyTable& key = KeyTable::Get();
    for (std::size_t i = 0; i < common; ++i) {
        const int diff = CompareKeys(key(LoadUnit(a, i)), key(LoadUnit(b, i)));
        if (diff != 0) {
            return diff;
        }
    }
    return aBytes - bBytes;
}

int CompareNoCase(void* encoding, int aBytes, const void* a, int bBytes, const void* b)
{
    switch (reinterpret_cast<std::intptr_t>(encoding)) {
    case SQLITE_UTF8:
        return CompareUtf8(aBytes, static_cast<const unsigned char*>(a), bBytes,
                           static_cast<const unsigned char*>(b));
    case SQLITE_UTF16:
        return CompareUtf16(aBytes, a, bBytes, b);
    default:
        return aBytes - bBytes;
    }
}

// ---------------------------------------------------------------------------------------------
// Registration

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

struct FunctionEntry
{
    const char* name;
    int arguments;
    const void* userData;
    SqlFunction function;
};

const FunctionEntry kFunctions[] = {
    {"unicode_version", 0, nullptr, VersionFunction},
    {"like", 2, &kLikeSettings, LikeFunction},
    {"like", 3, &kLikeSettings, LikeFunction},
    {"fold", 1, &unicode_tables::kFoldTable, CaseConversionFunction},
    {"lower", 1, &unicode_tables::kLowerTable, CaseConversionFunction},
    {"upper", 1, &unicode_tables::kUpperTable, CaseConversionFunction},
    {"title", 1, &unicode_tables::kTitleTable, CaseConversionFunction},
    {"unaccent", 1, nullptr, UnaccentFunction},
};

void* EncodingArgument(int encoding)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(encoding));
}

} // namespace

int RegisterUnicodeFunctions(sqlite3* db, char**, const sqlite3_api_routines*)
{
    for (const FunctionEntry& entry : kFunctions) {
        // The engine never writes through user data; it only hands it back to us.
        void* userData = const_cast<void*>(entry.userData);
        if (sqlite3_create_function(db, entry.name, entry.arguments, SQLITE_ANY, userData,
                                    entry.function, nullptr, nullptr) != SQLITE_OK) {
            break; // a refused function is left out; the collation is still installed
        }
    }
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, EncodingArgument(SQLITE_UTF8),
                             CompareNoCase);
    return sqlite3_create_collation(db, "NOCASE", SQLITE_UTF16, EncodingArgument(SQLITE_UTF16),
                                    CompareNoCase);
}

int RegisterUnicodeExtension()
{
    // The engine's entry-point type is a plain function pointer; it calls ours with the
    // extension signature.
    static const int result =
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RegisterUnicodeFunctions));
    return result;
}
