// The clip database: deleting chosen clips, trimming the oldest ones and
// emptying the history.
#include "Core/DuplicateCheckList.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlSavepoint.h"

#include <wx/intl.h>
#include <wx/log.h>

bool MyDataProvider::DeleteClip(const std::vector<int>& ids, DuplicateCheckList* pDuplicateCheck)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(pDuplicateCheck, false, "pDuplicateCheck is invalid");
    wxCHECK_MSG(ids.size(), false, "vector size is null");
    int removed = 0;
    try {
        // A long list runs as several statements: all of them, or none.
        SqlSavepoint savepoint(*db, "delete_clips");
        ForEachIdSlice(ids, [&](const wxString& placeholders, const int* slice, size_t count) {
            SqlStatement remove =
                db->PrepareStatement("DELETE FROM log WHERE id IN (" + placeholders + ");");
            BindIds(remove, 1, slice, count);
            removed += remove.ExecuteUpdate();
        });
        savepoint.Release();
    } catch (const SqlException& e) {
        wxLogError(_("Can't delete clip(s) from database.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return false;
    }
    deletedCount += static_cast<wxUint32>(removed);
    for (int id : ids)
        pDuplicateCheck->OnClipDeleted(id, this);
    return true;
}

bool MyDataProvider::DeleteNOldRecord(int n, DuplicateCheckList* pDuplicateCheck)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    const int unstarred = GetCountNotStarredClipInDatabase();
    if (unstarred == 0)
        return true;
    try {
        int removed = 0;
        if (unstarred <= n) {
            removed = db->ExecuteUpdate("DELETE FROM log WHERE starred = 0;");
        } else {
            // The inner query skips the n oldest unstarred clips and yields the
            // next one's id: every unstarred clip below it goes, exactly n.
            SqlStatement remove = db->PrepareStatement(
                "DELETE FROM log where id < (SELECT Id FROM log where starred = 0 order by id "
                "ASC limit ?, 1) AND starred = 0;");
            remove.Bind(1, n);
            removed = remove.ExecuteUpdate();
        }
        deletedCount += static_cast<wxUint32>(removed);
        if (removed > 0)
            DropDeletedFromDuplicateList(pDuplicateCheck);
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't delete old clips from database.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return false;
    }
}

wxInt64 MyDataProvider::FindOldRecordsLimit(int n)
{
    wxCHECK_MSG(IsOpen(), -1, "Database should be opened");
    if (n < 1)
        return 0;
    try {
        // Both read the star index alone: the first steps over n entries of
        // it, the second finds the last unstarred entry directly.
        SqlStatement next = db->PrepareStatement(
            "SELECT id FROM log WHERE starred = 0 ORDER BY id ASC LIMIT ?, 1;");
        next.Bind(1, n);
        SqlResultSet after = next.ExecuteQuery();
        if (after.NextRow())
            return after.GetInt64(0);
        SqlResultSet newest = db->ExecuteQuery("SELECT max(id) FROM log WHERE starred = 0;");
        if (!newest.NextRow() || newest.IsNull(0))
            return 0;
        return newest.GetInt64(0) + 1;
    } catch (const SqlException& e) {
        wxLogError(_("Can't delete old clips from database.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return -1;
    }
}

int MyDataProvider::DeleteOldRecordsBelow(wxInt64 limitId, int maxRows,
                                          DuplicateCheckList* pDuplicateCheck)
{
    wxCHECK_MSG(IsOpen(), -1, "Database should be opened");
    if (maxRows < 1)
        return 0;
    try {
        SqlStatement remove = db->PrepareStatement(
            "DELETE FROM log WHERE id IN (SELECT id FROM log WHERE starred = 0 AND id < ? ORDER "
            "BY id ASC LIMIT ?);");
        remove.Bind(1, limitId);
        remove.Bind(2, maxRows);
        const int removed = remove.ExecuteUpdate();
        deletedCount += static_cast<wxUint32>(removed);
        if (removed > 0)
            DropDeletedFromDuplicateList(pDuplicateCheck);
        return removed;
    } catch (const SqlException& e) {
        wxLogError(_("Can't delete old clips from database.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return -1;
    }
}

bool MyDataProvider::EmptyLog(DuplicateCheckList* pDuplicateCheck)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        const int removed = db->ExecuteUpdate("DELETE FROM log WHERE starred = 0;");
        deletedCount += static_cast<wxUint32>(removed);
        if (removed > 0)
            DropDeletedFromDuplicateList(pDuplicateCheck);
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't EmptyLog.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}

void MyDataProvider::DropDeletedFromDuplicateList(DuplicateCheckList* pDuplicateCheck)
{
    if (!pDuplicateCheck || pDuplicateCheck->GetEntries().empty())
        return;
    std::vector<int> held;
    for (const DuplicateCheckList::Entry& entry : pDuplicateCheck->GetEntries())
        held.push_back(entry.first);
    int present = 0;
    try {
        ForEachIdSlice(held, [&](const wxString& placeholders, const int* slice, size_t count) {
            SqlStatement query = db->PrepareStatement("SELECT count(id) FROM log WHERE id IN (" +
                                                      placeholders + ");");
            BindIds(query, 1, slice, count);
            present += query.ExecuteScalar();
        });
    } catch (const SqlException& e) {
        // Not knowing which clips are left, reload the list all the same.
        wxLogDebug("Can't check the duplicate list: %s", e.GetMessage());
        present = 0;
    }
    // A held clip is gone: the list reloads the newest clips that remain, so
    // a clip equal to a deleted one is stored again instead of refused.
    if (present < static_cast<int>(held.size()))
        pDuplicateCheck->SetCapacity(pDuplicateCheck->GetCapacity(), this);
}
