#include "Base/Utf16.h"

#include "Base/LargePages.h"
#include "Base/Parallel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr uint32_t replacementCharacter = 0xFFFD;

bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

size_t UnitsOf(uint32_t c)
{
    return c > 0xFFFF ? 2 : 1;
}

// Writes the UTF-16LE units of code point `c` (U+FFFD for one beyond
// Unicode) to `out`, which has room for four bytes; returns the bytes written.
size_t PutUtf16Le(uint32_t c, unsigned char* out)
{
    if (c > 0x10FFFF)
        c = replacementCharacter;
    if (c <= 0xFFFF) {
        out[0] = static_cast<unsigned char>(c & 0xFF);
        out[1] = static_cast<unsigned char>(c >> 8);
        return 2;
    }
    c -= 0x10000;
    const uint32_t high = 0xD800 + (c >> 10);
    const uint32_t low = 0xDC00 + (c & 0x3FF);
    out[0] = static_cast<unsigned char>(high & 0xFF);
    out[1] = static_cast<unsigned char>(high >> 8);
    out[2] = static_cast<unsigned char>(low & 0xFF);
    out[3] = static_cast<unsigned char>(low >> 8);
    return 4;
}

// Calls `take` with every code point of `size` bytes of UTF-16LE (an odd
// last byte is ignored), pairs joined and lone surrogates as U+FFFD; with
// `stopAtNul` up to the first NUL unit.
template <typename Take>
void ForEachUtf16LeCodePoint(const void* data, size_t size, bool stopAtNul, Take take)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    const size_t units = size / 2;
    auto unitAt = [bytes](size_t i) -> uint32_t {
        return bytes[2 * i] | (static_cast<uint32_t>(bytes[2 * i + 1]) << 8);
    };
    for (size_t i = 0; i < units; ++i) {
        const uint32_t unit = unitAt(i);
        if (unit == 0 && stopAtNul)
            break;
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            take(0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            take(replacementCharacter);
        } else {
            take(unit);
        }
    }
}

