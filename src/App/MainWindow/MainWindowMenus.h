#pragma once

// The parts of the tabs' menu bars that carry the main window's commands:
// the File menu and the Help menu, alike in every tab but for the tab's own
// quick options and database commands.

#include "App/MainWindow/MainWindowCommands.h"
#include "Utility/TabMenus.h"

#include <wx/defs.h>
#include <wx/intl.h>

class wxMenu;

// Quick options that every tab offers.
constexpr MenuEntry hideAfterCopyPasteEntry{MainWindowCommands::ID_HIDE_AFTER_COPY_PASTE,
                                            wxTRANSLATE("Hide after copying or pasting"),
                                            "\tCtrl+F2", nullptr, wxITEM_CHECK};
constexpr MenuEntry alwaysOnTopEntry{MainWindowCommands::ID_ALWAYS_ON_TOP,
                                     wxTRANSLATE("&Always on top"), "", nullptr, wxITEM_CHECK};

// "&Quick Options" (`quickOptions`, which the menu takes), the tab's
// database dialog `databaseId` (Ctrl+F4), the options (F4), locking the
// tab's database `lockDatabaseId`, locking all databases, hiding to the tray
// (Esc) and the exit (Alt+X).
wxMenu* MakeTabFileMenu(wxMenu* quickOptions, int databaseId, int lockDatabaseId);

// Help, About, the tutorial, the update check and the maker's pages.
wxMenu* MakeTabHelpMenu();
