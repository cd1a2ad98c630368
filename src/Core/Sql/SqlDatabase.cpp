#include "Core/Sql/SqlDatabase.h"

#include "Core/Sql/SiblingTempFile.h"
#include "Core/Sql/SqlException.h"

#include <sqlite3.h>

#include <wx/log.h>

#include <filesystem>
#include <system_error>

namespace {

// Key of a scratch copy of data that is plain already: it protects nothing and
// only makes a keyed page copy possible.
const std::string ScratchKey = "kestrilog scratch copy";

// Writes a complete copy of `source`'s main database into the new empty
// file `fileName`, encrypted with `key` or plain when it is empty.
void WriteCopy(sqlite3* source, bool sourceKeyed, const std::string& fileName,
               const std::string& key)
{
    if (sourceKeyed == !key.empty()) {
        // Same encryption state on both sides: the engine's online page copy.
        sqlengine::ConnectionPtr copy = sqlengine::Open(fileName, sqlengine::ReadWriteFlags(), key);
        sqlengine::PageCopy(copy.get(), source);
    } else {
        sqlengine::VacuumInto(source, fileName, key);
    }
}

// A database in WAL mode in rollback journal mode for the life of the
// object, and back in WAL mode afterwards unless Keep() was called: the WAL
// file and its index must not outlive a file that is replaced.
class RollbackJournalScope
{
public:
    explicit RollbackJournalScope(sqlite3* db)
        : db(db), wal(sqlengine::QueryText(db, "PRAGMA main.journal_mode") == "wal")
    {
        if (wal)
            sqlengine::Execute(db, "PRAGMA main.journal_mode=DELETE");
    }
    ~RollbackJournalScope()
    {
        if (wal)
            sqlite3_exec(db, "PRAGMA main.journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    RollbackJournalScope(const RollbackJournalScope&) = delete;
    RollbackJournalScope& operator=(const RollbackJournalScope&) = delete;

    // Whether the database was in WAL mode; the scope no longer switches back.
    bool Keep()
    {
        const bool was = wal;
        wal = false;
        return was;
    }

private:
    sqlite3* db;
    bool wal;
};

// Keeps every other connection away from the connection's file while the
// object lives: in exclusive locking mode the engine keeps the lock of a
// connection's last transaction, here the exclusive lock of an empty one,
// for which it waits like any write does.
class ExclusiveLockScope
{
public:
    explicit ExclusiveLockScope(sqlite3* db) : db(db)
    {
        sqlengine::Execute(db, "PRAGMA main.locking_mode=EXCLUSIVE");
        try {
            sqlengine::Execute(db, "BEGIN EXCLUSIVE; COMMIT;");
        } catch (const SqlException&) {
            Release();
            throw;
        }
    }
    ~ExclusiveLockScope() { Release(); }
    ExclusiveLockScope(const ExclusiveLockScope&) = delete;
    ExclusiveLockScope& operator=(const ExclusiveLockScope&) = delete;

private:
    void Release()
    {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // The lock goes at the end of the next access in normal mode.
        sqlite3_exec(db, "PRAGMA main.locking_mode=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }

    sqlite3* db;
};

} // namespace

void SqlDatabase::Open(const wxString& fileName, const wxString& key)
{
    Close();
    const std::string name = fileName.utf8_string();
    const std::string keyBytes = key.utf8_string();
    const bool memory = sqlengine::IsMemoryName(name);
    // What a copy cut short by a crash left beside the file (a new version
    // written before it would have replaced this one) is of no more use. It
    // goes before the key is tried: the copy of a password being removed is
    // the file's content without a key, and must not wait for the right one.
    if (!memory)
        SiblingTempFile::RemoveLeftovers(name);
    sqlengine::ConnectionPtr connection;
    try {
        connection = OpenReadWrite(name, keyBytes);
    } catch (const SqlException& e) {
        // No connection of ours has told it yet. NotADatabase here is what a
        // wrong key gives.
        if ((e.GetErrorCode() & 0xFF) == SqlException::Corrupt && damageListener)
            (*damageListener)(e);
        throw;
    }

    Use(std::move(connection));
    inMemory = memory;
    keyed = !memory && !keyBytes.empty();
    encrypted = !keyBytes.empty();
    busyTimeoutMs = defaultBusyTimeoutMs;
}

sqlengine::ConnectionPtr SqlDatabase::OpenReadWrite(const std::string& fileName,
                                                    const std::string& key)
{
    sqlengine::ConnectionPtr connection =
        sqlengine::Open(fileName, sqlengine::ReadWriteFlags(), key);
    if (!sqlengine::IsMemoryName(fileName)) {
        // A committed change must survive a crash or power loss.
        sqlengine::Execute(connection.get(), "PRAGMA synchronous=FULL");
    }
    return connection;
}

void SqlDatabase::Use(sqlengine::ConnectionPtr connection)
{
    db = std::move(connection);
    if (damageListener)
        sqlengine::WatchDamage(db.get(), damageListener);
}

void SqlDatabase::SetDamageListener(sqlengine::DamageListener listener)
{
    damageListener =
        listener ? std::make_shared<sqlengine::DamageListener>(std::move(listener)) : nullptr;
    if (db)
        sqlengine::WatchDamage(db.get(), damageListener);
}

wxString SqlDatabase::GetFileName() const
{
    return wxString::FromUTF8(MainFileName());
}

bool SqlDatabase::IsReadOnly() const
{
    return sqlite3_db_readonly(Handle(), "main") == 1;
}

bool SqlDatabase::ReopenForWriting(const wxString& key)
{
    if (!IsReadOnly())
        return true;
    if (inMemory || openedReadOnly)
        return false;
    sqlengine::ConnectionPtr connection = OpenReadWrite(MainFileName(), key.utf8_string());
    if (sqlite3_db_readonly(connection.get(), "main") == 1)
        return false;
    const int timeoutMs = busyTimeoutMs;
    Use(std::move(connection));
    SetBusyTimeout(timeoutMs);
    return true;
}

void SqlDatabase::OpenReadOnly(const wxString& fileName, const wxString& key)
{
    Close();
    const std::string keyBytes = key.utf8_string();
    Use(sqlengine::Open(fileName.utf8_string(), sqlengine::ReadOnlyFlags(), keyBytes));
    openedReadOnly = true;
    keyed = !keyBytes.empty();
    encrypted = !keyBytes.empty();
    busyTimeoutMs = defaultBusyTimeoutMs;
}

void SqlDatabase::Close()
{
    db.reset();
    inMemory = keyed = encrypted = openedReadOnly = false;
}

void SqlDatabase::SetBusyTimeout(int ms)
{
    sqlengine::SetBusyTimeout(Handle(), ms);
    busyTimeoutMs = ms;
}

int SqlDatabase::ExecuteUpdate(const wxString& sql)
{
    sqlite3* handle = Handle();
    std::string text = sql.utf8_string();
    int changes = 0;
    while (!text.empty()) {
        std::string tail;
        sqlengine::StatementPtr stmt = sqlengine::Prepare(handle, text, &tail);
        if (!stmt)
            break; // only blanks or comments left
        changes += sqlengine::ExecuteStep(stmt.get());
        text = std::move(tail);
    }
    return changes;
}

SqlResultSet SqlDatabase::ExecuteQuery(const wxString& sql)
{
    sqlengine::StatementPtr stmt = sqlengine::Prepare(Handle(), sql.utf8_string());
    if (!stmt)
        sqlengine::ThrowLayerError("Empty SQL statement");
    return SqlResultSet(std::move(stmt));
}

int SqlDatabase::ExecuteScalar(const wxString& sql)
{
    SqlResultSet result = ExecuteQuery(sql);
    if (!result.NextRow())
        throw SqlException(SqlException::LayerError, "Invalid scalar query");
    return result.GetInt(0);
}

SqlStatement SqlDatabase::PrepareStatement(const wxString& sql)
{
    sqlengine::StatementPtr stmt = sqlengine::Prepare(Handle(), sql.utf8_string());
    if (!stmt)
        sqlengine::ThrowLayerError("Empty SQL statement");
    return SqlStatement(std::move(stmt));
}

void SqlDatabase::CheckPages()
{
    // A failure of the check itself has been told as any other.
    const std::string verdict = sqlengine::QueryText(Handle(), "PRAGMA main.quick_check(1)");
    if (verdict == "ok")
        return;
    const SqlException failure(SQLITE_CORRUPT, wxString::FromUTF8(sqlite3_errstr(SQLITE_CORRUPT)));
    wxLogDebug("The quick check of %s: %s", GetFileName(), wxString::FromUTF8(verdict));
    if (damageListener)
        (*damageListener)(failure);
    throw failure;
}

bool SqlDatabase::TableExists(const wxString& tableName)
{
    SqlStatement stmt = PrepareStatement(
        "SELECT count(*) FROM main.sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
    stmt.Bind(1, tableName);
    return stmt.ExecuteScalar() > 0;
}

wxString SqlDatabase::ReadTextStart(const wxString& table, const wxString& column, wxInt64 rowid,
                                    size_t maxChars)
{
    sqlite3* handle = Handle();
    // A UTF-8 character takes four bytes at most.
    const std::string start = sqlengine::ReadValueStart(handle, table.utf8_string(),
                                                        column.utf8_string(), rowid, maxChars * 4);
    if (!start.empty() || maxChars == 0)
        return wxString::FromUTF8(sqlengine::WholeUtf8Characters(start)).substr(0, maxChars);
    // Not a text of this database's UTF-8 (a number, NULL, text kept as
    // UTF-16): the engine converts it, from the whole value.
    SqlStatement query = PrepareStatement(wxString::Format(
        "SELECT substr(%s, 1, %zu) FROM %s WHERE rowid = ?", column, maxChars, table));
    query.Bind(1, rowid);
    SqlResultSet row = query.ExecuteQuery();
    if (!row.NextRow())
        sqlengine::ThrowLayerError("No such row");
    return row.GetAsString(0);
}

wxInt64 SqlDatabase::GetLastRowId() const
{
    return sqlite3_last_insert_rowid(Handle());
}

void SqlDatabase::Begin()
{
    sqlengine::Execute(Handle(), "BEGIN TRANSACTION");
}

void SqlDatabase::Commit()
{
    sqlengine::Execute(Handle(), "COMMIT TRANSACTION");
}

void SqlDatabase::Rollback()
{
    sqlengine::Execute(Handle(), "ROLLBACK TRANSACTION");
}

void SqlDatabase::Backup(const wxString& targetFile, const wxString& key)
{
    sqlite3* source = Handle();
    const std::string target = targetFile.utf8_string();
    const std::string keyBytes = key.utf8_string();

    // Renaming a copy over our own file would leave this connection writing
    // into an unlinked file.
    std::error_code error;
    if (!inMemory && std::filesystem::equivalent(target, MainFileName(), error))
        sqlengine::ThrowLayerError("Can't back up a database over itself");

    SiblingTempFile copy(target);
    WriteCopy(source, keyed, copy.Path(), keyBytes);
    copy.ReplaceTarget();
}

void SqlDatabase::Restore(const wxString& sourceFile, const wxString& key)
{
    sqlite3* target = Handle();
    const std::string sourceName = sourceFile.utf8_string();
    std::string keyBytes = key.utf8_string();

    sqlengine::ConnectionPtr source;
    std::error_code error;
    if (std::filesystem::exists(sourceName, error) || error) {
        source = sqlengine::Open(sourceName, sqlengine::ReadOnlyFlags(), keyBytes);
    } else {
        source = sqlengine::Open(":memory:", sqlengine::ReadWriteFlags(), {});
        keyBytes.clear();
    }
    const bool sourceKeyed = !keyBytes.empty();

    if (sourceKeyed == keyed) {
        sqlengine::PageCopy(target, source.get());
    } else if (sourceKeyed) {
        // Decrypted through the engine in memory: no plain copy touches the disk.
        if (inMemory) {
            sqlengine::DeserializeCopy(target, source.get());
        } else {
            sqlengine::ConnectionPtr scratch =
                sqlengine::Open(":memory:", sqlengine::ReadWriteFlags(), {});
            sqlengine::DeserializeCopy(scratch.get(), source.get());
            sqlengine::PageCopy(target, scratch.get());
        }
    } else {
        // A plain source into our keyed file goes through a keyed scratch file.
        SiblingTempFile scratchFile(MainFileName());
        sqlengine::VacuumInto(source.get(), scratchFile.Path(), ScratchKey);
        sqlengine::ConnectionPtr scratch =
            sqlengine::Open(scratchFile.Path(), sqlengine::ReadOnlyFlags(), ScratchKey);
        sqlengine::PageCopy(target, scratch.get());
    }
}

void SqlDatabase::ReKey(const wxString& newKey)
{
    sqlite3* handle = Handle();
    const std::string keyBytes = newKey.utf8_string();
    // ":memory:" only remembers the key for Backup callers; a plain file
    // that stays plain has nothing to change.
    if (inMemory || (!keyed && keyBytes.empty())) {
        encrypted = !keyBytes.empty();
        return;
    }

    // The file gets its new key as a whole new version written beside it,
    // which replaces it only once complete: the engine's own re-key rewrites
    // the file in place, and its journal, replayed after a crash by an open
    // with another key, would destroy the file.
    const std::string file = MainFileName();
    bool wal = false;
    {
        RollbackJournalScope journal(handle);
        ExclusiveLockScope lock(handle);
        SiblingTempFile copy(file);
        WriteCopy(handle, keyed, copy.Path(), keyBytes);
        copy.ReplaceTarget();
        wal = journal.Keep();
    }

    // This connection still reads the old file; the new one takes its place.
    const int timeoutMs = busyTimeoutMs;
    db.reset();
    keyed = !keyBytes.empty();
    encrypted = keyed;
    try {
        Use(OpenReadWrite(file, keyBytes));
        SetBusyTimeout(timeoutMs);
    } catch (const SqlException& e) {
        // The new key is in force: reporting the re-key as failed would send
        // the user back to a password that no longer opens the file.
        Close();
        wxLogError("The database %s has its new password but could not be opened again: %s",
                   wxString::FromUTF8(file), e.GetMessage());
        return;
    }
    if (!wal)
        return;
    // Only noted when it fails, for the same reason.
    try {
        if (sqlengine::QueryText(db.get(), "PRAGMA main.journal_mode=WAL") == "wal")
            return;
    } catch (const SqlException&) {
    }
    wxLogWarning("The database stays in rollback journal mode after the re-key: %s",
                 wxString::FromUTF8(sqlite3_errmsg(db.get())));
}

void SqlDatabase::Vacuum()
{
    sqlengine::Execute(Handle(), "VACUUM");
}

sqlite3* SqlDatabase::Handle() const
{
    if (!db)
        sqlengine::ThrowLayerError("Database not open");
    return db.get();
}

std::string SqlDatabase::MainFileName() const
{
    const char* name = sqlite3_db_filename(Handle(), "main");
    return name ? name : std::string();
}
