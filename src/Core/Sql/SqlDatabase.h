#pragma once

// One connection to a database file or to ":memory:", optionally encrypted
// (AES-256-CBC). Every failure throws SqlException with the engine's code and
// message. Backup, Restore and ReKey work between any encryption states; the
// engine needs different ways of copying for each, which this class hides.

#include "Core/Sql/SqlEngine.h"
#include "Core/Sql/SqlResultSet.h"
#include "Core/Sql/SqlStatement.h"

#include <wx/string.h>

class SqlDatabase
{
public:
    SqlDatabase() = default;
    ~SqlDatabase() = default;
    SqlDatabase(SqlDatabase&&) noexcept = default;
    SqlDatabase& operator=(SqlDatabase&&) noexcept = default;
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens (creating when missing) a file or ":memory:". A non-empty key
    // encrypts a file; a wrong or missing key fails here with code 26 and the
    // object stays closed. ":memory:" cannot be encrypted: its key is only
    // remembered (IsEncrypted) for Backup callers that pass it on.
    void Open(const wxString& fileName, const wxString& key = wxEmptyString);
    // Opens an existing file for reading only: a missing file fails, and
    // nothing is ever written to it.
    void OpenReadOnly(const wxString& fileName, const wxString& key = wxEmptyString);
    void Close();
    bool IsOpen() const { return db != nullptr; }
    // Opened or last re-keyed with a non-empty key.
    bool IsEncrypted() const { return IsOpen() && encrypted; }
    // The file of the main database, absolute; empty for ":memory:".
    wxString GetFileName() const;
    // The connection cannot write: opened read-only, or opened for writing
    // on a file that could then only be read (a read-only file system, a
    // file the user may not write), which the engine takes silently.
    bool IsReadOnly() const;
    // A connection that Open made read-only because the file could only be
    // read is replaced by a new one with the same `key` once the file can be
    // written; the object stays as it was when it still cannot. Returns
    // whether the connection can write now.
    bool ReopenForWriting(const wxString& key);

    // `listener` is told of every failure of this object's statements in
    // which the engine finds the database damaged (SqlException::IsDamage),
    // whichever connection the object has now or opens later; Open tells it
    // of a damaged file too (but not of a wrong key). Empty: nobody is told.
    void SetDamageListener(sqlengine::DamageListener listener);

    // Runs one or more statements; returns the rows they inserted, updated or deleted.
    int ExecuteUpdate(const wxString& sql);
    // Runs a query (its first step happens here, so a DELETE runs to its end).
    SqlResultSet ExecuteQuery(const wxString& sql);
    // The first column of the first row as an integer; no row throws "Invalid scalar query".
    int ExecuteScalar(const wxString& sql);
    SqlStatement PrepareStatement(const wxString& sql);

    // Reads every page of the database, as the engine's quick check does:
    // for a database in memory or a small file only, as it reads all of it.
    // A damaged database is told to the damage listener and throws, with
    // code Corrupt.
    void CheckPages();

    // Whether the main database has a table of that name (any letter case).
    bool TableExists(const wxString& tableName);
    // The first `maxChars` characters of a text column of the row `rowid`,
    // read from the start of the value: a value of megabytes is not loaded
    // whole. Names are pasted into SQL: pass only the program's own. No such
    // row throws.
    wxString ReadTextStart(const wxString& table, const wxString& column, wxInt64 rowid,
                           size_t maxChars);
    wxInt64 GetLastRowId() const;

    // How long a statement waits for another connection's lock on the file
    // before it fails as busy; 0 fails at once. Every connection starts with
    // defaultBusyTimeoutMs.
    static constexpr int defaultBusyTimeoutMs = sqlengine::busyTimeoutMs;
    void SetBusyTimeout(int ms);
    int GetBusyTimeout() const { return busyTimeoutMs; }

    void Begin();
    void Commit();
    void Rollback();

    // Writes a copy of the database into `targetFile`, encrypted with `key` or
    // plain when it is empty. The old target is replaced only once the complete
    // copy is on disk; on failure it stays as it was.
    void Backup(const wxString& targetFile, const wxString& key = wxEmptyString);
    // Replaces the contents of this database with those of `sourceFile` read
    // with `key`. A missing source file reads as an empty database.
    void Restore(const wxString& sourceFile, const wxString& key = wxEmptyString);
    // Gives the database a new key: another key, empty to decrypt, or a key
    // for a plain file to encrypt it. A file is written anew beside itself
    // and replaced at once, so a crash leaves it whole with the old key or
    // the new. Meanwhile no other connection may use it (the re-key waits
    // for theirs to end, as a write does); afterwards this object has a new
    // connection to the new file, while other connections keep reading the
    // old one and their writes fail.
    void ReKey(const wxString& newKey);
    void Vacuum();

    // The engine's connection, for registering functions; null while closed.
    sqlite3* GetDatabaseHandle() const { return db.get(); }

private:
    // The open connection; throws when closed.
    sqlite3* Handle() const;
    std::string MainFileName() const;
    // A connection for Open: a file's commits are durable.
    static sqlengine::ConnectionPtr OpenReadWrite(const std::string& fileName,
                                                  const std::string& key);
    // Makes `connection` the object's one, watched for damage.
    void Use(sqlengine::ConnectionPtr connection);

    sqlengine::ConnectionPtr db;
    bool inMemory = false;
    bool keyed = false;          // the engine encrypts the file
    bool encrypted = false;      // what IsEncrypted reports
    bool openedReadOnly = false; // by OpenReadOnly, never to be written
    int busyTimeoutMs = defaultBusyTimeoutMs;
    // Shared with the connections, which hold it weakly: a connection that
    // outlives the object (its statements still held) tells nobody.
    std::shared_ptr<sqlengine::DamageListener> damageListener;
};
