#pragma once

// What the two database options dialogs (history and snippets) share: the
// file dialog of their path buttons, ending as if OK had been pressed, the
// set-password sequence, storing a database path in the options, and opening
// a file's folder.

#include <wx/string.h>

class wxDialog;
class wxWindow;

// The file dialog "Choose a new database" in the folder of `folderOf`; the
// chosen path, empty when cancelled.
wxString AskForDatabaseFile(wxWindow* parent, const wxString& folderOf, long style,
                            const wxString& wildcard);

// Ends `dialog` through its own OK handling, as a click on OK would.
void EndDialogAsOk(wxDialog* dialog);

// The set-password sequence of a database options dialog: runs the
// set-password dialog over `dialog`; after its OK reopens the tab (the
// options dialog's parent) with an empty password and ends `dialog` as OK.
void RunSetPassword(wxDialog* dialog);

// Writes `path` under `portableKey` in portable mode (relative to the
// program's folder when inside it), else under `key`, and flushes the
// configuration to its file.
void StoreDatabasePath(const wxString& path, const wxString& portableKey, const wxString& key);

// Opens the folder of `path` in the desktop's file browser.
void OpenFolderOf(const wxString& path);
