#include "Platform/Utf16.h"

#include <cstdint>

namespace platform {
namespace {

constexpr wxUint32 replacementCharacter = 0xFFFD;

bool IsHighSurrogate(wxUint32 unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(wxUint32 unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

size_t UnitsOf(wxUint32 c)
{
    return c > 0xFFFF ? 2 : 1;
}

} // namespace

void AppendUtf16Le(wxMemoryBuffer& target, const wxString& text, bool addNul)
{
    auto put = [&target](wxUint32 unit) {
        const unsigned char bytes[2] = {static_cast<unsigned char>(unit & 0xFF),
                                        static_cast<unsigned char>((unit >> 8) & 0xFF)};
        target.AppendData(bytes, 2);
    };
    for (wxUniChar ch : text) {
        wxUint32 c = ch.GetValue();
        if (c > 0x10FFFF)
            c = replacementCharacter;
        if (c > 0xFFFF) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    if (addNul)
        put(0);
}

wxString DecodeUtf16Le(const void* data, size_t size, bool stopAtNul)
{
    wxString text;
    if (data == nullptr)
        return text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const size_t units = size / 2;
    auto unitAt = [bytes](size_t i) -> wxUint32 {
        return bytes[2 * i] | (bytes[2 * i + 1] << 8);
    };
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const wxUint32 unit = unitAt(i);
        if (unit == 0 && stopAtNul)
            break;
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            text += wxUniChar(0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            text += wxUniChar(replacementCharacter);
        } else {
            text += wxUniChar(unit);
        }
    }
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

} // namespace platform
