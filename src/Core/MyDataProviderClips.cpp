// The clip database: storing clips and loading the duplicate list.
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyDataProvider.h"
#include "Core/SqlDatabase.h"
#include "Core/SqlException.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>

int MyDataProvider::AddNewLogEntry(const MCContentData& clip, DuplicateCheckList* pDuplicateCheck,
                                   bool checkDup)
{
    wxCHECK_MSG(IsOpen(), -1, "Database should be opened");
    wxCHECK_MSG(pDuplicateCheck, -1, "pDuplicateCheck is invalid");

    const wxMemoryBuffer blob = MakeClipBlob(clip);
    if (checkDup && pDuplicateCheck->IsDuplicate(blob.GetData(), blob.GetDataLen()))
        return -1;

    try {
        SqlStatement insert = db->PrepareStatement(
            "INSERT INTO log (created, title, type, description, data, datasize, appname, "
            "apptitle, url) VALUES (datetime('now', 'localtime'), ?, ?, ?, ?, ?, ?, ?, ?);");
        insert.Bind(1, clip.title);
        insert.Bind(2, clip.type);
        insert.Bind(3, clip.description);
        insert.Bind(4, blob);
        insert.Bind(5, static_cast<int>(blob.GetDataLen()));
        insert.Bind(6, clip.appname);
        insert.Bind(7, clip.apptitle);
        insert.Bind(8, clip.url);
        insert.ExecuteUpdate();
        const int id = static_cast<int>(db->GetLastRowId());
        // Entered also when the check was skipped, so the next capture compares with it.
        pDuplicateCheck->AddData(id, blob.GetData(), blob.GetDataLen());
        return id;
    } catch (const SqlException& e) {
        wxLogError(_("Can't insert clip into database.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return -1;
    }
}

bool MyDataProvider::FillDuplicateList(DuplicateCheckList* pDuplicateCheck, int n)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(pDuplicateCheck, false, "pDuplicateCheck is invalid");
    try {
        SqlStatement query =
            db->PrepareStatement("SELECT id, data FROM log ORDER BY id DESC LIMIT ?;");
        // A negative LIMIT would mean no limit to the engine: every blob of the history.
        query.Bind(1, std::clamp(n, 0, static_cast<int>(DuplicateCheckList::maxCapacity)));
        SqlResultSet rows = query.ExecuteQuery();
        while (rows.NextRow())
            pDuplicateCheck->Add(rows.GetInt(0), rows.GetBlob(1));
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't fill FillDuplicateList.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return false;
    }
}
