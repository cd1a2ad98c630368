#pragma once

// Opening and closing of the program's one configuration store: a text file
// guarded by a marker key and a ".bak" copy, so that a file cut short by an
// abrupt end is replaced by its last complete copy at the next start.

#include <wx/string.h>

class wxFileConfig;

// Opens the store over `path`, applying the backup rule: a file that holds the
// marker "/Options/ConfigOK" is copied to ".bak"; a file without it (or with 0,
// or no file) is replaced by the ".bak" copy, the marker is written and the
// file flushed, and a first ".bak" is made when there was nothing to restore.
// The file and its copy are private to the user (0600), also when they
// existed with looser modes. A file that cannot be written is said once, with
// its path and the system's reason (again only after a write succeeded); the
// settings stay in memory and each later flush tries again. The caller owns
// the result; it is not installed as the global store.
wxFileConfig* OpenConfigStore(const wxString& path, const wxString& appName,
                              const wxString& vendorName);

// Makes `store` the toolkit's global configuration object. The accessor never
// creates a store on demand, and values are returned exactly as stored (no
// expansion of environment variables).
void InstallConfigStore(wxFileConfig* store);

// Detaches the global store and deletes it, which writes the file when it
// changed. With `flush`, the file is written first explicitly. From then on
// the accessor yields none. Does nothing when no store is open.
void CloseConfigStore(bool flush);
