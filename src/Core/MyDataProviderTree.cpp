// The clip database: listing clips for the history list.
#include "Core/ClipRowSink.h"
#include "Core/FilterHelper.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <functional>

namespace {

// Hands the rows of a listing query (id, title, type, starred, url) to `sink`;
// their number.
int ReadClipRows(SqlResultSet& rows, ClipRowSink& sink)
{
    int count = 0;
    while (rows.NextRow()) {
        // The texts stay in the engine's UTF-8, as the list keeps them.
        size_t titleLength = 0;
        const char* title = rows.GetUtf8(1, titleLength);
        size_t urlLength = 0;
        const char* url = rows.GetUtf8(4, urlLength);
        sink.AddClipRow(rows.GetInt(0), title, titleLength, rows.GetInt(2), rows.GetInt(3), url,
                        urlLength);
        ++count;
    }
    return count;
}

// Hands the rows of the listing query that `prepare` makes to `sink`. What was
// read before a failure has been handed over all the same; `report` tells of
// the failure.
bool ListClipRows(ClipRowSink& sink, const std::function<SqlStatement()>& prepare,
                  const std::function<void(const SqlException&)>& report)
{
    try {
        SqlStatement query = prepare();
        SqlResultSet result = query.ExecuteQuery();
        ReadClipRows(result, sink);
        return true;
    } catch (const SqlException& e) {
        report(e);
        return false;
    }
}

} // namespace

bool MyDataProvider::ListClips(ClipRowSink& sink, FilterHelperPtr filter, int limit)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    const auto prepare = [&] {
        SqlStatement query = PrepareClipRows(
            filter, wxString(), limit >= 1 ? "ORDER BY id DESC LIMIT ?" : "ORDER BY id DESC");
        // The limit is the statement's last parameter, after the filter's own.
        if (limit >= 1)
            query.Bind(query.GetParameterCount(), limit);
        return query;
    };
    return ListClipRows(sink, prepare, ReportFillError);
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

int MyDataProvider::ListClipSlice(ClipRowSink& sink, FilterHelperPtr filter, wxInt64 fromId,
                                  wxInt64 toId, bool newestFirst)
{
    wxCHECK_MSG(IsOpen(), -1, "Database should be opened");
    try {
        // The bounds of the ids are the last two parameters.
        SqlStatement query = PrepareClipRows(filter, "id >= ? AND id < ?",
                                             newestFirst ? "ORDER BY id DESC" : "ORDER BY id ASC");
        const int last = query.GetParameterCount();
        query.Bind(last - 1, fromId);
        query.Bind(last, toId);
        SqlResultSet result = query.ExecuteQuery();
        return ReadClipRows(result, sink);
    } catch (const SqlException& e) {
        ReportFillError(e);
        return -1;
    }
}

bool MyDataProvider::ListClipsNear(ClipRowSink& sink, FilterHelperPtr filter, int id, bool newer,
                                   int limit)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    const auto prepare = [&] {
        // The id and the limit are the last two parameters.
        SqlStatement query =
            PrepareClipRows(filter, newer ? "id > ?" : "id < ?", "ORDER BY id DESC LIMIT ?");
        const int last = query.GetParameterCount();
        query.Bind(last - 1, id);
        query.Bind(last, limit);
        return query;
    };
    return ListClipRows(sink, prepare, [](const SqlException& e) {
        wxLogError(_("FillTreeWithFewItem error (%d): %s"), PrimaryCode(e), e.GetMessage());
    });
}
