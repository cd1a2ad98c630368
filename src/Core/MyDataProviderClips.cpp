// The clip database: storing clips and loading the duplicate list.
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Sets a connection's lock wait for the life of the scope.
class BusyWaitScope
{
public:
    BusyWaitScope(SqlDatabase& db, int waitMs) : db(db), previous(db.GetBusyTimeout())
    {
        if (waitMs != previous)
            db.SetBusyTimeout(waitMs);
    }
    ~BusyWaitScope()
    {
        try {
            if (db.GetBusyTimeout() != previous)
                db.SetBusyTimeout(previous);
        } catch (const SqlException&) {
            // Only a closed connection refuses it, and that has no wait to restore.
        }
    }
    BusyWaitScope(const BusyWaitScope&) = delete;
    BusyWaitScope& operator=(const BusyWaitScope&) = delete;

private:
    SqlDatabase& db;
    int previous;
};

void LogInsertFailure(int code, const wxString& message)
{
    wxLogError(_("Can't insert clip into database.\n Error (%d): %s"), code, message);
}

// Whether a write failed because the file or its folder cannot be written
// now, whatever the clip: it may succeed later, once the disk has room again
// or the folder can be written.
bool IsWriteRefused(int primaryCode)
{
    return primaryCode == SqlException::ReadOnly || primaryCode == SqlException::IoError ||
           primaryCode == SqlException::Full || primaryCode == SqlException::CantOpen;
}

// Why the file cannot be written, in the system's words: the engine keeps
// the system's error of a failed open or input/output only; a full disk is
// always the same, and for a read-only database the file and its folder are
// asked. The engine's own message when nothing better is known.
wxString WriteRefusal(const SqlException& e, const wxString& file)
{
    int error = e.GetSystemError();
    const int primary = e.GetErrorCode() & 0xFF;
    if (error == 0 && primary == SqlException::Full)
        error = ENOSPC;
    if (error == 0 && primary == SqlException::ReadOnly && !file.empty()) {
        const std::string path = file.utf8_string();
        const std::string folder = std::filesystem::path(path).parent_path().string();
        // As this process may write, not as its user might.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 ||
            ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
            error = errno;
    }
    return error != 0 ? wxString::FromUTF8(std::strerror(error)) : e.GetMessage();
}

} // namespace

int MyDataProvider::AddNewLogEntry(const MCContentData& clip, DuplicateCheckList* pDuplicateCheck,
                                   bool checkDup)
{
    wxCHECK_MSG(IsOpen(), -1, "Database should be opened");
    wxCHECK_MSG(pDuplicateCheck, -1, "pDuplicateCheck is invalid");

    const wxMemoryBuffer blob = MakeClipBlob(clip);
    if (blob.IsEmpty()) // it could not be made, and said why
        return -1;
    if (checkDup && pDuplicateCheck->IsDuplicate(blob.GetData(), blob.GetDataLen()))
        return -1;

    try {
        return InsertLogEntry(clip, blob, wxDateTime(), *pDuplicateCheck);
    } catch (const SqlException& e) {
        LogInsertFailure(PrimaryCode(e), e.GetMessage());
        return -1;
    }
}

MyDataProvider::StoreResult MyDataProvider::StoreClip(const MCContentData& record,
                                                      DuplicateCheckList* pDuplicateCheck,
                                                      bool checkDup, int waitMs, int& id,
                                                      wxString* reason)
{
    id = -1;
    wxCHECK_MSG(IsOpen(), StoreResult::Failed, "Database should be opened");
    wxCHECK_MSG(pDuplicateCheck, StoreResult::Failed, "pDuplicateCheck is invalid");

    const wxMemoryBuffer& blob = record.data;
    if (checkDup && pDuplicateCheck->IsDuplicate(blob.GetData(), blob.GetDataLen()))
        return StoreResult::Duplicate;

    try {
        // A file that could only be read when it was opened may be writable
        // by now; while it is not, the insert fails as read-only below.
        try {
            db->ReopenForWriting(password);
        } catch (const SqlException&) {
        }
        BusyWaitScope wait(*db, std::max(waitMs, 0));
        id = InsertLogEntry(record, blob, record.created, *pDuplicateCheck);
        return StoreResult::Stored;
    } catch (const SqlException& e) {
        const int code = PrimaryCode(e);
        if (code == SqlException::Busy || code == SqlException::Locked)
            return StoreResult::Busy;
        if (IsWriteRefused(code)) {
            if (reason)
                *reason = WriteRefusal(e, db->GetFileName());
            return StoreResult::CannotWrite;
        }
        if (e.IsDamage()) {
            if (reason)
                *reason = e.GetMessage();
            return StoreResult::Damaged;
        }
        LogInsertFailure(code, e.GetMessage());
        return StoreResult::Failed;
    }
}

int MyDataProvider::InsertLogEntry(const MCContentData& clip, const wxMemoryBuffer& blob,
                                   const wxDateTime& created, DuplicateCheckList& duplicates)
{
    // A clip stored late keeps the time it was copied at.
    const bool givenTime = created.IsValid();
    SqlStatement insert = db->PrepareStatement(wxString::Format(
        "INSERT INTO log (created, title, type, description, data, datasize, appname, "
        "apptitle, url) VALUES (%s, ?, ?, ?, ?, ?, ?, ?, ?);",
        givenTime ? "?" : "datetime('now', 'localtime')"));
    int param = 1;
    if (givenTime)
        insert.BindDateTime(param++, created);
    insert.Bind(param++, clip.title);
    insert.Bind(param++, clip.type);
    if (clip.descriptionUtf8.empty())
        insert.Bind(param++, clip.description);
    else
        insert.BindTextInPlace(param++, clip.descriptionUtf8);
    // The blob outlives the statement, which runs here.
    insert.BindBlobInPlace(param++, blob.GetData(), blob.GetDataLen());
    insert.Bind(param++, static_cast<int>(blob.GetDataLen()));
    insert.Bind(param++, clip.appname);
    insert.Bind(param++, clip.apptitle);
    insert.Bind(param++, clip.url);
    insert.ExecuteUpdate();
    const int id = static_cast<int>(db->GetLastRowId());
    // Entered also when the check was skipped, so the next capture compares
    // with it. The list shares the blob's bytes (a blob is never changed once
    // made) instead of keeping a copy of its own.
    duplicates.Add(id, blob);
    return id;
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
