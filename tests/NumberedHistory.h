#pragma once

// A history file as a long use of the program leaves it, for the tests that
// damage the page of its newest clips.

#include <wx/string.h>

namespace testsupport {

// Writes `count` text clips, "clip 1" to "clip <count>" (each text padded
// with <n> % 300 letters), into the history file `file` in one transaction.
// Returns the root page of its table of clips (sqlite_schema's `rootpage`),
// from which LastLeafPage finds the page of the newest ones; 0, with a test
// failure recorded, when the file could not be written so.
unsigned WriteNumberedClips(const wxString& file, int count);

} // namespace testsupport
