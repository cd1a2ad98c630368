#pragma once

// Building the menus and toolbars of the main window's tabs from tables: one
// entry per item with its catalog label, shortcut text and picture.

#include <wx/bitmap.h>
#include <wx/menuitem.h>
#include <wx/string.h>

#include <initializer_list>

class wxMenu;
class wxToolBar;
class wxWindow;

// One menu entry. The label is a catalog key (translated when the item is
// made); `mnemonic` puts "&" in front of the translated text; the shortcut
// text and `suffix` are appended unchanged. A null label makes a separator.
struct MenuEntry
{
    int id;
    const char* label;
    const char* shortcut = "";
    const char* picture = nullptr;
    wxItemKind kind = wxITEM_NORMAL;
    bool mnemonic = false;
    const char* suffix = "";
};

constexpr MenuEntry menuSeparator{wxID_SEPARATOR, nullptr};

// One tool of a toolbar: its picture and its tooltip (a catalog key and an
// untranslated rest). A null picture makes a separator.
struct ToolEntry
{
    int id;
    const char* picture;
    const char* label;
    const char* keys;
};

// "icons\<name>.png" of the resource archive; no picture when it is missing.
wxBitmap MenuPicture(const wxString& name);

// The label with its shortcut text. Texts such as "\tCtrl+F4" become
// accelerators shown in the menu's shortcut column; texts that name no single
// key combination ("\t Enter \ Space") stand after the label as a hint.
wxString WithShortcutText(const wxString& label, const wxString& shortcut);

// The entry's whole label: translated, with its mnemonic, suffix and
// shortcut text.
wxString MenuEntryLabel(const MenuEntry& entry);

void AppendMenuEntries(wxMenu* menu, std::initializer_list<MenuEntry> entries);

// Appends a submenu without a picture.
wxMenuItem* AppendSubMenu(wxMenu* menu, const wxString& label, wxMenu* subMenu);

// The toolbar of a tab: a child of `mainWindow` with 16-pixel pictures when
// `small`, else 32-pixel ones (names + "_32"), scaled by the window's content
// scale; realized, hidden and put at the top of the main window's sizer.
wxToolBar* CreateTabToolBar(wxWindow* mainWindow, bool small,
                            std::initializer_list<ToolEntry> tools);