// Writes the UTF-8 of code point `c` at `out`; returns the end.
char* PutUtf8(uint32_t c, char* out)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The eight bytes of four UTF-16LE units, each unit's low byte `low` and
// its high byte `high`, as a word read from memory on any host.
uint64_t ByteMask(unsigned char low, unsigned char high)
{
    const unsigned char bytes[8] = {low, high, low, high, low, high, low, high};
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Units taken at a time when they are all ASCII.
constexpr size_t asciiRun = 4;

// Like ForEachUtf16LeCodePoint up to the first NUL unit, but hands runs of
// `asciiRun` ASCII units (none of them NUL) to `ascii` as the bytes they
// start at: most text is ASCII, and a run is told by one test.
// True when a NUL unit ended the text.
template <typename Ascii, typename Other>
bool ForEachUtf16LeRun(const unsigned char* bytes, size_t units, Ascii ascii, Other other)
{
    size_t i = 0;
    while (i < units) {
        if (i + asciiRun <= units) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + 2 * i, sizeof word);
            // ASCII: every high byte 0 and every low byte below 0x80; with
            // the high bytes set to 1, a zero byte is a NUL unit's.
            const uint64_t probe = word | ByteMask(0x00, 0x01);
            const uint64_t ones = ByteMask(0x01, 0x01);
            const bool nul = ((probe - ones) & ~probe & ByteMask(0x80, 0x80)) != 0;
            if ((word & ByteMask(0x80, 0xFF)) == 0 && !nul) {
                ascii(bytes + 2 * i);
                i += asciiRun;
                continue;
            }
        }
        const uint32_t unit = bytes[2 * i] | (static_cast<uint32_t>(bytes[2 * i + 1]) << 8);
        if (unit == 0)
            return true;
        if (IsHighSurrogate(unit) && i + 1 < units) {
            const uint32_t low = bytes[2 * i + 2] | (static_cast<uint32_t>(bytes[2 * i + 3]) << 8);
            if (IsLowSurrogate(low)) {
                other(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        other(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? replacementCharacter : unit);
        ++i;
    }
    return false;
}

// Decodes one UTF-8 sequence at `i`; returns the code point (U+FFFD for a
// malformed sequence, which then consumes one byte) and advances `i`.
uint32_t NextUtf8(std::string_view bytes, size_t& i)
{
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return replacementCharacter;
    }
    if (i + length > bytes.size()) {
        ++i;
        return replacementCharacter;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return replacementCharacter;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return replacementCharacter;
    }
    i += length;
    return cp;
}

std::string_view UpToNul(std::string_view bytes)
{
    const size_t nul = bytes.find('\0');
    return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

constexpr size_t maxParts = 8;

} // namespace

void AppendUtf16Le(wxMemoryBuffer& target, const wxString& text, bool addNul)
{
    // Room for all of it first: appended unit by unit, the buffer grows a
    // kilobyte at a time, and a text of megabytes takes minutes.
    const size_t room = 2 * (Utf16Length(text) + (addNul ? 1 : 0));
    auto* out = static_cast<unsigned char*>(target.GetAppendBuf(room));
    size_t used = 0;
    for (wxUniChar ch : text)
        used += PutUtf16Le(ch.GetValue(), out + used);
    if (addNul)
        used += PutUtf16Le(0, out + used);
    target.UngetAppendBuf(used);
}

wxString DecodeUtf16Le(const void* data, size_t size, bool stopAtNul)
{
    wxString text;
    if (data == nullptr)
        return text;
    text.reserve(size / 2);
    ForEachUtf16LeCodePoint(data, size, stopAtNul, [&text](uint32_t c) { text += wxUniChar(c); });
    return text;
}

size_t Utf16Length(const wxString& text)
{
    size_t units = 0;
    for (wxUniChar ch : text)
        units += UnitsOf(ch.GetValue());
    return units;
}

wxString Utf16Left(const wxString& text, size_t units)
{
    size_t used = 0;
    size_t chars = 0;
    for (wxUniChar ch : text) {
        const size_t need = UnitsOf(ch.GetValue());
        if (used + need > units)
            break;
        used += need;
        ++chars;
    }
    return text.Left(chars);
}

wxString DecodeUtf8OrLatin1(const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return wxString();
    wxString text = wxString::FromUTF8(data, size);
    if (text.empty())
        text = wxString(data, wxConvISO8859_1, size);
    return text;
}

namespace {

// Where converted bytes go: a string, or a memory buffer that a clip keeps as
// it is.
// Room for a long text is asked in large pages before it is first written:
// tens of megabytes otherwise cost thousands of page faults, which made the
// conversion cost more than the whole transfer from the owner.
struct StringSink
{
    std::string& out;
    void Reserve(size_t size)
    {
        const size_t length = out.size();
        out.reserve(length + size);
        AdviseLargePages(out.data() + length, out.capacity() - length);
    }
    // `size` more bytes at the end, to be written by the caller, or null.
    unsigned char* Extend(size_t size)
    {
        const size_t length = out.size();
        Reserve(size);
        out.resize(length + size);
        return reinterpret_cast<unsigned char*>(out.data() + length);
    }
    void Append(const void* bytes, size_t size)
    {
        out.append(static_cast<const char*>(bytes), size);
    }
};

struct BufferSink
{
    wxMemoryBuffer& out;
    void Reserve(size_t size)
    {
        const size_t length = out.GetDataLen();
        out.SetBufSize(std::max(out.GetBufSize(), length + size));
        if (out.GetBufSize() >= length + size)
            AdviseLargePages(static_cast<char*>(out.GetData()) + length, size);
    }
    unsigned char* Extend(size_t size)
    {
        const size_t length = out.GetDataLen();
        Reserve(size);
        if (out.GetBufSize() < length + size)
            return nullptr;
        void* room = out.GetAppendBuf(size);
        out.UngetAppendBuf(size);
        return static_cast<unsigned char*>(room);
    }
    void Append(const void* bytes, size_t size) { out.AppendData(bytes, size); }
};

// UTF-8 of at least this many bytes is converted on several threads, in
// parts of at least the half.
constexpr size_t parallelUtf8 = size_t(4) << 20;
constexpr size_t minPartUtf8 = size_t(2) << 20;

// The UTF-16LE units of UTF-8 (without NUL) at `out`; returns the end.
unsigned char* PutUnicodeText(std::string_view utf8, unsigned char* out)
{
    size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out[0] = c;
            out[1] = 0;
            out += 2;
            ++i;
            continue;
        }
        out += PutUtf16Le(NextUtf8(utf8, i), out);
    }
    return out;
}

