#include "Core/Sql/SqlEngine.h"

#include "Core/Sql/SqlException.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

namespace sqlengine {

namespace {

// Keyed databases use the engine's AES-256-CBC cipher, whatever the engine's default.
constexpr const char* CipherName = "aes256cbc";

int CipherIndex()
{
    static const int index = sqlite3mc_cipher_index(CipherName);
    return index;
}

void UseOurCipher(sqlite3* db)
{
    const int index = CipherIndex();
    if (index < 0 || sqlite3mc_config(db, "cipher", index) != index)
        ThrowLayerError("The engine lacks the AES-256-CBC cipher");
}

// A URI for a path, so that characters such as '?', '#' and '%' in folder
// names are taken literally.
std::string FileUri(const std::string& fileName)
{
    static const char hex[] = "0123456789ABCDEF";
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    const std::string path = error ? fileName : absolute.string();
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// The key as hex digits: no quoting or escaping problems inside a URI.
std::string HexOf(const std::string& bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// The lock wait of one connection, kept with the connection as its client
// data (so it goes when the connection is closed).
struct BusyWait
{
    std::chrono::milliseconds timeout{0};
    std::chrono::steady_clock::time_point since;
};

constexpr const char* BusyWaitName = "kestrilog lock wait";

// The engine's own handler sleeps in growing steps (1, 2, 5, 10 ... 100 ms):
// a lock released just after a long step began holds the statement for the
// rest of that step. Readers of the history hold their locks for moments
// only, so a write (a clip being captured) tries again every millisecond and
// follows within about one of the lock's end. The deadline is measured on the
// clock, not counted in steps, so a loaded machine's longer sleeps do not
// stretch it.
int WaitForLock(void* arg, int count)
{
    using Clock = std::chrono::steady_clock;
    auto* wait = static_cast<BusyWait*>(arg);
    const Clock::time_point now = Clock::now();
    // The engine counts the calls of each wait from 0.
    if (count == 0)
        wait->since = now;
    const Clock::duration left = wait->since + wait->timeout - now;
    if (left <= Clock::duration::zero())
        return 0;
    std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(1)));
    return 1;
}

// The errno of the file operation behind a failure; the engine keeps it only
// for failed opens and I/O errors (for others it would be an older one).
int SystemError(sqlite3* db, int rc)
{
    const int primary = rc & 0xFF;
    return db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) ? sqlite3_system_errno(db)
                                                                         : 0;
}

constexpr const char* DamageWatchName = "kestrilog damage watch";

// Tells the connection's damage listener, if it has one, of a failure.
void TellDamage(sqlite3* db, const SqlException& failure)
{
    if (!db || !failure.IsDamage())
        return;
    const auto* watch =
        static_cast<std::weak_ptr<DamageListener>*>(sqlite3_get_clientdata(db, DamageWatchName));
    if (!watch)
        return;
    // A listener may let go of itself while it runs.
    if (const std::shared_ptr<DamageListener> listener = watch->lock())
        (*listener)(failure);
}

} // namespace

void WatchDamage(sqlite3* db, const std::shared_ptr<DamageListener>& listener)
{
    if (!listener) {
        Check(db, sqlite3_set_clientdata(db, DamageWatchName, nullptr, nullptr));
        return;
    }
    // The engine deletes it with the connection, or at once on failure.
    Check(db, sqlite3_set_clientdata(
                  db, DamageWatchName, new std::weak_ptr<DamageListener>(listener),
                  [](void* p) { delete static_cast<std::weak_ptr<DamageListener>*>(p); }));
}

void SetBusyTimeout(sqlite3* db, int ms)
{
    if (ms <= 0) {
        Check(db, sqlite3_busy_handler(db, nullptr, nullptr));
        return;
    }
    auto* wait = static_cast<BusyWait*>(sqlite3_get_clientdata(db, BusyWaitName));
    if (!wait) {
        wait = new BusyWait;
        // The engine deletes it with the connection, or at once on failure.
        Check(db, sqlite3_set_clientdata(db, BusyWaitName, wait,
                                         [](void* p) { delete static_cast<BusyWait*>(p); }));
    }
    wait->timeout = std::chrono::milliseconds(ms);
    Check(db, sqlite3_busy_handler(db, &WaitForLock, wait));
}

void ConnectionCloser::operator()(sqlite3* db) const
{
    // The _v2 form lets statements still held by result sets finalize later.
    sqlite3_close_v2(db);
}

void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        Throw(db, rc);
}

SqlException Failure(sqlite3* db, int rc)
{
    const bool recorded = db && (sqlite3_extended_errcode(db) & 0xFF) == (rc & 0xFF);
    SqlException failure(rc, wxString::FromUTF8(recorded ? sqlite3_errmsg(db) : sqlite3_errstr(rc)),
                         recorded ? SystemError(db, rc) : 0);
    TellDamage(db, failure);
    return failure;
}

void Throw(sqlite3* db, int rc)
{
    throw Failure(db, rc);
}

void ThrowLayerError(const char* message)
{
    throw SqlException(SqlException::LayerError, wxString::FromUTF8(message));
}

int ReadWriteFlags()
{
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
}

int ReadOnlyFlags()
{
    return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
}

void MakeFilesPrivate(const std::string& fileName)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const std::string path = fileName + suffix;
        struct stat status;
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            (status.st_mode & 07777) != privateFileMode)
            ::chmod(path.c_str(), privateFileMode);
    }
}

