#pragma once

// The folders of the running program and the rules that find them. Folder
// texts end in a path separator.

#include <wx/string.h>

// The executable's folder.
extern wxString programDir;
// Where the configuration, the databases and crash reports live: the user's
// data folder of the application, or `programDir` in portable mode.
extern wxString dataDir;
// File-system URL of the resource archive "resource.bin"; entries are
// addressed by appending "#zip:" and the entry name.
extern wxString resourceZipUrl;

// $XDG_DATA_HOME/<appName>/, or ~/.local/share/<appName>/ when the variable
// is unset, empty or not an absolute path.
wxString GetUserDataFolder(const wxString& appName);

// Whether an executable of this file name starts in portable mode by itself:
// the name contains "-portable" or "-Portable" (only these two spellings).
bool IsPortableExecutableName(const wxString& fileName);

// `path` relative to `folder` (which ends in a separator) when it lies inside
// it, else `path` unchanged. File names are case-sensitive here, so the prefix
// is compared exactly.
wxString MakePathRelativeTo(const wxString& path, const wxString& folder);

// `path` taken inside `folder` (which ends in a separator) when it is
// relative, so it never depends on the working folder; an absolute path is
// unchanged. "." and ".." parts are resolved.
wxString MakePathAbsoluteIn(const wxString& path, const wxString& folder);

// A read-only data file of the program: in `folder` (the program folder)
// when it is there, else in the installed share folder beside it
// (<prefix>/bin/../share/kestrilog/). Without either, the path in `folder`.
wxString FindProgramFile(const wxString& folder, const wxString& name);

// The database file that the options name: in portable mode `portableKey`
// (default `fileName`), taken inside the program folder when relative, so
// that a portable database travels with the program wherever it is started
// from; otherwise `key` (default the data folder + `fileName`).
wxString GetDatabasePathFromOptions(bool portableMode, const wxString& portableKey,
                                    const wxString& key, const wxString& fileName);

// Whether two paths name the same file: the same device and inode when both
// exist, else the same path once made absolute and resolved (symbolic links
// of the existing part followed). ":memory:" and empty paths name no file.
bool IsSameFilePath(const wxString& first, const wxString& second);

// Creates the folder that holds `file`, with every missing parent, readable
// by the user alone (it is made for the clip history); folders that exist
// are left as they are. Nothing is reported: opening the file reports what
// matters.
void CreateFolderOf(const wxString& file);

// The clip history is the user's alone: the folders the program makes for
// it are 0700 and every file it writes there 0600, whatever the umask and
// however an earlier run or a copy left them. (The SQL layer does the same
// for every database file it opens or writes.)

// Creates `folder` with every missing parent, or takes group and other
// access away from it when it exists. Returns whether it exists afterwards.
bool MakeFolderPrivate(const wxString& folder);

// Makes an existing file 0600; a missing file and a symbolic link (whose
// target may be anyone's) are left alone.
void MakeFilePrivate(const wxString& file);
