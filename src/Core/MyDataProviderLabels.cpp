// The clip database: labels of clips and the options row.
#include "Core/LabelList.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlSavepoint.h"

#include <wx/intl.h>
#include <wx/log.h>

wxString MyDataProvider::GetClipTags(int id)
{
    wxCHECK_MSG(IsOpen(), wxEmptyString, "Database should be opened");
    try {
        SqlStatement query = db->PrepareStatement("SELECT tags FROM log WHERE id = ?;");
        query.Bind(1, id);
        SqlResultSet rows = query.ExecuteQuery();
        return rows.NextRow() ? rows.GetAsString(0) : wxString();
    } catch (const SqlException& e) {
        wxLogError(_("Can't GetClipTags.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return wxEmptyString;
    }
}

wxString MyDataProvider::GetClipTags(const std::vector<int>& ids)
{
    wxCHECK_MSG(IsOpen(), wxEmptyString, "Database should be opened");
    try {
        wxString tags;
        ForEachIdSlice(ids, [&](const wxString& placeholders, const int* slice, size_t count) {
            SqlStatement query =
                db->PrepareStatement("SELECT tags FROM log WHERE id IN (" + placeholders + ");");
            BindIds(query, 1, slice, count);
            SqlResultSet rows = query.ExecuteQuery();
            while (rows.NextRow())
                tags += rows.GetAsString(0);
        });
        return tags;
    } catch (const SqlException& e) {
        wxLogError(_("Can't GetClipTags.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return wxEmptyString;
    }
}

bool MyDataProvider::RemoveTag(const std::vector<int>& ids, const wxString& tag)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(ids.size(), false, "vector size is null");
    try {
        // A long list runs as several statements: all of them, or none, also
        // inside a transaction of the caller.
        SqlSavepoint savepoint(*db, "remove_tag");
        ForEachIdSlice(ids, [&](const wxString& placeholders, const int* slice, size_t count) {
            if (tag.empty()) {
                SqlStatement update = db->PrepareStatement(
                    "UPDATE log SET tags = ',' WHERE id IN (" + placeholders + ");");
                BindIds(update, 1, slice, count);
                update.ExecuteUpdate();
            } else {
                SqlStatement update = db->PrepareStatement(
                    "UPDATE log SET tags = REPLACE(tags, ?, ',') WHERE id IN (" + placeholders +
                    ");");
                update.Bind(1, LabelEntry(tag));
                BindIds(update, 2, slice, count);
                update.ExecuteUpdate();
            }
        });
        savepoint.Release();
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't remove tag.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}

bool MyDataProvider::RenameOrDeleteTag(const wxString& oldTag, const wxString& newTag)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        if (oldTag.empty()) {
            db->ExecuteUpdate("UPDATE log SET tags = ',' WHERE starred = 1;");
            return WriteOptionsString("tags", ",");
        }
        const wxString from = LabelEntry(oldTag);
        const wxString to = newTag.empty() ? wxString(",") : LabelEntry(newTag);
        SqlStatement update =
            db->PrepareStatement("UPDATE log SET tags = REPLACE(tags, ?, ?) WHERE starred = 1;");
        update.Bind(1, from);
        update.Bind(2, to);
        update.ExecuteUpdate();
        // A row that could not be read must not be written back empty: that
        // would lose every label.
        wxString all = QueryOptionsString("tags");
        all.Replace(from, to);
        return WriteOptionsString("tags", all);
    } catch (const SqlException& e) {
        wxLogError(_("Can't RenameOrDeleteTag.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}

wxString MyDataProvider::ReadOptionsString(const wxString& key)
{
    wxCHECK_MSG(IsOpen(), wxEmptyString, "Database should be opened");
    try {
        return QueryOptionsString(key);
    } catch (const SqlException& e) {
        wxLogError(_("Can't ReadOptionsString %s.\n Error (%d): %s"), key, PrimaryCode(e),
                   e.GetMessage());
        return wxEmptyString;
    }
}

wxString MyDataProvider::QueryOptionsString(const wxString& key)
{
    SqlStatement query = db->PrepareStatement("SELECT value FROM options WHERE key = ?;");
    query.Bind(1, key);
    SqlResultSet rows = query.ExecuteQuery();
    return rows.NextRow() ? rows.GetAsString(0) : wxString();
}

bool MyDataProvider::WriteOptionsString(const wxString& key, const wxString& value)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        SqlStatement insert = db->PrepareStatement("INSERT OR REPLACE INTO options VALUES(?, ?);");
        insert.Bind(1, key);
        insert.Bind(2, value);
        insert.ExecuteUpdate();
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't WriteOptionsString %s:%s.\n Error (%d): %s"), key, value,
                   PrimaryCode(e), e.GetMessage());
        return false;
    }
}
