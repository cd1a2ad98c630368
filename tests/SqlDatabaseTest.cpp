// The SQL layer: copying and re-keying between every encryption state, keys
// with awkward characters, failures that must leave data alone, and the value
// conversions the program relies on.
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SiblingTempFile.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlTransaction.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

wxString U8(const char* text)
{
    return wxString::FromUTF8(text);
}

// Passwords with every character that could break quoting, URIs or encodings.
const wxString SourceKey = U8("src &?#%'é pw");
const wxString TargetKey = U8("tgt é'%#?& other");

const char* const SampleTitles[] = {"Grüße ✓", "", "plain"};

wxMemoryBuffer SampleBlob(int row)
{
    wxMemoryBuffer blob;
    for (int i = 0; i < 300 * row; ++i)
        blob.AppendByte(static_cast<char>(i % 256)); // includes zero bytes
    return blob;
}

void FillSample(SqlDatabase& db)
{
    db.ExecuteUpdate("CREATE TABLE clips(id INTEGER PRIMARY KEY, title TEXT, data BLOB)");
    SqlStatement insert = db.PrepareStatement("INSERT INTO clips(title, data) VALUES(?, ?)");
    for (int row = 0; row < 3; ++row) {
        insert.Bind(1, U8(SampleTitles[row]));
        insert.Bind(2, SampleBlob(row));
        EXPECT_EQ(insert.ExecuteUpdate(), 1);
    }
}

void ExpectSample(SqlDatabase& db)
{
    SqlResultSet rows = db.ExecuteQuery("SELECT title, data FROM clips ORDER BY id");
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(rows.NextRow()) << "row " << row;
        EXPECT_EQ(rows.GetAsString("title"), U8(SampleTitles[row]));
        const wxMemoryBuffer expected = SampleBlob(row);
        const wxMemoryBuffer blob = rows.GetBlob(1);
        ASSERT_EQ(blob.GetDataLen(), expected.GetDataLen());
        if (blob.GetDataLen() > 0) {
            EXPECT_EQ(memcmp(blob.GetData(), expected.GetData(), blob.GetDataLen()), 0);
        }
    }
    EXPECT_FALSE(rows.NextRow());
}

// Whether the engine reads the file with this cipher and key, configured
// independently of the layer.
bool ReadableWith(const std::string& path, const char* cipher, const std::string& key)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (ok && !key.empty()) {
        ok = sqlite3mc_config(db, "cipher", sqlite3mc_cipher_index(cipher)) >= 0 &&
             sqlite3_key(db, key.data(), static_cast<int>(key.size())) == SQLITE_OK;
    }
    ok = ok && sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) ==
                   SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

int OpenErrorCode(const std::string& path, const wxString& key)
{
    SqlDatabase db;
    try {
        db.Open(wxString::FromUTF8(path), key);
    } catch (const SqlException& e) {
        EXPECT_FALSE(db.IsOpen());
        return e.GetErrorCode();
    }
    return 0;
}

// A keyed file opens only with its key under AES-256-CBC; a plain file opens without a key.
void ExpectEncryptionState(const std::string& path, const wxString& key)
{
    if (key.empty()) {
        EXPECT_EQ(OpenErrorCode(path, wxEmptyString), 0);
        EXPECT_TRUE(ReadableWith(path, "", ""));
        return;
    }
    EXPECT_EQ(OpenErrorCode(path, wxEmptyString), SQLITE_NOTADB);
    EXPECT_EQ(OpenErrorCode(path, U8("wrong")), SQLITE_NOTADB);
    EXPECT_TRUE(ReadableWith(path, "aes256cbc", key.utf8_string()));
    EXPECT_FALSE(ReadableWith(path, "chacha20", key.utf8_string()));
}

// What a re-key does to a file: another key, a first one, or none.
struct KeyChange
{
    wxString from;
    wxString to;
};
const KeyChange KeyChanges[] = {{SourceKey, TargetKey}, {"", TargetKey}, {SourceKey, ""}};

std::ostream& operator<<(std::ostream& os, const KeyChange& c)
{
    return os << "from '" << c.from.utf8_string() << "' to '" << c.to.utf8_string() << "'";
}

std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// --- The whole matrix of encryption states -----------------------------------

enum class Kind
{
    PlainFile,
    EncryptedFile,
    Memory,
    MemoryWithKey // what the snippets database does: the key is kept for its file
};
enum class Operation
{
    Backup,  // this database into the other file
    Restore, // the other file into this database
    ReKey    // this database to the other key
};

struct CopyCase
{
    const char* name;
    Kind kind;
    Operation operation;
    bool otherKeyed;
};

void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SqlCopyMatrix : public testing::TestWithParam<CopyCase>
{
protected:
    // A folder name that a hand-built URI or SQL literal would get wrong.
    SqlCopyMatrix() : folder(sandbox.Path() / U8("dir ?#%&'é").utf8_string())
    {
        fs::create_directory(folder);
    }

    testsupport::Sandbox sandbox;
    fs::path folder;
};

