#pragma once

// A small clip history written straight into the table `log`, row by row with
// chosen columns, for the tests of queries, counts, deleting and editing.

#include <wx/string.h>

#include <vector>

class MyDataProvider;

namespace historytest {

struct FixtureClip
{
    wxString title;
    int type = 1;
    int starred = 0;
    wxString tags = ",";
    wxString appname = "editor";
    wxString description;
    wxString created = "2018-03-01 10:00:00";
    wxString url;
    wxString text; // stored as the clip's Unicode text format; the title when empty
};

// Inserts the clip (every value bound) and returns its id.
int Insert(MyDataProvider& provider, const FixtureClip& clip);

// Ten clips, ids 1 to 10, of every type, starred and not, with labels that
// differ only in letter case, by a wildcard character or as a longer word.
std::vector<FixtureClip> StandardClips();
void InsertStandard(MyDataProvider& provider);

// The ids of the rows matching a condition (no parameters), ascending.
std::vector<int> Ids(MyDataProvider& provider, const wxString& where = "1");

} // namespace historytest
