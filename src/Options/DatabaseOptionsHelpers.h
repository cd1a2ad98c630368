#pragma once

// What the two database options dialogs (history and snippets) share: the
// file dialog of their path buttons and the check of its choice, the path
// they show, ending as if OK had been pressed, the set-password sequence,
// switching the tab to another file, and opening a file's folder.

#include <wx/string.h>

class DatabaseTab;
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

// Whether `path`, chosen in the file dialog, names a file other than
// `current` under any name; false when nothing was chosen.
bool IsAnotherFile(const wxString& path, const wxString& current);

// The path of the tab's database as the options name it, as the path field
// shows it (relative to the program's folder in portable mode).
wxString ShownDatabasePath(DatabaseTab* tab);

// Makes `path` the database of the tab (the parent of `dialog`): sets it in
// the tab, writes it under `portableKey` in portable mode (relative to the
// program's folder when inside it) else under `key` and flushes the
// configuration, reopens the tab with an empty password and ends `dialog` as
// OK.
void SwitchTabToDatabase(wxDialog* dialog, const wxString& path, const wxString& portableKey,
                         const wxString& key);

// Opens the folder of `path` in the desktop's file browser.
void OpenFolderOf(const wxString& path);
