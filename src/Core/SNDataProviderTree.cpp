// Listing the snippets tree from the database: the whole tree (optionally
// filtered) and one item with its subtree.
#include "Core/SNDataProvider.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace {

// Folders below this depth are not shown: a file made elsewhere could nest
// them deeply enough to exhaust the stack of the recursive listing.
constexpr int maxFolderDepth = 64;

// Names up to this many bytes are read whole for their titles.
constexpr int longestWholeName = 4 * SNDataProvider::maxTitleChars;

} // namespace

// A file made elsewhere is a graph rather than a tree: ids may repeat, and
// parents may loop. Each folder id has its children listed once per listing,
// so each row is given once at most, whatever the file holds.
struct SNDataProvider::TreeFill
{
    TreeFill(std::vector<SnippetRow>& rows, const wxString& filter) : rows(rows), filter(filter) {}

    std::vector<SnippetRow>& rows;
    wxString filter;
    std::set<int> listedFolders;
    size_t items = 0;
    // Rows were left out for want of room.
    bool cut = false;
};

wxString SNDataProvider::TitleOf(const wxString& name)
{
    return name.substr(0, maxTitleChars);
}

wxString SNDataProvider::TitleColumn() const
{
    // Where the ids are the row ids, a long name is left out of the query,
    // which then only measures it, and read from its start (TitleOfRow).
    if (!readOnly)
        return wxString::Format("iif(octet_length(name) <= %d, name, NULL)", longestWholeName);
    return wxString::Format("substr(name, 1, %d)", maxTitleChars);
}

wxString SNDataProvider::TitleOfRow(const SqlResultSet& row, int id)
{
    if (!readOnly && row.IsNull(0))
        return db->ReadTextStart("common", "name", id, maxTitleChars);
    return TitleOf(row.GetAsString(0));
}

bool SNDataProvider::ListSnippets(const wxString& filter, std::vector<SnippetRow>& rows)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    TreeFill fill(rows, filter);
    const bool listed = ListLevel(fill, 0, 0, 0);
    if (fill.cut)
        wxLogWarning(_("The snippets file %s holds more items than can be shown: the first %d "
                       "are shown."),
                     fileName, static_cast<int>(maxTreeItems));
    return listed;
}

bool SNDataProvider::ListLevel(TreeFill& fill, int pid, int level, int depth)
{
    if (!fill.listedFolders.insert(pid).second)
        return true;
    try {
        const wxString columns = TitleColumn() + ", id, type";
        SqlStatement query;
        if (fill.filter.empty()) {
            query = db->PrepareStatement(wxString::Format(
                "SELECT %s FROM common WHERE pid = %i ORDER BY pos", columns, pid));
        } else {
            // The pattern meets what the user sees of a snippet: its name, a
            // text snippet's text, a clip snippet's description; never the
            // compressed blob of a clip.
            query = db->PrepareStatement(
                "SELECT " + columns +
                " FROM common WHERE pid = ? AND (type = ? OR name LIKE ? OR "
                "(type = ? AND data LIKE ?) OR (type = ? AND description LIKE ?)) ORDER BY pos");
            query.Bind(1, pid);
            query.Bind(2, static_cast<int>(SNDataBase::SNT_FOLDER));
            query.Bind(3, fill.filter);
            query.Bind(4, static_cast<int>(SNDataBase::SNT_TEXT));
            query.Bind(5, fill.filter);
            query.Bind(6, static_cast<int>(SNDataBase::SNT_CLIP));
            query.Bind(7, fill.filter);
        }
        SqlResultSet rows = query.ExecuteQuery();
        while (rows.NextRow()) {
            if (fill.items >= maxTreeItems) {
                fill.cut = true;
                break;
            }
            const int type = rows.GetInt(2);
            wxCHECK_MSG(type != SNDataBase::SNT_INVALID, false, "Invalid Item???");
            const int id = rows.GetInt(1);
            // Ids below 1 are never given out; such a row (from a file made
            // elsewhere) could be its own parent.
            if (id <= 0)
                continue;
            fill.rows.push_back({id, type, level, TitleOfRow(rows, id)});
            const size_t folder = fill.rows.size();
            ++fill.items;
            if (type != SNDataBase::SNT_FOLDER)
                continue;
            if (depth + 1 < maxFolderDepth)
                ListLevel(fill, id, level + 1, depth + 1);
            // Filtered, a folder that keeps nothing is left out.
            if (!fill.filter.empty() && fill.rows.size() == folder)
                fill.rows.pop_back();
        }
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("FillTree error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}

bool SNDataProvider::ListSnippet(int id, std::vector<SnippetRow>& rows)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        SqlResultSet row = db->ExecuteQuery(
            wxString::Format("SELECT %s, type FROM common WHERE id = %i", TitleColumn(), id));
        if (!row.NextRow())
            return false;
        const int type = row.GetInt(1);
        wxCHECK_MSG(type != SNDataBase::SNT_INVALID, false, "Invalid Item???");
        rows.push_back({id, type, 0, TitleOfRow(row, id)});
        if (type == SNDataBase::SNT_FOLDER && id > 0) {
            TreeFill fill(rows, wxString());
            ListLevel(fill, id, 1, 0);
        }
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("InsertItemInTree error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}
