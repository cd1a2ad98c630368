#pragma once

// Conversions between our strings and UTF-16LE bytes, the form in which the
// clipboard keeps Unicode text and file names, and between UTF-8 and UTF-16LE
// bytes for the clipboard's X targets. wxString holds UTF-32 here, so
// characters outside the BMP become surrogate pairs and back; a lone
// surrogate in the bytes becomes U+FFFD (it could not be stored as UTF-8), as
// does a malformed UTF-8 sequence.

#include <wx/buffer.h>
#include <wx/string.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Appends the UTF-16LE units of `text`, and one NUL unit when asked.
void AppendUtf16Le(wxMemoryBuffer& target, const wxString& text, bool addNul);

// Decodes `size` bytes of UTF-16LE (an odd last byte is ignored); with
// `stopAtNul` the text ends at the first NUL unit.
wxString DecodeUtf16Le(const void* data, size_t size, bool stopAtNul);

// The length of `text` in UTF-16 units.
size_t Utf16Length(const wxString& text);

// The longest start of `text` that fits in `units` UTF-16 units; a surrogate
// pair is never split.
wxString Utf16Left(const wxString& text, size_t units);

// Text from 8-bit bytes that should be UTF-8; bytes that are not valid UTF-8
// are read as Latin-1 instead, so nothing comes out empty.
wxString DecodeUtf8OrLatin1(const char* data, size_t size);

// UTF-8 to UTF-16LE with a NUL unit added, as Windows keeps Unicode text; the
// text ends at the first NUL.
std::string Utf8ToUnicodeText(std::string_view utf8);
// Latin-1 to UTF-16LE with a NUL unit added; ends at the first NUL.
std::string Latin1ToUnicodeText(std::string_view latin1);
// The same, appended to `out`.
void Utf8ToUnicodeText(std::string_view utf8, wxMemoryBuffer& out);
void Latin1ToUnicodeText(std::string_view latin1, wxMemoryBuffer& out);
// UTF-16LE up to the first NUL unit (or the end) to UTF-8.
std::string UnicodeTextToUtf8(std::string_view utf16);
// Whether bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

} // namespace platform
