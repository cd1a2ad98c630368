#pragma once

// Conversions between our strings and UTF-16LE bytes, the form in which the
// clipboard keeps Unicode text and file names. wxString holds UTF-32 here, so
// characters outside the BMP become surrogate pairs and back; a lone
// surrogate in the bytes becomes U+FFFD (it could not be stored as UTF-8).

#include <wx/buffer.h>
#include <wx/string.h>

#include <cstddef>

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

} // namespace platform