TEST_P(SqlCopyMatrix, DataArrivesAndEncryptionStateIsRight)
{
    const CopyCase& c = GetParam();
    const bool isFile = c.kind == Kind::PlainFile || c.kind == Kind::EncryptedFile;
    const std::string dbPath = isFile ? (folder / "db.sqlite").string() : ":memory:";
    const wxString dbKey = c.kind == Kind::PlainFile || c.kind == Kind::Memory ? "" : SourceKey;
    const std::string otherPath = (folder / "other.sqlite").string();
    const wxString otherKey = c.otherKeyed ? TargetKey : "";

    SqlDatabase db;
    db.Open(wxString::FromUTF8(dbPath), dbKey);
    EXPECT_EQ(db.IsEncrypted(), !dbKey.empty());

    switch (c.operation) {
    case Operation::Backup: {
        // An old target with other contents, which the copy must replace.
        SqlDatabase old;
        old.Open(wxString::FromUTF8(otherPath), otherKey);
        old.ExecuteUpdate("CREATE TABLE stale(x)");
        old.Close();

        FillSample(db);
        db.Backup(wxString::FromUTF8(otherPath), otherKey);
        ExpectSample(db); // the source stays usable

        SqlDatabase copy;
        copy.Open(wxString::FromUTF8(otherPath), otherKey);
        ExpectSample(copy);
        EXPECT_FALSE(copy.TableExists("stale"));
        copy.Close();
        ExpectEncryptionState(otherPath, otherKey);
        break;
    }
    case Operation::Restore: {
        SqlDatabase source;
        source.Open(wxString::FromUTF8(otherPath), otherKey);
        FillSample(source);
        source.Close();

        db.ExecuteUpdate("CREATE TABLE stale(x)");
        db.Restore(wxString::FromUTF8(otherPath), otherKey);
        ExpectSample(db);
        EXPECT_FALSE(db.TableExists("stale"));
        EXPECT_EQ(db.IsEncrypted(), !dbKey.empty());
        db.ExecuteUpdate("INSERT INTO clips(title) VALUES('after restore')");
        if (isFile) {
            db.Close();
            ExpectEncryptionState(dbPath, dbKey);
            db.Open(wxString::FromUTF8(dbPath), dbKey);
            EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM clips"), 4);
        }
        ExpectEncryptionState(otherPath, otherKey); // the source file is untouched
        break;
    }
    case Operation::ReKey:
        FillSample(db);
        db.ReKey(otherKey);
        EXPECT_EQ(db.IsEncrypted(), c.otherKeyed);
        ExpectSample(db);
        if (isFile) {
            db.Close();
            ExpectEncryptionState(dbPath, otherKey);
            db.Open(wxString::FromUTF8(dbPath), otherKey);
            ExpectSample(db);
        }
        break;
    }
    db.Close();

    // No temporary or scratch file is left behind.
    std::set<std::string> expected;
    if (isFile)
        expected.insert("db.sqlite");
    if (c.operation != Operation::ReKey)
        expected.insert("other.sqlite");
    EXPECT_EQ(FilesIn(folder), expected);
}

const CopyCase CopyCases[] = {
    {"PlainFileBackupToPlain", Kind::PlainFile, Operation::Backup, false},
    {"PlainFileBackupToEncrypted", Kind::PlainFile, Operation::Backup, true},
    {"EncryptedFileBackupToPlain", Kind::EncryptedFile, Operation::Backup, false},
    {"EncryptedFileBackupToEncrypted", Kind::EncryptedFile, Operation::Backup, true},
    {"MemoryBackupToPlain", Kind::Memory, Operation::Backup, false},
    {"MemoryBackupToEncrypted", Kind::Memory, Operation::Backup, true},
    {"MemoryWithKeyBackupToPlain", Kind::MemoryWithKey, Operation::Backup, false},
    {"MemoryWithKeyBackupToEncrypted", Kind::MemoryWithKey, Operation::Backup, true},
    {"PlainFileRestoreFromPlain", Kind::PlainFile, Operation::Restore, false},
    {"PlainFileRestoreFromEncrypted", Kind::PlainFile, Operation::Restore, true},
    {"EncryptedFileRestoreFromPlain", Kind::EncryptedFile, Operation::Restore, false},
    {"EncryptedFileRestoreFromEncrypted", Kind::EncryptedFile, Operation::Restore, true},
    {"MemoryRestoreFromPlain", Kind::Memory, Operation::Restore, false},
    {"MemoryRestoreFromEncrypted", Kind::Memory, Operation::Restore, true},
    {"MemoryWithKeyRestoreFromPlain", Kind::MemoryWithKey, Operation::Restore, false},
    {"MemoryWithKeyRestoreFromEncrypted", Kind::MemoryWithKey, Operation::Restore, true},
    {"PlainFileReKeyToPlain", Kind::PlainFile, Operation::ReKey, false},
    {"PlainFileReKeyToEncrypted", Kind::PlainFile, Operation::ReKey, true},
    {"EncryptedFileReKeyToPlain", Kind::EncryptedFile, Operation::ReKey, false},
    {"EncryptedFileReKeyToOtherKey", Kind::EncryptedFile, Operation::ReKey, true},
    {"MemoryReKeyToKey", Kind::Memory, Operation::ReKey, true},
    {"MemoryWithKeyReKeyToEmpty", Kind::MemoryWithKey, Operation::ReKey, false},
};

INSTANTIATE_TEST_SUITE_P(AllStates, SqlCopyMatrix, testing::ValuesIn(CopyCases),
                         [](const testing::TestParamInfo<CopyCase>& param) {
                             return std::string(param.param.name);
                         });

// --- Keys ----------------------------------------------------------------------

TEST(SqlDatabase, WrongOrMissingKeyFailsAtOpenAndLeavesTheObjectClosed)
{
    testsupport::Sandbox sandbox;
    const std::string encrypted = sandbox.File("encrypted.sqlite");
    const std::string plain = sandbox.File("plain.sqlite");
    {
        SqlDatabase db;
        db.Open(wxString::FromUTF8(encrypted), SourceKey);
        FillSample(db);
        db.Open(wxString::FromUTF8(plain)); // Open closes the previous database
        FillSample(db);
    }
    const struct
    {
        std::string path;
        wxString badKey;
        wxString goodKey;
    } cases[] = {
        {encrypted, TargetKey, SourceKey},
        {encrypted, "", SourceKey},
        {plain, SourceKey, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " with key '" + c.badKey.utf8_string() + "'");
        SqlDatabase db;
        try {
            db.Open(wxString::FromUTF8(c.path), c.badKey);
            ADD_FAILURE() << "opened with a wrong key";
        } catch (const SqlException& e) {
            EXPECT_EQ(e.GetErrorCode(), SQLITE_NOTADB);
        }
        EXPECT_FALSE(db.IsOpen());
        EXPECT_FALSE(db.IsEncrypted());
        EXPECT_EQ(db.GetDatabaseHandle(), nullptr);
        EXPECT_THROW(db.ExecuteScalar("SELECT 1"), SqlException);

        db.Open(wxString::FromUTF8(c.path), c.goodKey);
        ExpectSample(db);
    }

    // A wrong key for a restore source fails the same way and changes nothing.
    SqlDatabase memory;
    memory.Open(":memory:");
    memory.ExecuteUpdate("CREATE TABLE keep(x)");
    try {
        memory.Restore(wxString::FromUTF8(encrypted), TargetKey);
        ADD_FAILURE() << "restored with a wrong key";
    } catch (const SqlException& e) {
        EXPECT_EQ(e.GetErrorCode(), SQLITE_NOTADB);
    }
    EXPECT_TRUE(memory.TableExists("keep"));
}

