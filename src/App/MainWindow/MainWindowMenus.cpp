#include "App/MainWindow/MainWindowMenus.h"

#include "Utility/Helpers.h"

#include <wx/menu.h>

wxMenu* MakeTabFileMenu(wxMenu* quickOptions, int databaseId, int lockDatabaseId)
{
    auto* menu = new wxMenu;
    AppendSubMenu(menu, _("&Quick Options"), quickOptions);
    AppendMenuEntries(menu, {
                                menuSeparator,
                                {databaseId, wxTRANSLATE("Database"), "\tCtrl+F4", "options",
                                 wxITEM_NORMAL, true, "..."},
                                {wxID_PREFERENCES, wxTRANSLATE("&Options"), "\tF4", "options",
                                 wxITEM_NORMAL, false, "..."},
                                menuSeparator,
                                {lockDatabaseId, wxTRANSLATE("&Lock database"), "", "lock"},
                                {MainWindowCommands::ID_LOCK_ALL_DATABASES,
                                 wxTRANSLATE("&Lock all databases"), "", "lock"},
                                {MainWindowCommands::ID_MINIMIZE_TO_TRAY,
                                 wxTRANSLATE("&Minimize to tray"), "\tEsc", "hide"},
                                {wxID_EXIT, wxTRANSLATE("E&xit"), "\tAlt+X", "power-off_red_16"},
                            });
    return menu;
}

wxMenu* MakeTabHelpMenu()
{
    auto* menu = new wxMenu;
    AppendMenuEntries(
        menu, {
                  {wxID_HELP, wxTRANSLATE("&Help"), "\tF1", "help"},
                  {wxID_ABOUT, wxTRANSLATE("&About Kestrilog"), "\tAlt+F1", "information"},
                  {MainWindowCommands::ID_RUN_TUTORIAL, wxTRANSLATE("Run Tutorial")},
                  menuSeparator,
                  {MainWindowCommands::ID_CHECK_FOR_UPDATES, wxTRANSLATE("Check for &updates"), "",
                   "updates"},
                  menuSeparator,
                  {wxID_HOME, wxTRANSLATE("&Visit homepage"), "", "home"},
                  {MainWindowCommands::ID_SEND_FEEDBACK, wxTRANSLATE("&Send feedback"), "", "mail"},
              });
    // The one label that is never translated.
    AppendMenuItemWithBitmaps(menu, MainWindowCommands::ID_SOCIAL_PAGE, "&Facebook", wxString(),
                              MenuPicture("facebook"), MenuPicture("facebook"));
    AppendMenuEntries(menu, {{MainWindowCommands::ID_SHARE, wxTRANSLATE("&Share")}});
    return menu;
}
