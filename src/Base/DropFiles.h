#pragma once

// File lists on the clipboard in their two forms: the DROPFILES block of
// CF_HDROP (a small header, then NUL-ended names and one more NUL), and the
// URI lists of X11 programs (text/uri-list, x-special/gnome-copied-files).
// The bytes come from other programs: parsers never read past what they get
// and leave out what they cannot read.

#include <wx/buffer.h>
#include <wx/string.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The names of a DROPFILES block, wide (UTF-16LE) or 8-bit, in order. A name
// not ended by a NUL within the bytes is left out; a bad header gives none.
std::vector<wxString> ParseDropFiles(const void* data, size_t size);

// A wide DROPFILES block of `paths` (empty paths are left out, since an empty
// name would end the list).
wxMemoryBuffer BuildDropFiles(const std::vector<wxString>& paths);

// The local paths of a URI list, percent-decoded as UTF-8. A first line
// "copy" or "cut" (the GNOME form) is skipped, as are comments, blank lines
// and URIs that do not name a local file.
std::vector<wxString> ParseUriList(const std::string& text);

// A text/uri-list of file URIs for `paths`, each line ended by CR LF.
std::string MakeUriList(const std::vector<wxString>& paths);

} // namespace platform