// The conversion of long UTF-8 (without NUL) in parts, each on a thread of
// its own: one pass counts each part's units, a second writes them where
// they belong. A part begins where a sequence does, so each decodes as it
// would within the whole.
template <typename Sink>
bool Utf8ToUnicodeTextInParts(std::string_view utf8, Sink& sink)
{
    const size_t parts = std::min({UsableProcessors(), maxParts, utf8.size() / minPartUtf8});
    std::vector<std::string_view> views(parts);
    size_t from = 0;
    for (size_t part = 0; part < parts; ++part) {
        size_t end = part + 1 == parts ? utf8.size() : utf8.size() / parts * (part + 1);
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
        views[part] = utf8.substr(from, end - from);
        from = end;
    }
    std::vector<size_t> sizes(parts);
    ForEachPart(parts, [&](size_t part) {
        const std::string_view view = views[part];
        size_t size = 0;
        size_t i = 0;
        while (i < view.size()) {
            if (static_cast<unsigned char>(view[i]) < 0x80) {
                size += 2;
                ++i;
                continue;
            }
            size += NextUtf8(view, i) > 0xFFFF ? 4 : 2;
        }
        sizes[part] = size;
    });
    std::vector<size_t> offsets(parts + 1, 0);
    for (size_t part = 0; part < parts; ++part)
        offsets[part + 1] = offsets[part] + sizes[part];
    unsigned char* out = sink.Extend(offsets[parts] + 2);
    if (!out)
        return false;
    ForEachPart(parts, [&](size_t part) { PutUnicodeText(views[part], out + offsets[part]); });
    out[offsets[parts]] = 0;
    out[offsets[parts] + 1] = 0;
    return true;
}

template <typename Sink>
void Utf8ToUnicodeTextInto(std::string_view utf8, Sink sink)
{
    utf8 = UpToNul(utf8);
    if (utf8.size() >= parallelUtf8 && Utf8ToUnicodeTextInParts(utf8, sink))
        return;
    // Clipboard texts can be tens of megabytes: convert through a small
    // buffer that stays in the cache, so the result is written only once.
    // It is never longer than twice the UTF-8 (and a NUL), and what is set
    // aside beyond its end is never touched.
    sink.Reserve(utf8.size() * 2 + 2);
    unsigned char buffer[16384];
    size_t used = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        if (used > sizeof buffer - 4) {
            sink.Append(buffer, used);
            used = 0;
        }
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            buffer[used] = c;
            buffer[used + 1] = 0;
            used += 2;
            ++i;
            continue;
        }
        used += PutUtf16Le(NextUtf8(utf8, i), buffer + used);
    }
    sink.Append(buffer, used);
    const unsigned char nul[2] = {0, 0};
    sink.Append(nul, sizeof nul);
}

template <typename Sink>
void Latin1ToUnicodeTextInto(std::string_view latin1, Sink sink)
{
    latin1 = UpToNul(latin1);
    sink.Reserve(latin1.size() * 2 + 2);
    unsigned char buffer[16384];
    size_t used = 0;
    for (const char c : latin1) {
        if (used == sizeof buffer) {
            sink.Append(buffer, used);
            used = 0;
        }
        buffer[used++] = static_cast<unsigned char>(c);
        buffer[used++] = 0;
    }
    sink.Append(buffer, used);
    const unsigned char nul[2] = {0, 0};
    sink.Append(nul, sizeof nul);
}

} // namespace

std::string Utf8ToUnicodeText(std::string_view utf8)
{
    std::string out;
    Utf8ToUnicodeTextInto(utf8, StringSink{out});
    return out;
}

void Utf8ToUnicodeText(std::string_view utf8, wxMemoryBuffer& out)
{
    Utf8ToUnicodeTextInto(utf8, BufferSink{out});
}

std::string Latin1ToUnicodeText(std::string_view latin1)
{
    std::string out;
    Latin1ToUnicodeTextInto(latin1, StringSink{out});
    return out;
}

