// The snippets hierarchy: copying, moving and deleting whole subtrees, and
// keeping the positions of a folder's children at 1..n.
#include "Core/SNDataProvider.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlTransaction.h"

#include <wx/intl.h>
#include <wx/log.h>

std::vector<int> SNDataProvider::ChildIds(int id)
{
    std::vector<int> ids;
    SqlResultSet rows =
        db->ExecuteQuery(wxString::Format("SELECT id FROM common WHERE pid = %i ORDER BY pos", id));
    while (rows.NextRow())
        ids.push_back(rows.GetInt(0));
    return ids;
}

bool SNDataProvider::IsInSubtree(int id, int ancestorId)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        // Up from `id` through the parents. A file made elsewhere may hold a
        // loop of parents: each row is passed once at most.
        std::set<int> seen;
        for (int current = id; current > 0 && seen.insert(current).second;) {
            if (current == ancestorId)
                return true;
            SqlResultSet row =
                db->ExecuteQuery(wxString::Format("SELECT pid FROM common WHERE id = %i", current));
            if (!row.NextRow())
                return false;
            current = row.GetInt(0);
        }
        return ancestorId == 0;
    } catch (const SqlException& e) {
        wxFAIL_MSG(wxString::Format("Can't IsInSubtree.\n Error (%d): %s", PrimaryCode(e),
                                    e.GetMessage()));
        // Unknown: taken as inside, so nothing moves into a loop.
        return true;
    }
}

int SNDataProvider::CopySnippet(int id, int newParentId)
{
    wxCHECK_MSG(IsOpen(), 0, "Database should be opened");
    if (readOnly || id <= 0 || newParentId < 0)
        return 0;
    // A copy inside its own source would be copied again and again.
    if (newParentId > 0 && IsInSubtree(newParentId, id))
        return 0;
    try {
        SqlTransaction transaction(*db);
        std::set<int> copied;
        const int copy = CopySnippetRecursive(id, newParentId, copied);
        if (copy <= 0)
            return 0;
        transaction.Commit();
        MarkModified();
        return copy;
    } catch (const SqlException& e) {
        wxFAIL_MSG(wxString::Format("Can't copy snippet.\n Error (%d): %s", PrimaryCode(e),
                                    e.GetMessage()));
        return 0;
    }
}

int SNDataProvider::CopySnippetRecursive(int id, int newParentId, std::set<int>& copied)
{
    // Each source row is copied once, whatever loops of parents the file
    // holds.
    if (!copied.insert(id).second)
        return 0;
    if (db->ExecuteUpdate(wxString::Format(
            "INSERT INTO common (pid, pos, type, name, data, description) SELECT pid, pos, "
            "type, name, data, description FROM common WHERE id = %i",
            id)) != 1)
        return 0;
    const int copy = static_cast<int>(db->GetLastRowId());
    copied.insert(copy);
    db->ExecuteUpdate(
        wxString::Format("UPDATE common SET pid = %i WHERE id = %i", newParentId, copy));
    for (int child : ChildIds(id))
        CopySnippetRecursive(child, copy, copied);
    return copy;
}

bool SNDataProvider::DeleteSnippet(int id)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    // Id 0 is the parent of every top-level item: "deleting" it would take
    // every snippet with it.
    if (readOnly || id <= 0)
        return false;
    try {
        SqlTransaction transaction(*db);
        PositionDecrementAfterID(id);
        // The whole subtree, gathered without recursion; each row once, so
        // that a loop of parents in the file ends.
        std::set<int> doomed{id};
        std::vector<int> pending{id};
        while (!pending.empty()) {
            const int folder = pending.back();
            pending.pop_back();
            for (int child : ChildIds(folder))
                if (doomed.insert(child).second)
                    pending.push_back(child);
        }
        for (int row : doomed)
            db->ExecuteUpdate(wxString::Format("DELETE FROM common WHERE id = %i", row));
        transaction.Commit();
        MarkModified();
        return true;
    } catch (const SqlException& e) {
        wxFAIL_MSG(wxString::Format("Can't delete snippet.\n Error (%d): %s", PrimaryCode(e),
                                    e.GetMessage()));
        return false;
    }
}

int SNDataProvider::PositionDecrementAfterID(int id)
{
    return ExecuteUpdateHelper(
        wxString::Format("UPDATE common SET pos = pos-1 WHERE pid = (SELECT pid FROM common WHERE "
                         "id = %i) AND pos > (SELECT pos FROM common WHERE id = %i);",
                         id, id),
        "Can't PositionDecrementAfterID");
}

void SNDataProvider::UpdateFolderPositions(const std::vector<int>& ids)
{
    wxCHECK_RET(IsOpen(), "Database should be opened");
    if (readOnly)
        return;
    try {
        SqlTransaction transaction(*db);
        int pos = 0;
        for (int id : ids)
            db->ExecuteUpdate(
                wxString::Format("UPDATE common SET pos = %i WHERE id = %i", ++pos, id));
        transaction.Commit();
        MarkModified();
    } catch (const SqlException& e) {
        wxLogError(_("UpdateFolderPosFromTree does not work.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
    }
}

bool SNDataProvider::SetParentID(int id, int parentId)
{
    if (readOnly || id <= 0 || parentId < 0)
        return false;
    // A folder moved into its own subtree would leave the tree in a loop
    // that no fill ever reaches again.
    if (parentId > 0 && IsInSubtree(parentId, id))
        return false;
    return ExecuteUpdateHelper(
               wxString::Format("UPDATE common SET pid = %i WHERE id = %i", parentId, id),
               "Can't SetParentID") == 1;
}
