#!/usr/bin/env python3
"""Generates src/Core/UnicodeTables.cpp, the character data of the Unicode SQL functions.

Usage (from the repository root; needs Debian's `unicode-data` package):

    python3 tools/gen_unicode_tables.py [--ucd DIR] [--output FILE]

The defaults read /usr/share/unicode/ and write src/Core/UnicodeTables.cpp. The generated
file is committed; run this again only when the rules below change.

The SQL functions promise the character data of Unicode 5.2 for the Basic Multilingual Plane,
while the installed database is newer. Every mapping is therefore kept only when both its
source and its target were assigned by Unicode 5.2 (DerivedAge), and only in U+0000..U+FFFF.
Decomposition mappings of such characters have been frozen since long before 5.2, so the
newer files give the same decompositions.

Tables (see src/Core/UnicodeTables.h for the layout):
  fold      simple case folding (CaseFolding.txt, statuses C and S)
  lower     simple lowercase mapping (UnicodeData.txt)
  upper     simple uppercase mapping (UnicodeData.txt)
  title     simple titlecase mapping (UnicodeData.txt)
  unaccent  full compatibility decomposition with the combining marks left out; AE and OE
            ligature letters become two letters. A character without a decomposition whose
            name reads "<base> WITH ..." becomes its base when the text before " WITH" names a
            character: the marks that Unicode drew into the letter (stroke, bar, hook, curl,
            tail, descender, belt; the Cyrillic and Arabic letters with marks) and the symbols
            "with" something likewise. The base is taken without its own accents; a base that
            is itself a combining mark is kept as it is. The rule reads the names as text, so
            the two symbols named "... WITHOUT ..." (snowman, gear) become their base too.
            Characters whose decomposition holds nothing but marks (standalone combining
            marks, the two-part Indic vowel signs) stay unchanged, and so do the Hangul
            syllables (their decomposition is algorithmic, not listed in the data).
Mappings of a character to itself change nothing and are left out.

Entries (Unicode 5.2): fold 1001, lower 989, upper 997, title 997 (1001 when the four
titlecase digraphs, which map to themselves, are counted), unaccent 4413.
"""

import argparse
import os
import re
import sys

MAX_AGE = (5, 2)
CASE_BLOCK_BITS = {"fold": 5, "lower": 5, "upper": 6, "title": 6}
UNACCENT_BLOCK_BITS = 5
LIGATURES = {0x00C6: "AE", 0x00E6: "ae", 0x0152: "OE", 0x0153: "oe"}
# Where the name of a character "with" something ends and the mark begins.
WITH = " WITH"


def read_fields(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [x.strip() for x in line.split(";")]


def read_ages(ucd):
    ages = {}
    for fields in read_fields(os.path.join(ucd, "DerivedAge.txt")):
        first, _, last = fields[0].partition("..")
        major, minor = fields[1].split(".")
        for c in range(int(first, 16), int(last or first, 16) + 1):
            ages[c] = (int(major), int(minor))
    return ages


def read_unicode_data(ucd):
    data = {}
    for fields in read_fields(os.path.join(ucd, "UnicodeData.txt")):
        data[int(fields[0], 16)] = fields
    return data


def find_version(ucd):
    with open(os.path.join(ucd, "DerivedAge.txt"), encoding="utf-8") as f:
        m = re.match(r"# DerivedAge-([\d.]+)\.txt", f.readline())
    return m.group(1) if m else "unknown"


class Ucd:
    def __init__(self, ucd):
        self.dir = ucd
        self.ages = read_ages(ucd)
        self.data = read_unicode_data(ucd)
        self.by_name = {f[1]: c for c, f in self.data.items()}
        self.version = find_version(ucd)

    def old(self, c):
        """Assigned by Unicode 5.2 and in the Basic Multilingual Plane."""
        return c <= 0xFFFF and self.ages.get(c, (99, 0)) <= MAX_AGE

    def is_mark(self, c):
        return c in self.data and self.data[c][2] in ("Mn", "Mc", "Me")


def case_table(ucd, field, stats):
    table = {}
    for c, f in ucd.data.items():
        if not f[field] or not ucd.old(c):
            continue
        target = int(f[field], 16)
        if not ucd.old(target):
            stats["newer target"] += 1
        elif target == c:
            stats["identity"] += 1
        else:
            table[c] = target
    return table


def fold_table(ucd, stats):
    table = {}
    for code, status, mapping, _ in read_fields(os.path.join(ucd.dir, "CaseFolding.txt")):
        if status not in ("C", "S"):
            continue
        c, target = int(code, 16), int(mapping, 16)
        if not ucd.old(c):
            continue
        if not ucd.old(target):
            stats["newer target"] += 1
        else:
            table[c] = target
    return table


def named_bases(ucd):
    """Characters without a decomposition named "<base> WITH ..." -> the character named <base>."""
    bases = {}
    for c, f in ucd.data.items():
        at = f[1].find(WITH)
        if not ucd.old(c) or f[5] or at < 0:
            continue
        base = ucd.by_name.get(f[1][:at])
        if base is not None and ucd.old(base):
            bases[c] = base
    return bases


def unaccent_table(ucd):
    bases = named_bases(ucd)

    def letters(c):
        if c in LIGATURES:
            return [ord(x) for x in LIGATURES[c]]
        if c in bases:
            return letters(bases[c]) or [bases[c]]
        f = ucd.data.get(c)
        if f is None or not f[5]:
            return [] if ucd.is_mark(c) else [c]
        parts = f[5].split()
        if parts[0].startswith("<"):
            parts = parts[1:]
        out = []
        for p in parts:
            out += letters(int(p, 16))
        return out

    table, skipped = {}, []
    for c in sorted(ucd.data):
        if not ucd.old(c):
            continue
        out = letters(c)
        if not out or out == [c]:
            continue
        if all(ucd.old(x) for x in out):
            table[c] = out
        else:
            skipped.append(c)  # a few CJK compatibility ideographs decompose beyond the BMP
    return table, skipped


def c_array(ctype, name, values, per_line=12):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join("0x%04X" % v for v in values[i:i + per_line]) + ",")
    return "const %s %s[%d] = {\n%s\n};\n" % (ctype, name, len(values), "\n".join(lines))


