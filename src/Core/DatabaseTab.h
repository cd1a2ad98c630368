#pragma once

// A page of the main window that holds a database (the history and snippets
// tabs), as the windows inside it see it: the tree, the password panel and
// the clip tools reach their tab's database through it without knowing the
// tab's class. The tab base class implements it.

#include <wx/string.h>

class MyDataProviderBase;

class DatabaseTab
{
public:
    // The tab's provider; null while the tab has none.
    virtual MyDataProviderBase* GetDataProvider() = 0;
    // The tab's database file, or ":memory:".
    virtual wxString GetPathToDBFile() = 0;
    // (Re)opens the tab's database with the password.
    virtual void LoadDatabase(const wxString& password) = 0;

protected:
    ~DatabaseTab() = default;
};