TEST(SqlDatabase, ReKeyWorksInWalModeAndKeepsWal)
{
    for (const KeyChange& c : KeyChanges) {
        SCOPED_TRACE(c);
        testsupport::Sandbox sandbox;
        const wxString path = wxString::FromUTF8(sandbox.File("wal.sqlite"));
        SqlDatabase db;
        db.Open(path, c.from);
        ASSERT_EQ(db.ExecuteQuery("PRAGMA journal_mode=WAL").GetAsString(0), "wal");
        FillSample(db);

        db.ReKey(c.to);
        EXPECT_EQ(db.ExecuteQuery("PRAGMA journal_mode").GetAsString(0), "wal");
        db.ExecuteUpdate("INSERT INTO clips(title) VALUES('after re-key')");
        db.Close();

        ExpectEncryptionState(path.utf8_string(), c.to);
        db.Open(path, c.to);
        EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM clips"), 4);
    }
}

// A re-key the engine refuses (here: another connection is reading) must say
// why, not repeat an older message of the connection ("not an error"), and
// leave the database readable with its old key.
TEST(SqlDatabase, RefusedReKeyReportsTheEnginesReasonAndKeepsTheOldKey)
{
    for (const wxString& oldKey : {wxString(), SourceKey}) {
        SCOPED_TRACE("from '" + oldKey.utf8_string() + "'");
        testsupport::Sandbox sandbox;
        const wxString path = wxString::FromUTF8(sandbox.File("busy.sqlite"));
        SqlDatabase db;
        db.Open(path, oldKey);
        FillSample(db);
        sqlite3_busy_timeout(db.GetDatabaseHandle(), 0); // fail at once instead of waiting

        SqlDatabase reader;
        reader.Open(path, oldKey);
        reader.Begin();
        SqlResultSet reading = reader.ExecuteQuery("SELECT * FROM clips");
        try {
            db.ReKey(TargetKey);
            ADD_FAILURE() << "re-keyed while another connection reads";
        } catch (const SqlException& e) {
            EXPECT_EQ(e.GetErrorCode() & 0xFF, SQLITE_BUSY);
            EXPECT_EQ(e.GetMessage().utf8_string(), std::string(sqlite3_errstr(SQLITE_BUSY)));
        }
        reading = SqlResultSet();
        reader.Rollback();
        reader.Close();

        EXPECT_EQ(db.IsEncrypted(), !oldKey.empty());
        ExpectSample(db);
        db.Close();
        ExpectEncryptionState(path.utf8_string(), oldKey);
    }
}

// A re-key writes the file anew: a connection opened before it cannot write
// into the replaced file, where its changes would be lost, and the new file
// keeps the old one's permissions and leaves nothing beside it.
TEST(SqlDatabase, ReKeyReplacesTheFileAndAnOlderConnectionCannotWriteIntoTheOldOne)
{
    for (const KeyChange& c : KeyChanges) {
        SCOPED_TRACE(c);
        testsupport::Sandbox sandbox;
        const std::string path = sandbox.File("db.sqlite");
        SqlDatabase db;
        db.Open(wxString::FromUTF8(path), c.from);
        FillSample(db);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        SqlDatabase older;
        older.Open(wxString::FromUTF8(path), c.from);

        db.ReKey(c.to);
        struct stat after;
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        try {
            older.ExecuteUpdate("INSERT INTO clips(title) VALUES('lost')");
            ADD_FAILURE() << "wrote into the replaced file";
        } catch (const SqlException& e) {
            EXPECT_EQ(e.GetErrorCode(), SQLITE_READONLY_DBMOVED) << e.what();
        }
        older.Close();

        db.ExecuteUpdate("INSERT INTO clips(title) VALUES('kept')");
        db.Close();
        ExpectEncryptionState(path, c.to);
        db.Open(wxString::FromUTF8(path), c.to);
        EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM clips"), 4);
        db.Close();
        EXPECT_EQ(FilesIn(sandbox.Path()), std::set<std::string>{"db.sqlite"});
    }
}

// A database or a backup target reached through a symbolic link keeps the
// link: the file it points to is the one replaced.
TEST(SqlDatabase, ReKeyAndBackupThroughASymbolicLinkReplaceTheFileItPointsTo)
{
    testsupport::Sandbox sandbox;
    const fs::path data = sandbox.Path() / "data";
    fs::create_directory(data);
    const fs::path link = sandbox.Path() / "db.sqlite";
    const fs::path backupLink = sandbox.Path() / "backup.sqlite";
    fs::create_symlink(data / "db.sqlite", link);
    fs::create_symlink(data / "backup.sqlite", backupLink);
    {
        SqlDatabase stale;
        stale.Open(wxString::FromUTF8((data / "backup.sqlite").string()));
        stale.ExecuteUpdate("CREATE TABLE stale(x)");
    }

    SqlDatabase db;
    db.Open(wxString::FromUTF8(link.string()));
    FillSample(db);
    db.ReKey(TargetKey);
    db.Backup(wxString::FromUTF8(backupLink.string()), SourceKey);
    db.Close();

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(backupLink));
    ExpectEncryptionState((data / "db.sqlite").string(), TargetKey);
    ExpectEncryptionState((data / "backup.sqlite").string(), SourceKey);
    SqlDatabase backup;
    backup.Open(wxString::FromUTF8(backupLink.string()), SourceKey);
    ExpectSample(backup);
    EXPECT_FALSE(backup.TableExists("stale"));
    backup.Close();
    EXPECT_EQ(FilesIn(data), (std::set<std::string>{"backup.sqlite", "db.sqlite"}));
    EXPECT_EQ(FilesIn(sandbox.Path()),
              (std::set<std::string>{"backup.sqlite", "data", "db.sqlite"}));
}

