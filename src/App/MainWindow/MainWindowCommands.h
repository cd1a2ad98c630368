#pragma once

// The commands that the main window answers for every tab's menus and the
// tray icon's menu. They stand apart from `MainFrame`, which inherits them
// (`MainFrame::ID_SHARE` is the same id), so that what the window makes
// need not include the window itself.

struct MainWindowCommands
{
    enum
    {
        ID_MINIMIZE_TO_TRAY = 10009,
        ID_MONITOR_CLIPBOARD = 10011,
        ID_SHOW_SMART_CAPTURE_MENU = 10012,
        ID_ALWAYS_ON_TOP = 10013,
        ID_HIDE_AFTER_COPY_PASTE = 10014,
        ID_RUN_TUTORIAL = 10015,
        ID_SEND_FEEDBACK = 10021,
        ID_SOCIAL_PAGE = 10022,
        ID_SHARE = 10023,
        ID_CHECK_FOR_UPDATES = 10024,
        ID_LOCK_ALL_DATABASES = 10027,
    };
};
