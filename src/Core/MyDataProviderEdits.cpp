// The clip database: a new title, starring with labels, and exchanging two
// clips to move one up or down the history.
#include "Core/LabelList.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlSavepoint.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <vector>

namespace {

// Code and text of the failure when the rows to exchange are not both there.
constexpr int resultEmptyCode = 100;

// Every column of a clip but its id.
struct ClipColumns
{
    int id = 0;
    wxString created;
    wxString title;
    int type = 0;
    wxString description;
    wxMemoryBuffer data;
    int datasize = 0;
    wxString appname;
    wxString apptitle;
    int starred = 0;
    wxString tags;
    wxString url;
};

ClipColumns ReadClipColumns(const SqlResultSet& row)
{
    ClipColumns clip;
    // `created` moves as the stored text, so nothing of it is lost or reformatted.
    clip.created = row.GetAsString(0);
    clip.title = row.GetAsString(1);
    clip.type = row.GetInt(2);
    clip.description = row.GetAsString(3);
    clip.data = row.GetBlob(4);
    clip.datasize = row.GetInt(5);
    clip.appname = row.GetAsString(6);
    clip.apptitle = row.GetAsString(7);
    clip.starred = row.GetInt(8);
    clip.tags = row.GetAsString(9);
    clip.url = row.GetAsString(10);
    clip.id = row.GetInt(11);
    return clip;
}

void WriteClipColumns(SqlStatement& update, const ClipColumns& clip, int targetId)
{
    update.Bind(1, clip.created);
    update.Bind(2, clip.title);
    update.Bind(3, clip.type);
    update.Bind(4, clip.description);
    update.Bind(5, clip.data);
    update.Bind(6, clip.datasize);
    update.Bind(7, clip.appname);
    update.Bind(8, clip.apptitle);
    update.Bind(9, clip.starred);
    update.Bind(10, clip.tags);
    update.Bind(11, clip.url);
    update.Bind(12, targetId);
    update.ExecuteUpdate();
    update.Reset();
}

} // namespace

bool MyDataProvider::SetClipTitle(int id, const wxString& title)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        SqlStatement update = db->PrepareStatement("UPDATE log SET title=? WHERE id=?;");
        update.Bind(1, title);
        update.Bind(2, id);
        update.ExecuteUpdate();
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't rename the title.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}

bool MyDataProvider::SetStarredFlag(const std::vector<int>& ids, bool starred,
                                    const wxString& label)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(ids.size(), false, "vector size is null");
    // Unstarring drops every label; starring with a label moves it to the end
    // of the clip's list (cut out where it stood, appended once).
    wxString sql = "UPDATE log SET starred = ? ";
    const bool withLabel = starred && !label.empty();
    if (!starred)
        sql += " , tags = ',' ";
    else if (withLabel)
        sql += " , tags = REPLACE(tags, ?, ',') || ? ";
    try {
        SqlSavepoint savepoint(*db, "star_clips");
        ForEachIdSlice(ids, [&](const wxString& placeholders, const int* slice, size_t count) {
            SqlStatement update = db->PrepareStatement(sql + "WHERE id IN (" + placeholders + ");");
            update.Bind(1, starred ? 1 : 0);
            int next = 2;
            if (withLabel) {
                update.Bind(next++, LabelEntry(label));
                update.Bind(next++, label + ",");
            }
            BindIds(update, next, slice, count);
            update.ExecuteUpdate();
        });
        savepoint.Release();
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't set starred flag.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}

bool MyDataProvider::SwapClipsData(int firstId, int secondId)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        // Both rows change or neither: a half-done exchange would show one
        // clip's content under both ids and lose the other. The savepoint
        // nests in the transaction of a caller that moves several clips.
        SqlSavepoint savepoint(*db, "swap_clips");
        std::vector<ClipColumns> clips;
        {
            SqlStatement query = db->PrepareStatement(
                "SELECT created, title, type, description, data, datasize, appname, apptitle, "
                "starred, tags, url, id FROM log WHERE id IN (?, ?);");
            query.Bind(1, firstId);
            query.Bind(2, secondId);
            SqlResultSet rows = query.ExecuteQuery();
            while (clips.size() < 2 && rows.NextRow())
                clips.push_back(ReadClipColumns(rows));
        }
        if (clips.size() < 2)
            throw SqlException(resultEmptyCode, "Result is empty");

        SqlStatement update = db->PrepareStatement(
            "UPDATE log SET created=?, title=?, type=?, description=?, data=?, datasize=?, "
            "appname=?, apptitle=?, starred=?, tags=?, url=? WHERE id=?;");
        for (const ClipColumns& clip : clips)
            WriteClipColumns(update, clip, clip.id == firstId ? secondId : firstId);
        savepoint.Release();
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Error.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}
