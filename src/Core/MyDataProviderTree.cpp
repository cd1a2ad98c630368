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
        // The texts stay in the engine's UTF-8, as the tree keeps them.
        size_t length = 0;
        const char* text = rows.GetUtf8(1, length);
        row.title.Assign(text, length);
        row.type = rows.GetInt(2);
        row.starred = rows.GetInt(3);
        text = rows.GetUtf8(4, length);
        row.url.Assign(text, length);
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
        SqlStatement query = PrepareClipRows(
            filter, wxString(), limit >= 1 ? "ORDER BY id DESC LIMIT ?" : "ORDER BY id DESC");
        // The limit is the statement's last parameter, after the filter's own.
        if (limit >= 1)
            query.Bind(query.GetParameterCount(), limit);
        return query;
    };
    return ListClipRows(tree, prepare, ReportFillError);
}

SqlStatement MyDataProvider::PrepareClipRows(const FilterHelperPtr& filter,
                                             const wxString& condition, const wxString& rest)
{
    // The filter's condition comes first so that its parameters keep their
    // numbers.
    const bool filtered = filter && filter->IsSet();
    wxString sql = "SELECT id, title, type, starred, url" + FromLog(filter);
    if (filtered && !condition.empty())
        sql += "WHERE ( " + filter->GetFilterText() + " ) AND " + condition + " ";
    else if (filtered)
        sql += "WHERE " + filter->GetFilterText() + " ";
    else if (!condition.empty())
        sql += "WHERE " + condition + " ";
    sql += rest + ";";
    SqlStatement query = db->PrepareStatement(sql);
    if (filtered)
        filter->BindParams(query);
    return query;
}

void MyDataProvider::ReportFillError(const SqlException& e)
{
    wxLogError(_("FillTree error (%d): %s"), PrimaryCode(e), e.GetMessage());
}

bool MyDataProvider::GetIdRange(wxInt64& lowest, wxInt64& highest)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    lowest = highest = 0;
    try {
        SqlResultSet range = db->ExecuteQuery("SELECT min(id), max(id) FROM log;");
        if (range.NextRow() && !range.IsNull(0)) {
            lowest = range.GetInt64(0);
            highest = range.GetInt64(1);
        }
        return true;
    } catch (const SqlException& e) {
        ReportFillError(e);
        return false;
    }
}

int MyDataProvider::FillTreeSlice(CHTreeCtrl* tree, FilterHelperPtr filter, wxInt64 fromId,
                                  wxInt64 toId, bool newestFirst, size_t index)
{
    wxCHECK_MSG(IsOpen(), -1, "Database should be opened");
    wxCHECK_MSG(tree, -1, "tree is invalid");
    std::vector<CHTreeCtrl::ClipRow> rows;
    try {
        // The bounds of the ids are the last two parameters.
        SqlStatement query = PrepareClipRows(filter, "id >= ? AND id < ?",
                                             newestFirst ? "ORDER BY id DESC" : "ORDER BY id ASC");
        const int last = query.GetParameterCount();
        query.Bind(last - 1, fromId);
        query.Bind(last, toId);
        SqlResultSet result = query.ExecuteQuery();
        ReadClipRows(result, rows);
        tree->InsertClipItems(rows, index);
        return static_cast<int>(rows.size());
    } catch (const SqlException& e) {
        tree->InsertClipItems(rows, index);
        ReportFillError(e);
        return -1;
    }
}

bool MyDataProvider::FillTreeWithFewItem(CHTreeCtrl* tree, FilterHelperPtr filter, int id,
                                         bool newer, int limit)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(tree, false, "tree is invalid");
    const auto prepare = [&] {
        // The id and the limit are the last two parameters.
        SqlStatement query =
            PrepareClipRows(filter, newer ? "id > ?" : "id < ?", "ORDER BY id DESC LIMIT ?");
        const int last = query.GetParameterCount();
        query.Bind(last - 1, id);
        query.Bind(last, limit);
        return query;
    };
    return ListClipRows(tree, prepare, [](const SqlException& e) {
        wxLogError(_("FillTreeWithFewItem error (%d): %s"), PrimaryCode(e), e.GetMessage());
    });
}
