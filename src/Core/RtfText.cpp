#include "Core/RtfText.h"

#include "Base/HexDigit.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// Groups whose text is not part of the document: tables, metadata, pictures
// and objects. Any group that starts with "\*" is skipped too.
constexpr std::array<std::string_view, 22> skippedDestinations = {
    "fonttbl",      "colortbl",
    "stylesheet",   "info",
    "pict",         "object",
    "header",       "footer",
    "headerl",      "headerr",
    "footerl",      "footerr",
    "listtable",    "rsidtbl",
    "themedata",    "datastore",
    "latentstyles", "xmlnstbl",
    "filetbl",      "revtbl",
    "generator",    "colorschememapping",
};

// Characters 0x80 to 0x9F of Windows-1252 (the usual \ansicpg); the rest of
// the upper half is Latin-1.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0xFFFD,
};

wxUniChar FromCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return wxUniChar(static_cast<unsigned>(cp1252High[byte - 0x80]));
    return wxUniChar(static_cast<unsigned>(byte));
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct GroupState
{
    bool skip = false;
    int unicodeSkip = 1; // \ucN: characters that stand in for each \uN
};

class RtfReader
{
public:
    RtfReader(const char* data, size_t size) : text(data, size) {}

    wxString Read()
    {
        groups.push_back(GroupState());
        while (at < text.size()) {
            const char c = text[at++];
            switch (c) {
            case '{':
                // A very deep nesting only inherits; it costs no memory.
                if (groups.size() < maxDepth)
                    groups.push_back(groups.back());
                else
                    ++overflow;
                startOfGroup = true;
                continue;
            case '}':
                if (overflow > 0)
                    --overflow;
                else if (groups.size() > 1)
                    groups.pop_back();
                break;
            case '\\':
                ControlSymbolOrWord();
                break;
            case '\r':
            case '\n':
                break;
            default:
                Put(c);
                break;
            }
            startOfGroup = false;
        }
        return out;
    }

private:
    static constexpr size_t maxDepth = 256;

    GroupState& Group() { return groups.back(); }

    void Put(char c) { PutChar(FromCp1252(static_cast<unsigned char>(c))); }

    void PutChar(wxUniChar c)
    {
        if (pendingSkip > 0) {
            --pendingSkip; // the stand-in of a \uN character
            return;
        }
        if (!Group().skip)
            out += c;
    }

    void ControlSymbolOrWord()
    {
        if (at >= text.size())
            return;
        const char c = text[at];
        if (!IsLetter(c)) {
            ++at;
            ControlSymbol(c);
            return;
        }
        const size_t nameStart = at;
        while (at < text.size() && IsLetter(text[at]) && at - nameStart < 32)
            ++at;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        bool hasParam = false;
        long param = 0;
        bool negative = false;
        if (at < text.size() && text[at] == '-') {
            negative = true;
            ++at;
        }
        const size_t digitsStart = at;
        while (at < text.size() && IsDigit(text[at]) && at - digitsStart < 10) {
            param = param * 10 + (text[at] - '0');
            hasParam = true;
            ++at;
        }
        if (negative)
            param = -param;
        if (at < text.size() && text[at] == ' ')
            ++at; // the delimiter belongs to the word
        ControlWord(name, hasParam, param);
    }

    void ControlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Put(c);
            break;
        case '~':
            PutChar(wxUniChar(0x00A0));
            break;
        case '_':
            PutChar(wxUniChar('-'));
            break;
        case '*':
            Group().skip = true;
            break;
        case '\'': {
            if (at + 2 > text.size()) {
                at = text.size(); // cut off in the middle of the escape
                break;
            }
            const int high = platform::HexValue(text[at]);
            const int low = platform::HexValue(text[at + 1]);
            if (high >= 0 && low >= 0) {
                at += 2;
                PutChar(FromCp1252(static_cast<unsigned char>(high * 16 + low)));
            }
            break;
        }
        case '\r':
        case '\n':
            PutChar(wxUniChar('\n')); // an escaped line end is a paragraph
            break;
        default:
            break; // \- (optional hyphen) and unknown symbols show nothing
        }
    }

    void ControlWord(std::string_view name, bool hasParam, long param)
    {
        if (startOfGroup) {
            for (std::string_view destination : skippedDestinations) {
                if (name == destination) {
                    Group().skip = true;
                    return;
                }
            }
        }
        if (name == "par" || name == "line" || name == "sect" || name == "page" || name == "row") {
            PutChar(wxUniChar('\n'));
        } else if (name == "tab" || name == "cell") {
            PutChar(wxUniChar('\t'));
        } else if (name == "emdash") {
            PutChar(wxUniChar(0x2014));
        } else if (name == "endash") {
            PutChar(wxUniChar(0x2013));
        } else if (name == "bullet") {
            PutChar(wxUniChar(0x2022));
        } else if (name == "lquote") {
            PutChar(wxUniChar(0x2018));
        } else if (name == "rquote") {
            PutChar(wxUniChar(0x2019));
        } else if (name == "ldblquote") {
            PutChar(wxUniChar(0x201C));
        } else if (name == "rdblquote") {
            PutChar(wxUniChar(0x201D));
        } else if (name == "uc" && hasParam) {
            Group().unicodeSkip = param < 0 ? 0 : (param > 10 ? 10 : static_cast<int>(param));
        } else if (name == "u" && hasParam) {
            UnicodeChar(param);
        } else if (name == "bin" && hasParam) {
            // Raw bytes follow; they are never text.
            const size_t count = param > 0 ? static_cast<size_t>(param) : 0;
            at = count < text.size() - at ? at + count : text.size();
        }
    }

    void UnicodeChar(long param)
    {
        // Stored as a signed 16-bit value; surrogate pairs come as two words.
        const auto unit = static_cast<uint16_t>(param < 0 ? param + 65536 : param);
        pendingSkip = 0;
        if (unit >= 0xD800 && unit < 0xDC00) {
            highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            if (highSurrogate != 0)
                PutChar(wxUniChar(0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00)));
            highSurrogate = 0;
        } else {
            highSurrogate = 0;
            PutChar(wxUniChar(static_cast<unsigned>(unit)));
        }
        pendingSkip = Group().unicodeSkip;
    }

    std::string_view text;
    size_t at = 0;
    std::vector<GroupState> groups;
    size_t overflow = 0;
    bool startOfGroup = false;
    int pendingSkip = 0;
    unsigned highSurrogate = 0;
    wxString out;
};

} // namespace

wxString RtfToPlainText(const char* data, size_t size)
{
    if (data == nullptr)
        return wxString();
    const std::string_view bytes(data, size);
    const size_t nul = bytes.find('\0');
    return RtfReader(data, nul == std::string_view::npos ? size : nul).Read();
}
