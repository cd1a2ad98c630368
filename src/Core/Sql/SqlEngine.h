#pragma once

// Thin helpers over the engine's C API shared by the SQL layer's classes:
// owning handles, error checks, opening keyed connections and the three ways
// of copying a whole database between encryption states. Not for program code;
// it uses SqlDatabase and friends.

#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;
class SqlException;

namespace sqlengine {

struct ConnectionCloser
{
    void operator()(sqlite3* db) const;
};
using ConnectionPtr = std::unique_ptr<sqlite3, ConnectionCloser>;

// Statements are shared between a statement object and the result sets it
// produced; the last owner finalizes it.
using StatementPtr = std::shared_ptr<sqlite3_stmt>;

// Throws SqlException with the connection's code and message unless `rc`
// reports success (OK, ROW or DONE).
void Check(sqlite3* db, int rc);
// The failure `rc` of a call on `db` (may be null) as an exception: with the
// connection's message when the connection recorded this failure, else with
// the engine's text for the code. Some calls (a refused re-key, a busy page
// copy) record nothing, and the connection's message would be an older one.
SqlException Failure(sqlite3* db, int rc);
[[noreturn]] void Throw(sqlite3* db, int rc);
[[noreturn]] void ThrowLayerError(const char* message);

// Told of every failure in which the engine finds the database of a
// connection damaged (SqlException::IsDamage).
using DamageListener = std::function<void(const SqlException& failure)>;
// Every such failure of `db` that Failure makes, or that Execute throws,
// from now on goes to the listener while it lives; the connection keeps no
// more than a weak reference to it. An empty pointer stops the telling.
void WatchDamage(sqlite3* db, const std::shared_ptr<DamageListener>& listener);

inline bool IsMemoryName(const std::string& fileName)
{
    return fileName.empty() || fileName == ":memory:";
}

// How long a statement waits for another connection's lock on the file
// before it fails as busy.
constexpr int busyTimeoutMs = 2000;

// Makes a statement on `db` wait up to `ms` for another connection's lock,
// trying again every millisecond; 0 or less fails at once.
void SetBusyTimeout(sqlite3* db, int ms);

// Every database file of the layer is the user's alone: new ones (the
// engine's default file mode), their journals (which take their database's
// mode), the copies that replace a file (SiblingTempFile), and one that
// another program or an earlier run left open to others, once it is opened.
constexpr unsigned privateFileMode = 0600;
// Makes a database file and the journals beside it private; a missing file
// and a symbolic link (whose target may be anyone's) are left alone.
void MakeFilesPrivate(const std::string& fileName);

// Opens `fileName` (UTF-8, or ":memory:") with `flags` and, for a file, the key
// (UTF-8 bytes; empty = plain) under the AES-256-CBC cipher, after making the
// file private (MakeFilesPrivate). Runs one read so
// that a wrong or missing key fails here with code 26 (SQLITE_NOTADB).
ConnectionPtr Open(const std::string& fileName, int flags, const std::string& key);

// Flags for connections of the layer: read-write, create, URI file names
// (needed by VACUUM INTO with a key in its URI).
int ReadWriteFlags();
int ReadOnlyFlags();

// Runs one or more statements without results.
void Execute(sqlite3* db, const char* sql);

// Prepares `sql` (UTF-8); `tail` receives the text after the first statement.
StatementPtr Prepare(sqlite3* db, const std::string& sql, std::string* tail = nullptr);

// Runs a prepared statement once (one step, which completes any change
// statement) and resets it; returns the rows it inserted, updated or deleted.
int ExecuteStep(sqlite3_stmt* stmt);

// Text of the first column of the single-row query `sql`.
std::string QueryText(sqlite3* db, const char* sql);

// The first `maxBytes` bytes of a text or blob value of the main database,
// read through the engine's incremental I/O, which touches only the pages
// they lie on. Empty when the value is empty or cannot be read so (no such
// row, a number, NULL, a table without row ids, a database that keeps its
// text as UTF-16).
std::string ReadValueStart(sqlite3* db, const std::string& table, const std::string& column,
                           long long rowid, size_t maxBytes);
// `bytes` without a UTF-8 sequence that was cut at their end.
std::string WholeUtf8Characters(std::string bytes);

// Page copy of `src`'s main database over `dst`'s main database. The engine
// allows it only between two plain or two keyed databases.
void PageCopy(sqlite3* dst, sqlite3* src);

// Writes `src`'s main database into the empty or missing file `fileName`,
// encrypted with `key`, or plain when `key` is empty, whatever `src` is.
void VacuumInto(sqlite3* src, const std::string& fileName, const std::string& key);

// Replaces the in-memory main database of `dst` with an image of `src`'s main
// database, read through its codec (so a keyed source arrives decrypted, and
// nothing plain is written to disk on the way).
void DeserializeCopy(sqlite3* dst, sqlite3* src);

} // namespace sqlengine
