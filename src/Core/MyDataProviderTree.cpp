// The clip database: listing clips in the history tree.
#include "Core/CHTreeCtrl.h"
#include "Core/FilterHelper.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <functional>
#include <vector>

namespace {

// Reads the rows of a tree query (id, title, type, starred, url), newest first.
void ReadClipRows(SqlResultSet& rows, std::vector<CHTreeCtrl::ClipRow>& target)
{
    while (rows.NextRow()) {
        CHTreeCtrl::ClipRow row;
        row.id = rows.GetInt(0);
        row.title = rows.GetAsString(1);
        row.type = rows.GetInt(2);
        row.starred = rows.GetInt(3);
        row.url = rows.GetAsString(4);
        target.push_back(std::move(row));
    }
}

// Lists the rows of the tree query that `prepare` makes in the tree. What
// was read before a failure is listed all the same; `report` tells of the
// failure.
bool ListClipRows(CHTreeCtrl* tree, const std::function<SqlStatement()>& prepare,
                  const std::function<void(const SqlException&)>& report)
{
    std::vector<CHTreeCtrl::ClipRow> rows;
    try {
        SqlStatement query = prepare();
        SqlResultSet result = query.ExecuteQuery();
        ReadClipRows(result, rows);
        tree->AddClipItems(rows);
        return true;
    } catch (const SqlException& e) {
        tree->AddClipItems(rows);
        report(e);
        return false;
    }
}

} // namespace

bool MyDataProvider::FillTree(CHTreeCtrl* tree, FilterHelperPtr filter, int limit)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(tree, false, "tree is invalid");
    tree->AddRootItem("Clip List", 0);
    const auto prepare = [&] {
        wxString sql = "SELECT id, title, type, starred, url" + FromLog(filter);
        if (filter && filter->IsSet())
            sql += "WHERE " + filter->GetFilterText();
        sql += " ORDER BY id DESC";
        if (limit >= 1)
            sql += " LIMIT ?";
        sql += ";";
        SqlStatement query = db->PrepareStatement(sql);
        if (filter && filter->IsSet())
            filter->BindParams(query);
        // The limit is the statement's last parameter, after the filter's own.
        if (limit >= 1)
            query.Bind(query.GetParameterCount(), limit);
        return query;
    };
    return ListClipRows(tree, prepare, [](const SqlException& e) {
        wxLogError(_("FillTree error (%d): %s"), PrimaryCode(e), e.GetMessage());
    });
}

bool MyDataProvider::FillTreeWithFewItem(CHTreeCtrl* tree, FilterHelperPtr filter, int id,
                                         bool newer, int limit)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(tree, false, "tree is invalid");
    const auto prepare = [&] {
        // The filter's condition comes first so that its parameters keep
        // their numbers; the id and the limit are the last two.
        wxString sql = "SELECT id, title, type, starred, url" + FromLog(filter) + "WHERE ";
        if (filter && filter->IsSet())
            sql += "( " + filter->GetFilterText() + " ) AND ";
        sql += newer ? "id > ?" : "id < ?";
        sql += " ORDER BY id DESC LIMIT ?;";
        SqlStatement query = db->PrepareStatement(sql);
        if (filter && filter->IsSet())
            filter->BindParams(query);
        const int last = query.GetParameterCount();
        query.Bind(last - 1, id);
        query.Bind(last, limit);
        return query;
    };
    return ListClipRows(tree, prepare, [](const SqlException& e) {
        wxLogError(_("FillTreeWithFewItem error (%d): %s"), PrimaryCode(e), e.GetMessage());
    });
}