// A child process that writes a new version of `target` and is killed in the
// middle: its temporary file stays behind, in use while the child lives.
class TempFileWriter
{
public:
    explicit TempFileWriter(const std::string& target)
    {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            SiblingTempFile copy(target);
            const std::string path = copy.Path() + "\n";
            if (write(fds[1], path.data(), path.size()) < 0)
                _exit(1);
            pause(); // until killed
            _exit(0);
        }
        close(fds[1]);
        char buffer[4096];
        ssize_t got = 0;
        pollfd ready{fds[0], POLLIN, 0};
        if (pid > 0 && poll(&ready, 1, 30000) == 1)
            got = read(fds[0], buffer, sizeof buffer);
        close(fds[0]);
        if (got > 1)
            path.assign(buffer, static_cast<size_t>(got) - 1);
    }
    ~TempFileWriter() { Kill(); }
    TempFileWriter(const TempFileWriter&) = delete;
    TempFileWriter& operator=(const TempFileWriter&) = delete;

    void Kill()
    {
        testsupport::KillAndReap(pid);
        pid = -1;
    }

    std::string path;

private:
    pid_t pid = -1;
};

// What a copy cut short by a crash left beside a file goes at the next open
// of the file, also one that fails for want of the file's key (the copy of a
// password being removed holds the rows without one); a copy that another
// process still writes, and files that only look alike, stay.
TEST(SqlDatabase, OpenRemovesTheCopiesThatACrashLeftBesideTheFile)
{
    testsupport::Sandbox sandbox;
    const std::string path = sandbox.File("db.sqlite");
    {
        SqlDatabase db;
        db.Open(wxString::FromUTF8(path), TargetKey);
        FillSample(db);
    }
    const std::set<std::string> crashed = {"db.sqlite.tmp-AbC123", "db.sqlite.tmp-AbC123-journal",
                                           "db.sqlite.tmp-Zz9yX8-journal"};
    const std::set<std::string> others = {"db.sqlite.tmp-short", "db.sqlite.tmp-AbC123.bak",
                                          "db.sqlite.tmp-Ab_123", "other.sqlite.tmp-AbC123",
                                          "db.sqlite-tmp-AbC123"};
    for (const std::set<std::string>& names : {crashed, others})
        for (const std::string& name : names)
            std::ofstream(sandbox.Path() / name) << "left";
    TempFileWriter writer(path);
    ASSERT_FALSE(writer.path.empty());
    const std::string live = fs::path(writer.path).filename().string();

    std::set<std::string> expected = others;
    expected.insert("db.sqlite");
    expected.insert(live);
    SqlDatabase db;
    EXPECT_THROW(db.Open(wxString::FromUTF8(path)), SqlException);
    EXPECT_EQ(FilesIn(sandbox.Path()), expected);

    // Once its writer is gone, the next open takes that one too.
    writer.Kill();
    db.Close();
    EXPECT_TRUE(fs::exists(writer.path));
    db.Open(wxString::FromUTF8(path), TargetKey);
    expected.erase(live);
    EXPECT_EQ(FilesIn(sandbox.Path()), expected);
    ExpectSample(db);
}

// --- Backup failures -------------------------------------------------------------

