#pragma once

// What the two database options dialogs (history and snippets) share: the
// controls both have, the file dialog of their path buttons and the check
// of its choice, the path they show, ending as if OK had been pressed, the
// set-password sequence, switching the tab to another file, and opening a
// file's folder.

#include <wx/string.h>

class DatabaseTab;
class HistoryHost;
class wxDialog;
class wxSizer;
class wxTextCtrl;
class wxWindow;

// The ids of the controls both dialogs have.
struct SharedControlIds
{
    int pathText;
    int switchButton;
    int cloneButton;
    int setPassword;
    int openFolder;
};

// Adds to `sizer` the note that the options are the current tab's only.
void AddCurrentTabNote(wxDialog* dialog, wxSizer* sizer);

// Adds to `sizer` the box "Path to the database": the read-only path field,
// which it returns, and the Switch and Clone buttons, enabled as
// `switchEnabled`.
wxTextCtrl* AddPathBox(wxDialog* dialog, wxSizer* sizer, const SharedControlIds& ids,
                       bool switchEnabled);

// Adds to `sizer` the Set Password button, enabled as `passwordEnabled`,
// and Open folder, then OK and Cancel.
void AddClosingButtons(wxDialog* dialog, wxSizer* sizer, const SharedControlIds& ids,
                       bool passwordEnabled);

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

// False, after telling the user over `dialog`, when another running
// instance has `path` open: no tab of this one may switch to it, and no copy
// may be written over it.
bool IsFreeOfOtherInstances(wxDialog* dialog, const wxString& path);

// The path of the tab's database as the options name it, as the path field
// shows it (relative to the program's folder in the main window's portable
// mode).
wxString ShownDatabasePath(HistoryHost& history, DatabaseTab* tab);

// Shows `path` in the path field, which is made wide enough for the whole
// path (as far as the screen holds the dialog) before the dialog is fitted.
void ShowPathWhole(wxTextCtrl* field, const wxString& path);

// Makes `path` the database of the tab (the parent of `dialog`): sets it in
// the tab, writes it under `portableKey` in the main window's portable mode
// (relative to the program's folder when inside it) else under `key` and
// flushes the configuration, reopens the tab with an empty password and ends
// `dialog` as OK.
void SwitchTabToDatabase(wxDialog* dialog, HistoryHost& history, const wxString& path,
                         const wxString& portableKey, const wxString& key);

// Opens the folder of `path` in the desktop's file browser.
void OpenFolderOf(const wxString& path);
