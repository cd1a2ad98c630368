#pragma once

// Windows-compatible clipboard format ids, so that stored clips keep the same
// format names and ids as on the platform the history format was made for.
// Registered formats get ids from 0xC000 that stay stable for the life of the
// process. Safe to call from any thread.

#include <wx/string.h>

constexpr int CF_TEXT = 1;
constexpr int CF_BITMAP = 2;
constexpr int CF_METAFILEPICT = 3;
constexpr int CF_SYLK = 4;
constexpr int CF_DIF = 5;
constexpr int CF_TIFF = 6;
constexpr int CF_OEMTEXT = 7;
constexpr int CF_DIB = 8;
constexpr int CF_PALETTE = 9;
constexpr int CF_PENDATA = 10;
constexpr int CF_RIFF = 11;
constexpr int CF_WAVE = 12;
constexpr int CF_UNICODETEXT = 13;
constexpr int CF_ENHMETAFILE = 14;
constexpr int CF_HDROP = 15;
constexpr int CF_LOCALE = 16;
constexpr int CF_DIBV5 = 17;
constexpr int CF_OWNERDISPLAY = 0x80;
constexpr int CF_DSPTEXT = 0x81;
constexpr int CF_DSPBITMAP = 0x82;
constexpr int CF_DSPMETAFILEPICT = 0x83;
constexpr int CF_DSPENHMETAFILE = 0x8E;

namespace platform {

constexpr int firstRegisteredFormat = 0xC000;

// Returns the id registered for `name` (registering it on first use), or 0 for
// an empty name. Names are compared exactly, as the platform does; the same
// name gives the same id until the process ends.
int RegisterClipboardFormat(const wxString& name);

// The name a registered format was registered with; empty for standard ids
// and for ids nobody registered.
wxString GetRegisteredFormatName(int format);

} // namespace platform