def two_level(slots, bits):
    """Splits 65536 slots into blocks of 2**bits, sharing identical blocks (block 0 is empty)."""
    size = 1 << bits
    empty = (0,) * size
    blocks, index, ids = [empty], [], {empty: 0}
    for start in range(0, 0x10000, size):
        block = tuple(slots[start:start + size])
        if block not in ids:
            ids[block] = len(blocks)
            blocks.append(block)
        index.append(ids[block])
    return index, [v for b in blocks for v in b]


def emit_case(name, table, bits):
    slots = [0] * 0x10000
    for c, t in table.items():
        slots[c] = t
    index, values = two_level(slots, bits)
    ident = name[0].upper() + name[1:]
    text = c_array("std::uint16_t", "k%sIndex" % ident, index)
    text += c_array("char16_t", "k%sValues" % ident, values)
    text += ("} // namespace\n\nconst CaseTable k%sTable = {k%sIndex, k%sValues, %d, %d};\n\n"
             "namespace {\n" % (ident, ident, ident, bits, len(table)))
    return text, 2 * (len(index) + len(values))


def emit_unaccent(table):
    size = 1 << UNACCENT_BLOCK_BITS
    pool, index, offsets, ids = [], [], [], {}
    for start in range(0, 0x10000, size):
        block, begin = [], len(pool)
        for c in range(start, start + size):
            block.append(len(pool))
            pool += table.get(c, [])
        block.append(len(pool))
        if len(pool) == begin:
            block = [0] * (size + 1)  # every empty block is the same
        key = tuple(block)
        if key not in ids:
            ids[key] = len(offsets) // (size + 1)
            offsets += block
        index.append(ids[key])
    assert len(pool) < 0x10000
    text = c_array("std::uint16_t", "kUnaccentIndex", index)
    text += c_array("std::uint16_t", "kUnaccentOffsets", offsets)
    text += c_array("char16_t", "kUnaccentPool", pool)
    text += ("} // namespace\n\nconst UnaccentTable kUnaccentTable = "
             "{kUnaccentIndex, kUnaccentOffsets, kUnaccentPool, %d, %d};\n" %
             (UNACCENT_BLOCK_BITS, len(table)))
    return text, 2 * (len(index) + len(offsets) + len(pool))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--ucd", default="/usr/share/unicode")
    parser.add_argument("--output", default=os.path.join(root, "src/Core/UnicodeTables.cpp"))
    args = parser.parse_args()

    ucd = Ucd(args.ucd)
    stats = {name: {"newer target": 0, "identity": 0} for name in CASE_BLOCK_BITS}
    tables = {
        "fold": fold_table(ucd, stats["fold"]),
        "lower": case_table(ucd, 13, stats["lower"]),
        "upper": case_table(ucd, 12, stats["upper"]),
        "title": case_table(ucd, 14, stats["title"]),
    }
    unaccent, unaccent_skipped = unaccent_table(ucd)

    out = [
        "// Generated by tools/gen_unicode_tables.py from the Unicode Character Database %s\n"
        "// (Debian package unicode-data), restricted to the characters of Unicode 5.2 in the\n"
        "// Basic Multilingual Plane. Do not edit; regenerate from the repository root with\n"
        "//     python3 tools/gen_unicode_tables.py\n\n"
        "#include \"Core/UnicodeTables.h\"\n\n"
        "namespace unicode_tables {\n\nnamespace {\n\n" % ucd.version
    ]
    total = 0
    for name, table in tables.items():
        text, size = emit_case(name, table, CASE_BLOCK_BITS[name])
        out.append(text + "\n")
        total += size
        print("%-8s %5d entries (%d bytes); left out: %d identity, %d with a target newer than "
              "5.2" % (name, len(table), size, stats[name]["identity"],
                       stats[name]["newer target"]))
    text, size = emit_unaccent(unaccent)
    out.append(text)
    total += size
    longest = max(len(v) for v in unaccent.values())
    print("unaccent %5d entries (%d bytes), %d units in all, longest %d; left out: %s "
          "(replacement beyond the BMP)" %
          (len(unaccent), size, sum(len(v) for v in unaccent.values()), longest,
           " ".join("U+%04X" % c for c in unaccent_skipped)))
    out.append("\n} // namespace unicode_tables\n")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("".join(out))
    print("wrote %s (%d bytes of tables)" % (os.path.relpath(args.output), total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
