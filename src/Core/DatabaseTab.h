#pragma once

// A page of the main window that holds a database (the history and snippets
// tabs), as the windows inside it see it: the tree, the password panel, the
// clip tools and the database dialogs reach their tab's database through it
// without knowing the tab's class. The tab base class implements it.

#include <wx/string.h>

class MyDataProviderBase;

class DatabaseTab
{
public:
    // The tab's provider; null while the tab has none.
    virtual MyDataProviderBase* GetDataProvider() = 0;
    // The tab's database file, or ":memory:".
    virtual wxString GetPathToDBFile() = 0;
    // Sets the tab's database path; nothing is opened until LoadDatabase.
    virtual void SetPathToDBFile(const wxString& path) = 0;
    // The database file that the configuration names for this tab, also
    // while the tab keeps its database in memory.
    virtual wxString GetPathToDBFileFromOptions() = 0;
    // (Re)opens the tab's database with the password.
    virtual void LoadDatabase(const wxString& password) = 0;
    // Whether the tab's provider exists and has its database open.
    virtual bool IsDatabaseOpen() = 0;
    // Whether that database was opened (or last re-keyed) with a password.
    virtual bool IsDatabaseEncrypted() = 0;

protected:
    ~DatabaseTab() = default;
};
