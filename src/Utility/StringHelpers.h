#pragma once

// Text helpers shared by the program that need nothing but the toolkit's
// strings, so the lowest libraries can use them too.

#include <wx/string.h>

// Lower-cases `text` in place, one character at a time, by the Unicode case
// rules of the system (whatever locale the process runs in): names of
// programs and paths compare alike however their letters were written.
void MakeLowerWin(wxString& text);

// `value` as a query value of an address: ASCII letters, digits and "-._~"
// as they are, every other byte of its UTF-8 form as "%XX", so that no text
// can end the value or change the address.
wxString PercentEncode(const wxString& value);
