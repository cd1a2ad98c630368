#pragma once

#include <cstddef>
#include <cstdint>

// Character data of the Unicode SQL functions: Unicode 5.2, Basic Multilingual Plane, one
// 16-bit code unit at a time. The tables live in UnicodeTables.cpp, which
// tools/gen_unicode_tables.py generates.
namespace unicode_tables {

// A one-to-one mapping of code units. The high bits of a unit pick a block through `index`,
// the low bits a slot of that block in `values`; a slot of 0 means "no mapping".
struct CaseTable
{
    const std::uint16_t* index;
    const char16_t* values;
    unsigned blockBits;
    std::size_t entries; // units that have a mapping
};

// The letters of a unit without their accents. The high bits of a unit pick a block through
// `index`; a block holds 2^blockBits + 1 offsets into `pool`, so a unit's replacement runs from
// its offset to the next one (an empty run: the unit stays unchanged).
struct UnaccentTable
{
    const std::uint16_t* index;
    const std::uint16_t* offsets;
    const char16_t* pool;
    unsigned blockBits;
    std::size_t entries; // units that have a replacement
};

extern const CaseTable kFoldTable;  // simple case folding
extern const CaseTable kLowerTable; // simple lowercase mapping
extern const CaseTable kUpperTable; // simple uppercase mapping
extern const CaseTable kTitleTable; // simple titlecase mapping
extern const UnaccentTable kUnaccentTable;

// The unit that `c` maps to, or `c` itself when it has no mapping.
inline char16_t MapUnit(const CaseTable& table, char16_t c)
{
    const unsigned mask = (1u << table.blockBits) - 1;
    const std::size_t block = std::size_t{table.index[c >> table.blockBits]} << table.blockBits;
    const char16_t mapped = table.values[block | (c & mask)];
    return mapped != 0 ? mapped : c;
}

// The replacement of a unit by the unaccent table: `length` units at `units`, none when the
// unit stays unchanged.
struct Replacement
{
    const char16_t* units;
    std::size_t length;
};

inline Replacement Unaccent(char16_t c)
{
    const UnaccentTable& table = kUnaccentTable;
    const unsigned mask = (1u << table.blockBits) - 1;
    const std::size_t slot =
        std::size_t{table.index[c >> table.blockBits]} * (mask + 2) + (c & mask);
    const std::uint16_t begin = table.offsets[slot];
    return {table.pool + begin, std::size_t(table.offsets[slot + 1] - begin)};
}

} // namespace unicode_tables
