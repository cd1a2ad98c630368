#pragma once

// Free functions that several parts of the program share. They keep no state
// of their own.

#include <wx/gdicmn.h>
#include <wx/string.h>

// make = true copies `path` to path + ".bak"; make = false copies the ".bak"
// file back over `path`. Either way the target is replaced only by a complete
// copy. Returns whether the copy succeeded (a missing source fails; the
// toolkit logs why unless the caller suppresses logging).
bool BackupConfigFile(const wxString& path, bool make);

// Width and height of the rectangle that holds every monitor.
wxSize GetVirtualScreenSize();
