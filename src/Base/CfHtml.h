#pragma once

// The clipboard's "HTML Format": UTF-8 HTML behind a small text header that
// gives the byte offsets of the document and of the copied fragment in it,
// and optionally the address the HTML was copied from.

#include <cstddef>
#include <string>

namespace platform {

// "HTML Format" bytes holding `htmlUtf8` as the fragment of a minimal
// document, with a SourceURL line when `sourceUrl` is not empty (line breaks
// in it are dropped, so it cannot end the header early). Ends with one NUL
// byte, as the clipboard keeps it; the offsets do not count it.
std::string MakeCfHtml(const std::string& htmlUtf8, const std::string& sourceUrl);

// The fragment (and the source address, empty when none) of "HTML Format"
// bytes. Falls back to the fragment markers when the offsets are wrong, then
// to the whole document; false when the bytes have no such header or nothing
// usable. Never reads beyond `size` or past a NUL byte.
bool ParseCfHtml(const char* data, size_t size, std::string& htmlUtf8, std::string& sourceUrl);

} // namespace platform