void Latin1ToUnicodeText(std::string_view latin1, wxMemoryBuffer& out)
{
    Latin1ToUnicodeTextInto(latin1, BufferSink{out});
}

namespace {

size_t Utf8Length(uint32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Texts of at least this many units are converted on several threads.
constexpr size_t parallelUnits = size_t(2) << 20;
// Parts of fewer units are not worth a thread.
constexpr size_t minPartUnits = size_t(1) << 20;

// The conversion of a long text in parts, each on a thread of its own: one
// pass measures each part's UTF-8, a second writes it where it belongs, so
// the text is written once into a string of its exact size.
std::string UnicodeTextToUtf8InParts(const unsigned char* bytes, size_t units)
{
    const auto unitAt = [bytes](size_t i) -> uint32_t {
        return bytes[2 * i] | (static_cast<uint32_t>(bytes[2 * i + 1]) << 8);
    };
    const size_t parts = std::min({UsableProcessors(), maxParts, units / minPartUnits});
    // Where the parts begin; a surrogate pair is never cut in two.
    std::vector<size_t> starts(parts + 1);
    for (size_t part = 1; part < parts; ++part) {
        size_t start = units / parts * part;
        if (IsHighSurrogate(unitAt(start - 1)) && IsLowSurrogate(unitAt(start)))
            ++start;
        starts[part] = start;
    }
    starts[parts] = units;

    std::vector<size_t> sizes(parts);
    std::vector<char> nul(parts);
    ForEachPart(parts, [&](size_t part) {
        size_t size = 0;
        nul[part] = ForEachUtf16LeRun(
            bytes + 2 * starts[part], starts[part + 1] - starts[part],
            [&](const unsigned char*) { size += asciiRun; },
            [&](uint32_t c) { size += Utf8Length(c); });
        sizes[part] = size;
    });
    // The text ends with the first part that holds a NUL.
    size_t used = 0;
    while (used < parts && !nul[used])
        ++used;
    used = std::min(used + 1, parts);
    std::vector<size_t> offsets(used + 1, 0);
    for (size_t part = 0; part < used; ++part)
        offsets[part + 1] = offsets[part] + sizes[part];

    std::string out;
    StringSink{out}.Extend(offsets[used]);
    ForEachPart(used, [&](size_t part) {
        char* next = out.data() + offsets[part];
        ForEachUtf16LeRun(
            bytes + 2 * starts[part], starts[part + 1] - starts[part],
            [&](const unsigned char* run) {
                for (size_t k = 0; k < asciiRun; ++k)
                    *next++ = static_cast<char>(run[2 * k]);
            },
            [&](uint32_t c) { next = PutUtf8(c, next); });
    });
    return out;
}

} // namespace

std::string UnicodeTextToUtf8(std::string_view utf16)
{
    // Texts can be tens of megabytes: a long one is converted in parts on
    // several threads; a shorter one in one pass through a small buffer
    // that stays in the cache. Room is set aside for the longest result
    // (three bytes a unit); what the text does not fill is never touched, so
    // it takes no memory.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf16.data());
    const size_t units = utf16.size() / 2;
    if (units >= parallelUnits)
        return UnicodeTextToUtf8InParts(bytes, units);
    std::string out;
    out.reserve(units * 3);
    char buffer[16384];
    char* next = buffer;
    const auto room = [&](size_t size) {
        if (next + size > buffer + sizeof buffer) {
            out.append(buffer, static_cast<size_t>(next - buffer));
            next = buffer;
        }
    };
    ForEachUtf16LeRun(
        bytes, units,
        [&](const unsigned char* run) {
            room(asciiRun);
            for (size_t k = 0; k < asciiRun; ++k)
                *next++ = static_cast<char>(run[2 * k]);
        },
        [&](uint32_t c) {
            room(4);
            next = PutUtf8(c, next);
        });
    out.append(buffer, static_cast<size_t>(next - buffer));
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t before = i;
        const uint32_t cp = NextUtf8(bytes, i);
        if (cp == replacementCharacter &&
            !(i - before == 3 && bytes.substr(before, 3) == "\xEF\xBF\xBD"))
            return false;
    }
    return true;
}

} // namespace platform
