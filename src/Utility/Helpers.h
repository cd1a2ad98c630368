#pragma once

// Free functions that several parts of the program share. They keep no state
// of their own.

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/menuitem.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include <functional>

class wxImageList;
class wxMenu;
class wxTreeCtrl;
class wxWindow;

// The picture `entryName` of the zip archive at `archiveUrl` (normally
// `resourceZipUrl`), decoded as `type`. Entry names may use "\" or "/". A
// missing or unreadable entry gives the null image; nothing is logged.
wxImage LoadImageFromResourceZip(const wxString& archiveUrl, const wxString& entryName,
                                 wxBitmapType type);

// An image list of square `size`-pixel pictures: for each of `names`, in
// order, the entry "icons\cliptype\<name>.png" of the resource archive. A
// picture missing or of another size is a transparent one, so that the
// indexes of the others stay right. The caller owns the list.
wxImageList* LoadClipTypeImageList(const char* const* names, size_t count, int size);

// The whole entry as UTF-8 text without one leading byte-order mark. A
// missing entry, or bytes that are not valid UTF-8, give an empty text.
wxString LoadTextFromResourceZip(const wxString& archiveUrl, const wxString& entryName);

// Appends a new item to `menu`. When one of the bitmaps is valid it becomes
// the item's picture (the first preferred; this toolkit shows pictures on
// normal items only).
wxMenuItem* AppendMenuItemWithBitmaps(wxMenu* menu, int id, const wxString& label,
                                      const wxString& help, const wxBitmap& bitmap,
                                      const wxBitmap& uncheckedBitmap = wxNullBitmap,
                                      wxItemKind kind = wxITEM_NORMAL, wxMenu* subMenu = nullptr);

// The font stored under `key` as the toolkit's native font description; a
// 10-point default font when the key is empty or unusable.
wxFont GetFontFromConfig(const wxString& key);

// make = true copies `path` to path + ".bak"; make = false copies the ".bak"
// file back over `path`. Either way the target is replaced only by a complete
// copy, private to the user (0600). Returns whether the copy succeeded (a
// missing source fails); nothing is logged.
bool BackupConfigFile(const wxString& path, bool make);

// Replaces in `name` every character that file names must not hold here or
// on the systems files are shared with (* ? \ / : " < > | and control
// characters) by `replacement`; with `stripTrailingDots`, then removes all
// dots at the end. Returns `name`.
wxString& ReplaceForbiddenFileNameChars(wxString& name, const wxString& replacement,
                                        bool stripTrailingDots);

// Writes the file `path` through `write`, which gets a descriptor open for
// writing and says whether every byte reached it. A new file, or a regular
// one, is written into a temporary file beside it that replaces it only once
// complete and on the disk (the folder is flushed after the replacement too):
// a failure, or a power cut, leaves the old file as it was (or none) and
// nothing of the new one. A new file is private to the user, a replaced one keeps its
// permissions, and a symbolic link keeps pointing at the file. Anything else
// (a device, a pipe) is written in place. On failure `error`, when given,
// receives the system's reason.
bool WriteFileWhole(const wxString& path, const std::function<bool(int fd)>& write,
                    wxString* error = nullptr);

// Writes all `size` bytes to the descriptor; false (errno telling why) when
// the system takes no more.
bool WriteAll(int fd, const void* data, size_t size);

// Writes `text` as UTF-8 without byte-order mark, replacing the file as
// WriteFileWhole does; with `dropCarriageReturns` every "\r" is removed
// first. True only when every byte reached the file; otherwise `error`, when
// given, receives the reason.
bool SaveTextToFile(const wxString& path, const wxString& text, bool dropCarriageReturns,
                    wxString* error = nullptr);

// The picture type for the file name's extension (any case): jpg/jpeg, gif,
// bmp, png, pcx, tif/tiff, xpm; PNG for anything else or no extension.
wxBitmapType GetBitmapTypeByExtension(const wxString& fileName);

// Depth-first, pre-order search below `start` (the tree's root when invalid;
// `start` itself is not compared) for an item whose text equals `text`
// exactly. An invalid item when there is none.
wxTreeItemId FindTreeItemByText(wxTreeCtrl* tree, const wxString& text,
                                const wxTreeItemId& start = wxTreeItemId());

// Connects `handler` of `eventSink` to `eventType` and `id` on every
// descendant of `window` (each window's children before the window) and
// finally on `window` itself.
void ConnectToAllChildren(wxWindow* window, wxWindowID id, wxEventType eventType,
                          wxObjectEventFunction handler, wxEvtHandler* eventSink);

// The command that starts this program at logon: the executable's exact
// path, then "--portable" in portable mode.
wxArrayString MakeAutoRunCommand(bool portableMode);

// Whether the user's autostart entry `valueName` exists, is enabled and runs
// exactly `command`.
bool IsAutoRunEnabled(const wxString& valueName, const wxArrayString& command);

// Writes (enable) or removes the autostart entry `valueName` running
// `command`; failures are reported through the error log.
void SetAutoRun(bool enable, const wxString& valueName, const wxArrayString& command);

// Width and height of the rectangle that holds every monitor.
wxSize GetVirtualScreenSize();

// `pixels` at the window's content scale factor, for sizes and borders of a
// layout. The factor is a whole number on this toolkit, so nothing is cut.
int Scaled(const wxWindow* window, int pixels);

// Whether one of the user's keyboard layouts is for Russian, Ukrainian,
// Belarusian or Uzbek.
bool HasCyrillicKeyboardLayout();

// Answers every modal dialog of the program with Cancel, the toolkit's and
// native message boxes alike, and closes its popup menus, so that the code
// that shows each gets control back.
void EndModalLoops();