TEST(SqlDatabase, FailedBackupLeavesTheExistingTargetIntact)
{
    testsupport::Sandbox sandbox;
    const std::string target = sandbox.File("target.sqlite");
    const std::string own = sandbox.File("own.sqlite");
    {
        SqlDatabase old;
        old.Open(wxString::FromUTF8(target));
        FillSample(old);
    }
    const std::string targetBytes = ReadBytes(target);

    enum class Failure
    {
        SourceClosed,
        SourceLockedByAnotherConnection, // the page copy fails after the copy began
        StatementInProgress,             // VACUUM INTO refuses after the copy began
        TargetIsTheDatabaseItself,
    };
    const struct
    {
        const char* name;
        Failure failure;
        wxString key;
    } cases[] = {
        {"source closed", Failure::SourceClosed, ""},
        {"source locked", Failure::SourceLockedByAnotherConnection, ""},
        {"statement in progress", Failure::StatementInProgress, TargetKey},
        {"target is the database itself", Failure::TargetIsTheDatabaseItself, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SqlDatabase db;
        SqlDatabase other;
        SqlResultSet pending;
        switch (c.failure) {
        case Failure::SourceClosed:
            break;
        case Failure::SourceLockedByAnotherConnection:
            db.Open(wxString::FromUTF8(own));
            db.ExecuteUpdate("CREATE TABLE IF NOT EXISTS t(x)");
            other.Open(wxString::FromUTF8(own));
            other.ExecuteUpdate("BEGIN EXCLUSIVE; INSERT INTO t VALUES(1)");
            break;
        case Failure::StatementInProgress:
            db.Open(":memory:");
            FillSample(db);
            pending = db.ExecuteQuery("SELECT * FROM clips");
            ASSERT_TRUE(pending.NextRow());
            break;
        case Failure::TargetIsTheDatabaseItself:
            db.Open(wxString::FromUTF8(target));
            break;
        }

        EXPECT_THROW(db.Backup(wxString::FromUTF8(target), c.key), SqlException);
        pending = SqlResultSet();
        other.Close();
        db.Close();

        EXPECT_EQ(ReadBytes(target), targetBytes);
        std::set<std::string> files = FilesIn(sandbox.Path());
        files.erase("own.sqlite");
        EXPECT_EQ(files, std::set<std::string>{"target.sqlite"});
    }
    SqlDatabase check;
    check.Open(wxString::FromUTF8(target));
    ExpectSample(check);
}

TEST(SqlDatabase, RestoreFromAMissingFileGivesAnEmptyDatabaseAndCreatesNoFile)
{
    testsupport::Sandbox sandbox;
    const std::string missing = sandbox.File("snippets.sdb");
    SqlDatabase db;
    db.Open(":memory:", SourceKey);
    FillSample(db);

    db.Restore(wxString::FromUTF8(missing), SourceKey);
    EXPECT_FALSE(db.TableExists("clips"));
    EXPECT_FALSE(fs::exists(missing));

    FillSample(db); // still a working database
    ExpectSample(db);
}

// --- Statements, values and transactions --------------------------------------

TEST(SqlDatabase, StatementsBindReadAndReportChangesAndErrors)
{
    testsupport::Sandbox sandbox;
    SqlDatabase db;
    db.Open(wxString::FromUTF8(sandbox.File("values.sqlite")));
    // Committed changes must survive a crash or power loss.
    EXPECT_EQ(db.ExecuteScalar("PRAGMA synchronous"), 2);

    EXPECT_EQ(db.ExecuteUpdate("CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT, i INTEGER, "
                               "big INTEGER, b BLOB)"),
              0);
    EXPECT_TRUE(db.TableExists("T"));
    EXPECT_FALSE(db.TableExists("missing"));

    SqlStatement insert = db.PrepareStatement("INSERT INTO t(s, i, big, b) VALUES(?, ?, ?, ?)");
    insert.Bind(1, U8("é ✓ \"quoted\" 'single'"));
    insert.Bind(2, -7);
    insert.Bind(3, wxInt64(1) << 40);
    const unsigned char bytes[] = {0, 1, 0, 255};
    insert.Bind(4, bytes, sizeof bytes);
    EXPECT_EQ(insert.ExecuteUpdate(), 1);
    EXPECT_EQ(db.GetLastRowId(), 1);

    // Executed again with one value changed; a cleared binding is NULL; an
    // empty blob stays a blob.
    insert.ClearBindings();
    insert.Bind(1, U8("second"));
    insert.Bind(4, wxMemoryBuffer());
    EXPECT_EQ(insert.ExecuteUpdate(), 1);
    EXPECT_EQ(db.GetLastRowId(), 2);

    // A statement that changes no rows reports 0, not the previous statement's count.
    EXPECT_EQ(db.ExecuteUpdate("CREATE INDEX ti ON t(i)"), 0);
    EXPECT_EQ(db.ExecuteUpdate("UPDATE t SET i = i"), 2);

    SqlResultSet rows = db.ExecuteQuery("SELECT s, i, big, b FROM t ORDER BY id");
    ASSERT_EQ(rows.GetColumnCount(), 4);
    EXPECT_EQ(rows.GetColumnName(2), "big");
    EXPECT_EQ(rows.FindColumnIndex("b"), 3);
    ASSERT_TRUE(rows.NextRow());
    EXPECT_EQ(rows.GetAsString(0), U8("é ✓ \"quoted\" 'single'"));
    EXPECT_EQ(rows.GetInt("i"), -7);
    EXPECT_EQ(rows.GetInt64("big"), wxInt64(1) << 40);
    int length = 0;
    const unsigned char* blob = rows.GetBlob("b", length);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(memcmp(blob, bytes, 4), 0);
    ASSERT_TRUE(rows.NextRow());
    EXPECT_TRUE(rows.IsNull("i"));
    EXPECT_FALSE(rows.IsNull("b"));
    EXPECT_EQ(rows.GetBlob("b").GetDataLen(), 0u);
    EXPECT_FALSE(rows.NextRow());
    EXPECT_FALSE(rows.NextRow()); // stays at the end instead of starting over

    // The full extended code is kept; callers print its low eight bits.
    try {
        db.ExecuteUpdate("INSERT INTO t(id) VALUES(1)");
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const SqlException& e) {
        EXPECT_EQ(e.GetErrorCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_EQ(e.GetErrorCode() & 0xff, SQLITE_CONSTRAINT);
        EXPECT_TRUE(e.GetMessage().Contains("UNIQUE constraint failed")) << e.what();
    }
    try {
        db.ExecuteQuery("SELECT nope FROM t");
        ADD_FAILURE() << "unknown column accepted";
    } catch (const SqlException& e) {
        EXPECT_EQ(e.GetErrorCode(), SQLITE_ERROR);
        EXPECT_EQ(e.GetMessage(), "no such column: nope");
    }
    SqlResultSet one = db.ExecuteQuery("SELECT s FROM t");
    ASSERT_TRUE(one.NextRow());
    EXPECT_THROW(one.GetAsString("nope"), SqlException);
    EXPECT_THROW(one.GetInt(5), SqlException);
    EXPECT_THROW(insert.Bind(9, 1), SqlException);
}

TEST(SqlDatabase, BytesBoundInPlaceAreStoredAsTheyAre)
{
    SqlDatabase db;
    db.Open(":memory:");
    db.ExecuteUpdate("CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT, b BLOB)");
    SqlStatement insert = db.PrepareStatement("INSERT INTO t(s, b) VALUES(?, ?)");
    const std::string text = "in place \xC3\xA9 \xE2\x9C\x93";
    const std::string bytes("\0\x01\0\xFF", 4);
    insert.BindTextInPlace(1, text);
    insert.BindBlobInPlace(2, bytes.data(), bytes.size());
    insert.ExecuteUpdate();
    // Empty ones stay an empty text and an empty blob, not NULL.
    insert.BindTextInPlace(1, std::string_view());
    insert.BindBlobInPlace(2, nullptr, 0);
    insert.ExecuteUpdate();

    SqlResultSet rows = db.ExecuteQuery("SELECT s, typeof(s), b, typeof(b) FROM t ORDER BY id");
    ASSERT_TRUE(rows.NextRow());
    EXPECT_EQ(rows.GetAsString(0).utf8_string(), text);
    const wxMemoryBuffer blob = rows.GetBlob(2);
    EXPECT_EQ(std::string(static_cast<const char*>(blob.GetData()), blob.GetDataLen()), bytes);
    ASSERT_TRUE(rows.NextRow());
    EXPECT_EQ(rows.GetAsString(0), "");
    EXPECT_EQ(rows.GetAsString(1), "text");
    EXPECT_EQ(rows.GetBlob(2).GetDataLen(), 0u);
    EXPECT_EQ(rows.GetAsString(3), "blob");
}

TEST(SqlDatabase, BoundTextsAreStoredAsTheirExactUtf8)
{
    SqlDatabase db;
    db.Open(":memory:");
    std::string longText;
    while (longText.size() < 3 * 1024 * 1024)
        longText += "a line of text, é ✓ 😀\n";
    for (const std::string& utf8 :
         {std::string(), std::string("plain"), std::string("é ß \u00ff"), std::string("✓ € \uffff"),
          std::string("😀 \U0010FFFF"), std::string("before\0after", 12), longText}) {
        SqlStatement select = db.PrepareStatement("SELECT CAST(? AS BLOB), typeof(?1);");
        select.Bind(1, wxString::FromUTF8(utf8.data(), utf8.size()));
        SqlResultSet row = select.ExecuteQuery();
        ASSERT_TRUE(row.NextRow());
        const wxMemoryBuffer stored = row.GetBlob(0);
        EXPECT_TRUE(std::string(static_cast<const char*>(stored.GetData()), stored.GetDataLen()) ==
                    utf8)
            << utf8.substr(0, 40);
        EXPECT_EQ(row.GetAsString(1), "text");
    }
}

TEST(SqlDatabase, QueryRunsItsFirstStepAtOnce)
{
    // A DELETE run as a query takes effect without reading any row.
    SqlDatabase db;
    db.Open(":memory:");
    db.ExecuteUpdate("CREATE TABLE t(x); INSERT INTO t VALUES(1), (2), (3);");
    SqlStatement remove = db.PrepareStatement("DELETE FROM t WHERE x > ?");
    remove.Bind(1, 1);
    remove.ExecuteQuery();
    EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM t"), 1);
}

TEST(SqlDatabase, ScalarQueryWithoutRowThrows)
{
    SqlDatabase db;
    db.Open(":memory:");
    db.ExecuteUpdate("CREATE TABLE t(x)");
    EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM t"), 0);
    for (int viaStatement = 0; viaStatement < 2; ++viaStatement) {
        try {
            if (viaStatement)
                db.PrepareStatement("SELECT x FROM t").ExecuteScalar();
            else
                db.ExecuteScalar("SELECT x FROM t");
            ADD_FAILURE() << "no exception";
        } catch (const SqlException& e) {
            EXPECT_EQ(e.GetErrorCode(), 1000);
            EXPECT_EQ(e.GetMessage(), "Invalid scalar query");
        }
    }
}

TEST(SqlDatabase, ColumnCountIsKnownForAnEmptyResult)
{
    SqlDatabase db;
    db.Open(":memory:");
    db.ExecuteUpdate(
        "CREATE TABLE log(id INTEGER PRIMARY KEY AUTOINCREMENT,created TIMESTAMP,title "
        "CHAR(55),type INTEGER,description  TEXT,data TEXT,datasize INTEGER,appname CHAR(20),"
        "apptitle CHAR(100),starred INTEGER,tags TEXT,url TEXT);");
    SqlResultSet rows = db.ExecuteQuery("SELECT * FROM log limit 1;");
    EXPECT_EQ(rows.GetColumnCount(), 12);
    EXPECT_EQ(rows.GetColumnName(11), "url");
    EXPECT_FALSE(rows.NextRow());
    EXPECT_THROW(rows.GetAsString(0), SqlException); // no current row
}

TEST(SqlDatabase, NullReadsAsEmptyValues)
{
    SqlDatabase db;
    db.Open(":memory:");
    SqlResultSet row = db.ExecuteQuery("SELECT NULL AS n");
    ASSERT_TRUE(row.NextRow());
    for (const wxString& column : {wxString("n"), wxString()}) {
        SCOPED_TRACE(column.empty() ? "by index" : "by name");
        const int index = column.empty() ? 0 : row.FindColumnIndex(column);
        EXPECT_TRUE(row.IsNull(index));
        EXPECT_EQ(row.GetAsString(index), "");
        EXPECT_EQ(row.GetInt(index), 0);
        EXPECT_EQ(row.GetInt64(index), 0);
        EXPECT_EQ(row.GetBlob(index).GetDataLen(), 0u);
        int length = -1;
        EXPECT_EQ(row.GetBlob(index, length), nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_FALSE(row.GetDateTime(index).IsValid());
    }
    EXPECT_EQ(row.GetAsString("n"), "");
    EXPECT_FALSE(row.GetDateTime("n").IsValid());
}

TEST(SqlDatabase, TheStartOfATextIsReadWholeCharactersFromTheStartOfItsValue)
{
    // Read from the value's first bytes, a character may be cut at their
    // end; a value that is not UTF-8 text is converted by the engine.
    for (const char* encoding : {"UTF-8", "UTF-16le"}) {
        SCOPED_TRACE(encoding);
        SqlDatabase db;
        db.Open(":memory:");
        db.ExecuteUpdate(wxString::Format("PRAGMA encoding = '%s';", encoding));
        db.ExecuteUpdate("CREATE TABLE t(id INTEGER PRIMARY KEY, v);");
        SqlStatement insert = db.PrepareStatement("INSERT INTO t(id, v) VALUES (?, ?);");
        const struct
        {
            int id;
            wxString value;
            size_t maxChars;
            wxString start;
        } cases[] = {
            {1, "plain text", 5, "plain"},
            {2, wxString::FromUTF8("a\u20ac\u20ac\u20ac\u20ac"), 2, wxString::FromUTF8("a\u20ac")},
            {3, wxString::FromUTF8("\U0001F600\U0001F600\U0001F600"), 2,
             wxString::FromUTF8("\U0001F600\U0001F600")},
            {4, "short", 100, "short"},
            {5, "", 10, ""},
        };
        for (const auto& c : cases) {
            insert.Bind(1, c.id);
            insert.Bind(2, c.value);
            insert.ExecuteUpdate();
        }
        db.ExecuteUpdate("INSERT INTO t(id, v) VALUES (6, 42), (7, NULL);");
        for (const auto& c : cases)
            EXPECT_EQ(db.ReadTextStart("t", "v", c.id, c.maxChars), c.start) << c.id;
        EXPECT_EQ(db.ReadTextStart("t", "v", 6, 10), "42");
        EXPECT_EQ(db.ReadTextStart("t", "v", 7, 10), "");
        EXPECT_THROW(db.ReadTextStart("t", "v", 99, 10), SqlException);
    }
}

TEST(SqlDatabase, DateTimesAreBoundAsTextAndParsedStrictly)
{
    SqlDatabase db;
    db.Open(":memory:");
    db.ExecuteUpdate("CREATE TABLE t(d TEXT)");
    SqlStatement insert = db.PrepareStatement("INSERT INTO t VALUES(?)");
    const wxDateTime moment(5, wxDateTime::Mar, 2024, 13, 7, 9);
    insert.BindDateTime(1, moment);
    insert.ExecuteUpdate();

    SqlResultSet row = db.ExecuteQuery("SELECT d FROM t");
    ASSERT_TRUE(row.NextRow());
    EXPECT_EQ(row.GetAsString(0), "2024-03-05 13:07:09");
    EXPECT_EQ(row.GetDateTime("d"), moment);

    try {
        insert.BindDateTime(1, wxInvalidDateTime);
        ADD_FAILURE() << "invalid date-time bound";
    } catch (const SqlException& e) {
        EXPECT_EQ(e.GetErrorCode(), 1000);
        EXPECT_EQ(e.GetErrorCode() & 0xff, 232);
        EXPECT_EQ(e.GetMessage(), "Error binding date/time param");
    }

    const struct
    {
        const char* text;
        bool valid;
    } texts[] = {
        {"2024-03-05 13:07:09", true},   {"2024-03-05", false},          {"garbage", false},
        {"2024-03-05 13:07:09x", false}, {"2024-13-05 13:07:09", false}, {"", false},
    };
    SqlStatement select = db.PrepareStatement("SELECT ?");
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        select.Bind(1, wxString(t.text));
        SqlResultSet value = select.ExecuteQuery();
        ASSERT_TRUE(value.NextRow());
        EXPECT_EQ(value.GetDateTime(0).IsValid(), t.valid);
    }
}

TEST(SqlDatabase, TransactionRollsBackWhenAnExceptionLeavesItsScope)
{
    SqlDatabase db;
    db.Open(":memory:");
    db.ExecuteUpdate("CREATE TABLE t(x UNIQUE)");

    try {
        SqlTransaction transaction(db);
        db.ExecuteUpdate("INSERT INTO t VALUES(1)");
        throw std::runtime_error("program error");
    } catch (const std::runtime_error&) {
    }
    try {
        SqlTransaction transaction(db);
        db.ExecuteUpdate("INSERT INTO t VALUES(2)");
        db.ExecuteUpdate("INSERT INTO t VALUES(2)"); // engine error
        transaction.Commit();
    } catch (const SqlException&) {
    }
    EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM t"), 0);

    {
        SqlTransaction transaction(db);
        db.ExecuteUpdate("INSERT INTO t VALUES(3)");
        transaction.Commit();
        EXPECT_FALSE(transaction.IsActive());
    }
    EXPECT_EQ(db.ExecuteScalar("SELECT count(*) FROM t"), 1);
    db.Begin(); // the guards left no transaction open
    db.Rollback();
}

} // namespace

TEST(SqlDatabase, AWriteWaitsForAnotherConnectionsReadInsteadOfFailing)
{
    testsupport::Sandbox sandbox;
    const wxString file = wxString::FromUTF8(sandbox.File("shared.db"));
    SqlDatabase writer;
    writer.Open(file);
    writer.ExecuteUpdate("CREATE TABLE t(x)");
    writer.ExecuteUpdate("INSERT INTO t VALUES(1)");

    // Another connection (as another process would) reads inside a
    // transaction and so holds its lock on the file for a moment.
    std::atomic<bool> holding = false;
    std::thread reader([&] {
        SqlDatabase other;
        other.Open(file);
        other.Begin();
        EXPECT_EQ(other.ExecuteScalar("SELECT count(*) FROM t"), 1);
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.Commit();
    });
    while (!holding)
        std::this_thread::yield();
    EXPECT_NO_THROW(writer.ExecuteUpdate("INSERT INTO t VALUES(2)"));
    reader.join();
    EXPECT_EQ(writer.ExecuteScalar("SELECT count(*) FROM t"), 2);
}

namespace {

// Another process (Python's own copy of the engine) that reads the file in
// a transaction and so holds its shared lock until told to let it go.
class ReadingProcess
{
public:
    explicit ReadingProcess(const std::string& file)
    {
        static const char* const script = "import sqlite3, sys\n"
                                          "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                          "c.execute('BEGIN')\n"
                                          "c.execute('SELECT count(*) FROM t').fetchall()\n"
                                          "print('holding', flush=True)\n"
                                          "sys.stdin.readline()\n"
                                          "c.execute('COMMIT')\n"
                                          "print('released', flush=True)\n";
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::string program = "python3";
        std::string code = script;
        std::string path = file;
        std::string dashC = "-c";
        char* argv[] = {program.data(), dashC.data(), code.data(), path.data(), nullptr};
        const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = out[0];
        if (rc != 0) {
            pid = -1;
            throw std::runtime_error("cannot start python3");
        }
    }

    ~ReadingProcess()
    {
        close(input); // its read ends: it commits and ends
        close(output);
        if (!testsupport::WaitForExit(pid))
            testsupport::KillAndReap(pid);
    }

    ReadingProcess(const ReadingProcess&) = delete;
    ReadingProcess& operator=(const ReadingProcess&) = delete;

    // Waits until it holds its lock.
    bool Holding() { return ReadLine() == "holding"; }

    // Lets the lock go and waits until it has.
    bool Release()
    {
        if (write(input, "\n", 1) != 1)
            return false;
        return ReadLine() == "released";
    }

private:
    // The next line it prints; empty at its end or after a long wait.
    std::string ReadLine()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string line;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd{output, POLLIN, 0};
            if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char c = 0;
            if (read(output, &c, 1) != 1)
                return {};
            if (c == '\n')
                return line;
            line += c;
        }
    }

    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

// Whether a write of another connection waits for the lock now: it holds
// the file's pending lock then, which turns away a new reader. `probe`
// fails at once instead of waiting.
bool AWriterWaits(SqlDatabase& probe)
{
    try {
        probe.ExecuteScalar("SELECT count(*) FROM t");
        return false;
    } catch (const SqlException& e) {
        return (e.GetErrorCode() & 0xFF) == SqlException::Busy;
    }
}

} // namespace