ConnectionPtr Open(const std::string& fileName, int flags, const std::string& key)
{
    if (!IsMemoryName(fileName))
        MakeFilesPrivate(fileName);
    // Connections accept URIs (for VACUUM INTO); a plain name that happens to
    // start like one must stay a plain name.
    std::string name = fileName;
    if (name.starts_with("file:"))
        name = "./" + name;

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    ConnectionPtr db(raw);
    if (!db)
        Throw(nullptr, rc);
    Check(db.get(), rc);
    sqlite3_extended_result_codes(db.get(), 1);
    // Another process reading the file (a backup tool, a second look at the
    // history) holds its lock for moments only: wait for it rather than fail
    // a write, which would lose a clip.
    SetBusyTimeout(db.get(), busyTimeoutMs);

    // Set the cipher on every connection, so a later re-key of a plain file uses it too.
    UseOurCipher(db.get());
    if (!key.empty() && !IsMemoryName(fileName))
        Check(db.get(), sqlite3_key_v2(db.get(), "main", key.data(), static_cast<int>(key.size())));

    // The engine checks a key only when it reads the first page.
    QueryText(db.get(), "SELECT count(*) FROM sqlite_schema");
    return db;
}

void Execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const wxString text = wxString::FromUTF8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        const int code = sqlite3_extended_errcode(db);
        const SqlException failure(code, text, SystemError(db, code));
        TellDamage(db, failure);
        throw failure;
    }
}

StatementPtr Prepare(sqlite3* db, const std::string& sql, std::string* tail)
{
    sqlite3_stmt* raw = nullptr;
    const char* rest = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &rest);
    StatementPtr stmt(raw, [](sqlite3_stmt* s) { sqlite3_finalize(s); });
    Check(db, rc);
    if (tail)
        tail->assign(rest ? rest : sql.data() + sql.size(), sql.data() + sql.size());
    return stmt;
}

int ExecuteStep(sqlite3_stmt* stmt)
{
    sqlite3* db = sqlite3_db_handle(stmt);
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const SqlException failure = Failure(db, rc);
        sqlite3_reset(stmt);
        throw failure;
    }
    sqlite3_reset(stmt);
    // The engine's own count keeps the last change statement's value across
    // statements that change no rows (CREATE, a SELECT): those changed nothing.
    if (sqlite3_total_changes64(db) == before)
        return 0;
    return static_cast<int>(sqlite3_changes64(db));
}

std::string QueryText(sqlite3* db, const char* sql)
{
    StatementPtr stmt = Prepare(db, sql);
    if (!stmt)
        return {};
    const int rc = sqlite3_step(stmt.get());
    Check(db, rc);
    const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(stmt.get(), 0) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string ReadValueStart(sqlite3* db, const std::string& table, const std::string& column,
                           long long rowid, size_t maxBytes)
{
    if (QueryText(db, "PRAGMA encoding") != "UTF-8")
        return {};
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db, "main", table.c_str(), column.c_str(), rowid, 0, &blob) !=
        SQLITE_OK) {
        sqlite3_blob_close(blob);
        return {};
    }
    std::string bytes(std::min(static_cast<size_t>(sqlite3_blob_bytes(blob)), maxBytes), '\0');
    const int rc = sqlite3_blob_read(blob, bytes.data(), static_cast<int>(bytes.size()), 0);
    sqlite3_blob_close(blob);
    return rc == SQLITE_OK ? bytes : std::string();
}

std::string WholeUtf8Characters(std::string bytes)
{
    // Back to the lead byte of the last sequence (at most three steps over
    // continuation bytes); cut there when its bytes are not all present.
    size_t lead = bytes.size();
    for (int back = 0; back < 4 && lead > 0; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[--lead]);
        if ((byte & 0xC0) != 0x80) {
            const size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (bytes.size() - lead < length)
                bytes.resize(lead);
            break;
        }
    }
    return bytes;
}

void PageCopy(sqlite3* dst, sqlite3* src)
{
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup)
        Throw(dst, sqlite3_extended_errcode(dst));
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (finish != SQLITE_OK)
        Throw(dst, finish); // finish leaves the step's error on dst
    if (step != SQLITE_DONE)
        Throw(nullptr, step); // busy or locked: not recorded on dst
}

void VacuumInto(sqlite3* src, const std::string& fileName, const std::string& key)
{
    std::string uri = FileUri(fileName);
    // An explicit empty key: otherwise the copy of a keyed database inherits its key.
    uri += key.empty() ? "?key=" : "?cipher=" + std::string(CipherName) + "&hexkey=" + HexOf(key);

    StatementPtr stmt = Prepare(src, "VACUUM INTO ?");
    Check(src, sqlite3_bind_text(stmt.get(), 1, uri.c_str(), static_cast<int>(uri.size()),
                                 SQLITE_TRANSIENT));
    Check(src, sqlite3_step(stmt.get()));
}

void DeserializeCopy(sqlite3* dst, sqlite3* src)
{
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(src, "main", &size, 0);
    if (!image && size > 0)
        Throw(src, SQLITE_NOMEM);
    if (!image) {
        // An empty source (no pages at all) still has to empty the target.
        image = static_cast<unsigned char*>(sqlite3_malloc64(1));
        if (!image)
            Throw(nullptr, SQLITE_NOMEM);
        size = 0;
    }
    // The engine frees the image on failure too.
    Check(dst, sqlite3_deserialize(dst, "main", image, size, size,
                                   SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE));
}

} // namespace sqlengine
