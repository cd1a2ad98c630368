#include "Core/Sql/SqlDatabase.h"

#include "Core/Sql/SiblingTempFile.h"
#include "Core/Sql/SqlException.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace {

// Key of a scratch copy of data that is plain already: it protects nothing and
// only makes a keyed page copy possible.
const std::string ScratchKey = "kestrilog scratch copy";

} // namespace

void SqlDatabase::Open(const wxString& fileName, const wxString& key)
{
    Close();
    const std::string name = fileName.utf8_string();
    const std::string keyBytes = key.utf8_string();
    sqlengine::ConnectionPtr connection =
        sqlengine::Open(name, sqlengine::ReadWriteFlags(), keyBytes);

    const bool memory = sqlengine::IsMemoryName(name);
    if (!memory) {
        // A committed change must survive a crash or power loss.
        sqlengine::Execute(connection.get(), "PRAGMA synchronous=FULL");
    }
    db = std::move(connection);
    inMemory = memory;
    keyed = !memory && !keyBytes.empty();
    encrypted = !keyBytes.empty();
    busyTimeoutMs = defaultBusyTimeoutMs;
}

void SqlDatabase::OpenReadOnly(const wxString& fileName, const wxString& key)
{
    Close();
    const std::string keyBytes = key.utf8_string();
    db = sqlengine::Open(fileName.utf8_string(), sqlengine::ReadOnlyFlags(), keyBytes);
    keyed = !keyBytes.empty();
    encrypted = !keyBytes.empty();
    busyTimeoutMs = defaultBusyTimeoutMs;
}

void SqlDatabase::Close()
{
    db.reset();
    inMemory = keyed = encrypted = false;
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

bool SqlDatabase::TableExists(const wxString& tableName)
{
    SqlStatement stmt = PrepareStatement(
        "SELECT count(*) FROM main.sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
    stmt.Bind(1, tableName);
    return stmt.ExecuteScalar() > 0;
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
    if (keyed == !keyBytes.empty()) {
        // Same encryption state on both sides: the engine's online page copy.
        sqlengine::ConnectionPtr connection =
            sqlengine::Open(copy.Path(), sqlengine::ReadWriteFlags(), keyBytes);
        sqlengine::PageCopy(connection.get(), source);
    } else {
        sqlengine::VacuumInto(source, copy.Path(), keyBytes);
    }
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
    if (!inMemory) {
        sqlengine::ReKey(handle, keyBytes);
        keyed = !keyBytes.empty();
    }
    encrypted = !keyBytes.empty();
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
