#pragma once

// The plain text of rich text ("Rich Text Format" clipboard data): what a
// reader sees, without fonts, colours, pictures or other tables. The bytes
// come from other programs: reading stops at their end or their first NUL,
// and nesting or long words cost no more than the bytes themselves.

#include <wx/string.h>

#include <cstddef>

wxString RtfToPlainText(const char* data, size_t size);