// A lock that another process lets go while a write waits for it: the
// write goes through. One that it keeps: the write fails as busy at the end
// of its wait, however often it tried meanwhile.
TEST(SqlDatabase, AWriteFollowsAnotherProcesssLockOnceFreeAndFailsAsBusyAtItsDeadline)
{
    testsupport::Sandbox sandbox;
    const std::string path = sandbox.File("shared.db");
    const wxString file = wxString::FromUTF8(path);
    SqlDatabase writer;
    writer.Open(file);
    writer.ExecuteUpdate("CREATE TABLE t(x)");
    writer.ExecuteUpdate("INSERT INTO t VALUES(1)");

    {
        ReadingProcess reader(path);
        ASSERT_TRUE(reader.Holding());
        SqlDatabase probe;
        probe.Open(file);
        probe.SetBusyTimeout(0);
        // Long enough for any machine: the lock goes long before.
        writer.SetBusyTimeout(120000);
        std::atomic<int> failure = -1;
        std::thread write([&] {
            try {
                writer.ExecuteUpdate("INSERT INTO t VALUES(2)");
                failure = 0;
            } catch (const SqlException& e) {
                failure = e.GetErrorCode();
            }
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool waits = false;
        while (!(waits = AWriterWaits(probe)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(waits);
        EXPECT_EQ(failure.load(), -1); // still waiting
        EXPECT_TRUE(reader.Release());
        write.join();
        EXPECT_EQ(failure.load(), 0);
    }
    writer.SetBusyTimeout(SqlDatabase::defaultBusyTimeoutMs);
    EXPECT_EQ(writer.ExecuteScalar("SELECT count(*) FROM t"), 2);

    ReadingProcess reader(path);
    ASSERT_TRUE(reader.Holding());
    writer.SetBusyTimeout(200);
    try {
        writer.ExecuteUpdate("INSERT INTO t VALUES(3)");
        ADD_FAILURE() << "the write went through a held lock";
    } catch (const SqlException& e) {
        EXPECT_EQ(e.GetErrorCode() & 0xFF, SqlException::Busy) << e.GetMessage();
    }
    EXPECT_TRUE(reader.Release());
    writer.SetBusyTimeout(SqlDatabase::defaultBusyTimeoutMs);
    EXPECT_EQ(writer.ExecuteScalar("SELECT count(*) FROM t"), 2);
    EXPECT_EQ(writer.GetBusyTimeout(), SqlDatabase::defaultBusyTimeoutMs);
}

// The mode bits of a file, or -1 when it is missing.
int FileMode(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

TEST(SqlDatabase, DatabaseFilesAndTheirJournalsAreTheUsersAloneWhateverTheUmask)
{
    // As most users have it: files readable by everyone unless a program asks.
    struct UmaskScope
    {
        mode_t old = ::umask(022);
        ~UmaskScope() { ::umask(old); }
    } umaskScope;

    for (const wxString& key : {wxString(), wxString("secret")}) {
        SCOPED_TRACE(key.empty() ? "plain" : "encrypted");
        testsupport::Sandbox sandbox;
        const std::string file = sandbox.File("history.db");
        SqlDatabase db;
        db.Open(file, key);
        FillSample(db);
        EXPECT_EQ(FileMode(file), 0600);

        // The journal exists while a write transaction is open.
        db.Begin();
        db.ExecuteUpdate("UPDATE clips SET title = 'changed'");
        EXPECT_EQ(FileMode(file + "-journal"), 0600);
        db.Commit();

        // A copy saved elsewhere holds the same history.
        const std::string copy = sandbox.File("saved copy.db");
        db.Backup(copy, key);
        EXPECT_EQ(FileMode(copy), 0600);

        // Files that another program or an earlier run left open to others
        // are closed when opened, read-write or read-only, or written anew.
        db.Close();
        for (const std::string& left : {file, copy})
            ::chmod(left.c_str(), 0644);
        db.Open(file, key);
        EXPECT_EQ(FileMode(file), 0600);
        SqlDatabase reader;
        reader.OpenReadOnly(copy, key);
        EXPECT_EQ(FileMode(copy), 0600);
        reader.Close();
        ::chmod(copy.c_str(), 0644);
        db.Backup(copy, key);
        EXPECT_EQ(FileMode(copy), 0600);
        SqlDatabase memory;
        memory.Open(":memory:");
        ::chmod(copy.c_str(), 0644);
        memory.Restore(copy, key);
        EXPECT_EQ(FileMode(copy), 0600);
    }
    // A new version copied from another file does not take that file's mode.
    testsupport::Sandbox sandbox;
    const std::string other = sandbox.File("other");
    const std::string target = sandbox.File("target");
    testsupport::WriteFile(other, "new");
    testsupport::WriteFile(target, "old");
    ::chmod(target.c_str(), 0644);
    {
        SiblingTempFile temporary(target);
        fs::copy_file(other, temporary.Path(), fs::copy_options::overwrite_existing);
        ::chmod(temporary.Path().c_str(), 0644);
        temporary.ReplaceTarget();
    }
    EXPECT_EQ(testsupport::ReadFile(target), "new");
    EXPECT_EQ(FileMode(target), 0600);
}
