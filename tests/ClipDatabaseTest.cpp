// The clip database: creating and upgrading the schema, opening with and
// without a password, re-keying, copies of the database, the deleted-row
// counter and what every operation does on a closed provider.
#include "ClipDatabaseSupport.h"
#include "TestSupport.h"

#include "Core/DuplicateCheckList.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/init.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace cliptest;

namespace {

const char* const currentLogSql =
    "CREATE TABLE log(id INTEGER PRIMARY KEY AUTOINCREMENT,created TIMESTAMP not null default "
    "CURRENT_TIMESTAMP,title CHAR(55) not null default '',type INTEGER not null default "
    "0,description  TEXT not null default '',data TEXT not null default '',datasize INTEGER not "
    "null default 0,appname CHAR(20) not null default '',apptitle CHAR(100) not null default "
    "'',starred INTEGER not null default 0,tags TEXT not null default ',',url TEXT not null "
    "default '')";
const char* const firstFormLogSql =
    "CREATE TABLE log(id INTEGER PRIMARY KEY AUTOINCREMENT,created TIMESTAMP not null default "
    "CURRENT_TIMESTAMP,title CHAR(55) not null default '',type INTEGER not null default "
    "0,description  TEXT not null default '',data TEXT not null default '',datasize INTEGER not "
    "null default 0,appname CHAR(20) not null default '',apptitle CHAR(100) not null default '')";
const char* const optionsSql = "CREATE TABLE options(key CHAR(30) PRIMARY KEY not null default "
                               "'', value TEXT not null default '')";

class ClipDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareEngine(); }

    wxString Path(const std::string& name) const { return wxString::FromUTF8(sandbox.File(name)); }

    // A connection of our own, for building and inspecting files.
    static SqlDatabase Raw(const wxString& file, const wxString& key = wxEmptyString)
    {
        SqlDatabase raw;
        raw.Open(file, key);
        return raw;
    }

    static std::vector<wxString> Columns(SqlDatabase& database)
    {
        std::vector<wxString> names;
        SqlResultSet rows = database.ExecuteQuery("PRAGMA table_info(log);");
        while (rows.NextRow())
            names.push_back(rows.GetAsString(1));
        return names;
    }

    static wxString Scalar(SqlDatabase& database, const wxString& sql)
    {
        SqlResultSet rows = database.ExecuteQuery(sql);
        return rows.NextRow() ? rows.GetAsString(0) : wxString("<no row>");
    }

    static int Count(MyDataProvider& provider)
    {
        return provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM log;");
    }

    // Stores a text clip without the duplicate check.
    static int Store(MyDataProvider& provider, const wxString& text)
    {
        DuplicateCheckList none(0, &provider);
        return provider.AddNewLogEntry(TextClip(text), &none, false);
    }

    wxInitializer wx;
    testsupport::Sandbox sandbox;
    Reports reports;
};

TEST_F(ClipDatabaseTest, NewDatabaseGetsBothTablesAndTheLabelRow)
{
    for (const wxString& file : {Path("new.db"), wxString(":memory:")}) {
        SCOPED_TRACE(file.utf8_string());
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(file, wxEmptyString));
        EXPECT_TRUE(provider.IsOpen());
        EXPECT_FALSE(provider.IsEncrypted());
        SqlDatabase& database = *provider.GetDatabase();
        EXPECT_EQ(Scalar(database, "SELECT sql FROM sqlite_schema WHERE name = 'log';"),
                  currentLogSql);
        EXPECT_EQ(Scalar(database, "SELECT sql FROM sqlite_schema WHERE name = 'options';"),
                  optionsSql);
        EXPECT_EQ(Scalar(database, "SELECT group_concat(key || '=' || value) FROM options;"),
                  "tags=,Important,Work,Private,");
        EXPECT_EQ(provider.ReadOptionsString("tags"), ",Important,Work,Private,");
    }
    EXPECT_TRUE(std::filesystem::exists(sandbox.File("new.db")));
    EXPECT_TRUE(reports.Errors().empty());
}

// The three forms that opening brings up to date, built here with raw SQL.
struct FormCase
{
    const char* file;
    bool first; // the first form: no stars, labels or options yet
    std::function<void(SqlDatabase&)> build;
    wxString expectedTagsRow;
};

void InsertClip(SqlDatabase& raw, int type, const MCContentDataBase& clip, bool withStarAndTags)
{
    const wxMemoryBuffer blob = Blob(clip);
    SqlStatement insert = raw.PrepareStatement(
        withStarAndTags ? "INSERT INTO log (title, type, data, datasize, starred, tags) VALUES "
                          "('old', ?, ?, ?, 1, ',Home,')"
                        : "INSERT INTO log (title, type, data, datasize) VALUES ('old', ?, ?, ?)");
    insert.Bind(1, type);
    insert.Bind(2, blob);
    insert.Bind(3, static_cast<int>(blob.GetDataLen()));
    insert.ExecuteUpdate();
}

// Clips of every kind that the URL filling has to tell apart: ids 1 to 5.
void InsertSampleClips(SqlDatabase& raw, bool withStarAndTags)
{
    InsertClip(raw, 3, HtmlClip("<b>a</b>", "https://example.org/a?x=1"), withStarAndTags);
    InsertClip(raw, 3, HtmlClip("<b>b</b>", ""), withStarAndTags);
    InsertClip(raw, 1, HtmlClip("<b>c</b>", "https://example.org/not-html-type"), withStarAndTags);
    InsertClip(raw, 3, TextClip("no html format here"), withStarAndTags);
    SqlStatement damaged =
        raw.PrepareStatement("INSERT INTO log (title, type, data) VALUES ('bad', 3, ?)");
    damaged.Bind(1, "\x1f\x8b garbage", 11);
    damaged.ExecuteUpdate();
}

TEST_F(ClipDatabaseTest, EveryOlderFormIsBroughtUpToDate)
{
    const FormCase cases[] = {
        {"first.db", true,
         [](SqlDatabase& raw) {
             raw.ExecuteUpdate(firstFormLogSql);
             InsertSampleClips(raw, false);
         },
         ",Important,Work,Private,"},
        {"second.db", false,
         [](SqlDatabase& raw) {
             raw.ExecuteUpdate(firstFormLogSql);
             raw.ExecuteUpdate("Alter table log add starred INTEGER not null default 0;");
             raw.ExecuteUpdate("Alter table log add tags TEXT not null default ',';");
             raw.ExecuteUpdate(optionsSql);
             raw.ExecuteUpdate("INSERT INTO options VALUES ('tags', ',Home,Mine,')");
             InsertSampleClips(raw, true);
         },
         ",Home,Mine,"},
    };
    for (const FormCase& form : cases) {
        SCOPED_TRACE(form.file);
        const wxString file = Path(form.file);
        {
            SqlDatabase raw = Raw(file);
            form.build(raw);
        }
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(file, wxEmptyString));
        SqlDatabase& database = *provider.GetDatabase();
        EXPECT_EQ(
            Columns(database),
            (std::vector<wxString>{"id", "created", "title", "type", "description", "data",
                                   "datasize", "appname", "apptitle", "starred", "tags", "url"}));
        EXPECT_EQ(Scalar(database, "SELECT group_concat(key, '|') FROM options;"), "tags");
        EXPECT_EQ(provider.ReadOptionsString("tags"), form.expectedTagsRow);
        EXPECT_EQ(Scalar(database, "SELECT group_concat(url, '|' ORDER BY id) FROM log;"),
                  "https://example.org/a?x=1||||");
        EXPECT_EQ(
            Scalar(database, "SELECT group_concat(starred || tags, '|' ORDER BY id) FROM log;"),
            form.first ? "0,|0,|0,|0,|0," : "1,Home,|1,Home,|1,Home,|1,Home,|0,");
        EXPECT_EQ(Count(provider), 5);
        EXPECT_TRUE(reports.Errors().empty());
        // Stored again the new way, a clip lands behind the old ones.
        EXPECT_EQ(Store(provider, "after the upgrade"), 6);
    }
}

TEST_F(ClipDatabaseTest, OpeningACurrentDatabaseChangesNothing)
{
    const wxString file = Path("current.db");
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(file, wxEmptyString));
        Store(provider, "one");
    }
    const std::string before = ReadFile(file.utf8_string());
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(file, wxEmptyString));
        EXPECT_EQ(Count(provider), 1);
    }
    EXPECT_EQ(ReadFile(file.utf8_string()), before);
}

TEST_F(ClipDatabaseTest, OptionsTableWithoutLogCannotBeOpened)
{
    const wxString file = Path("half.db");
    {
        SqlDatabase raw = Raw(file);
        raw.ExecuteUpdate(optionsSql);
    }
    MyDataProvider provider;
    EXPECT_FALSE(provider.Open(file, wxEmptyString));
    EXPECT_FALSE(provider.IsOpen());
    EXPECT_EQ(provider.GetDatabase(), nullptr);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_EQ(reports.Errors()[0],
              "Can't open database: " + file + ".\nError (1): table options already exists");
    // The creation was rolled back with the transaction.
    SqlDatabase raw = Raw(file);
    EXPECT_FALSE(raw.TableExists("log"));
}

TEST_F(ClipDatabaseTest, UnreadableFilesFailToOpen)
{
    struct Case
    {
        const char* name;
        std::string contents;
        bool logged; // code 26 (not a database, or a wrong password) is not logged
    };
    const Case cases[] = {
        {"garbage", std::string(4096, 'x'), false},
        {"folder/missing/below.db", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.Clear();
        const std::string file = sandbox.File(c.name);
        if (!c.contents.empty())
            WriteFile(file, c.contents);
        MyDataProvider provider;
        EXPECT_FALSE(provider.Open(wxString::FromUTF8(file), wxEmptyString));
        EXPECT_FALSE(provider.IsOpen());
        EXPECT_EQ(reports.Errors().size(), c.logged ? 1u : 0u);
    }
}

TEST_F(ClipDatabaseTest, EncryptedDatabaseOpensOnlyWithItsPassword)
{
    const wxString file = Path("secret.db");
    const wxString password = wxString::FromUTF8("p\xc3\xa4ss");
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(file, password));
        EXPECT_TRUE(provider.IsEncrypted());
        Store(provider, "hidden");
    }
    EXPECT_EQ(ReadFile(file.utf8_string()).find("SQLite format 3"), std::string::npos);

    for (const wxString& wrong : {wxString(), wxString("pass"), password + " "}) {
        MyDataProvider provider;
        EXPECT_FALSE(provider.Open(file, wrong));
        EXPECT_FALSE(provider.IsOpen());
        EXPECT_FALSE(provider.IsEncrypted());
        EXPECT_EQ(provider.GetDatabase(), nullptr);
    }
    EXPECT_TRUE(reports.Errors().empty());

    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(file, password));
    EXPECT_TRUE(provider.IsEncrypted());
    EXPECT_EQ(Count(provider), 1);
}

TEST_F(ClipDatabaseTest, ReKeyEncryptsAndDecryptsInPlace)
{
    const wxString file = Path("rekey.db");
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(file, wxEmptyString));
    Store(provider, "kept through every key");

    provider.ReKey("first");
    EXPECT_TRUE(provider.IsEncrypted());
    provider.ReKey("second");
    provider.Close();
    EXPECT_FALSE(provider.Open(file, wxEmptyString));
    EXPECT_FALSE(provider.Open(file, "first"));
    ASSERT_TRUE(provider.Open(file, "second"));
    EXPECT_EQ(Count(provider), 1);

    provider.ReKey(wxEmptyString);
    EXPECT_FALSE(provider.IsEncrypted());
    provider.Close();
    EXPECT_EQ(ReadFile(file.utf8_string()).rfind("SQLite format 3", 0), 0u);
    ASSERT_TRUE(provider.Open(file, wxEmptyString));
    EXPECT_EQ(provider.GetClipTags(1), ",");
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipDatabaseTest, ReKeyAndTransactionsThrowInsteadOfLogging)
{
    MyDataProvider provider;
    EXPECT_THROW(provider.ReKey("x"), SqlException);
    EXPECT_THROW(provider.Begin(), SqlException);
    EXPECT_THROW(provider.Commit(), SqlException);

    ASSERT_TRUE(provider.Open(Path("tx.db"), wxEmptyString));
    EXPECT_THROW(provider.Commit(), SqlException); // no transaction is open
    provider.Begin();
    Store(provider, "rolled back");
    provider.Rollback();
    EXPECT_EQ(Count(provider), 0);
    provider.Begin();
    Store(provider, "committed");
    provider.Commit();
    EXPECT_EQ(Count(provider), 1);
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipDatabaseTest, SaveDBToFileWritesAPlainCopyOverAnExistingFile)
{
    struct Case
    {
        const char* name;
        wxString file;
        wxString key;
    };
    const Case cases[] = {
        {"plain file", Path("plain.db"), wxEmptyString},
        {"encrypted file", Path("enc.db"), "key"},
        {"in memory", ":memory:", wxEmptyString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = sandbox.File(std::string("copy of ") + c.name);
        WriteFile(target, "an older file that the copy replaces");
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(c.file, c.key));
        Store(provider, "one");
        Store(provider, "two");
        ASSERT_TRUE(provider.SaveDBToFile(wxString::FromUTF8(target)));
        EXPECT_TRUE(provider.IsOpen());
        EXPECT_EQ(Count(provider), 2);

        MyDataProvider copy;
        ASSERT_TRUE(copy.Open(wxString::FromUTF8(target), wxEmptyString));
        EXPECT_FALSE(copy.IsEncrypted());
        EXPECT_EQ(Count(copy), 2);
    }
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipDatabaseTest, SaveDBToFileRefusesTheDatabaseItself)
{
    const std::string file = sandbox.File("self.db");
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxEmptyString));
    Store(provider, "must survive");
    std::filesystem::create_symlink(file, sandbox.File("symlink.db"));
    std::filesystem::create_hard_link(file, sandbox.File("hardlink.db"));
    std::filesystem::create_directory(sandbox.File("sub"));
    const std::string before = ReadFile(file);

    for (const std::string& target : {file, sandbox.File("symlink.db"), sandbox.File("hardlink.db"),
                                      sandbox.File("sub/../self.db")}) {
        SCOPED_TRACE(target);
        reports.Clear();
        EXPECT_FALSE(provider.SaveDBToFile(wxString::FromUTF8(target)));
        EXPECT_EQ(
            reports.Errors(),
            std::vector<wxString>{"Can't save database to file: " + wxString::FromUTF8(target) +
                                  ".\nError (232): Can't back up a database over itself"});
        EXPECT_EQ(ReadFile(file), before);
    }
    EXPECT_EQ(Count(provider), 1);
    EXPECT_EQ(provider.GetClipTags(1), ",");
}

TEST_F(ClipDatabaseTest, FailedSaveLeavesTheExistingTargetAlone)
{
    // Another connection holds the database locked: the copy cannot be read.
    const wxString file = Path("locked.db");
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(file, wxEmptyString));
    Store(provider, "one");
    SqlDatabase other = Raw(file);
    other.ExecuteUpdate("BEGIN EXCLUSIVE;");

    const std::string target = sandbox.File("target.db");
    WriteFile(target, "the user's older copy");
    EXPECT_FALSE(provider.SaveDBToFile(wxString::FromUTF8(target)));
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(reports.Errors()[0].StartsWith(
        "Can't save database to file: " + wxString::FromUTF8(target) + ".\nError (5): "))
        << reports.Errors()[0];
    EXPECT_EQ(ReadFile(target), "the user's older copy");
    // Nothing but the database, its journal and the old target is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "locked.db" || name == "locked.db-journal" || name == "target.db")
            << name;
    }
    other.ExecuteUpdate("ROLLBACK;");
}

TEST_F(ClipDatabaseTest, VacuumResetsTheDeletedCountOnlyWhenItRan)
{
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(Path("vacuum.db"), wxEmptyString));
    Store(provider, "one");
    provider.deletedCount = 600;

    provider.Begin(); // the engine cannot vacuum inside a transaction
    EXPECT_FALSE(provider.VacuumDB());
    EXPECT_EQ(provider.deletedCount, 600u);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(reports.Errors()[0].StartsWith("Can't vacuum database.\n Error (1): "));
    provider.Rollback();

    EXPECT_TRUE(provider.VacuumDB());
    EXPECT_EQ(provider.deletedCount, 0u);
    EXPECT_EQ(Count(provider), 1);
}

TEST_F(ClipDatabaseTest, DeletedCountLivesInTheConfigurationStore)
{
    MyDataProvider provider;
    EXPECT_EQ(provider.deletedCount, 0u);

    // Without a store nothing is read or written, and nothing fails.
    provider.deletedCount = 7;
    provider.LoadDeletedCount();
    EXPECT_EQ(provider.deletedCount, 7u);
    provider.SaveDeletedCount();
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);

    const struct
    {
        long stored; // LONG_MIN: no value
        wxUint32 loaded;
    } cases[] = {
        {LONG_MIN, 0}, {42, 42}, {-3, 0}, {4294967295L, 4294967295u}, {1L << 40, 4294967295u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ScopedConfig config(sandbox.Path().string());
        if (c.stored != LONG_MIN)
            config.Config().Write("/Options/CountDeletedItems", c.stored);
        provider.deletedCount = 99;
        provider.LoadDeletedCount();
        EXPECT_EQ(provider.deletedCount, c.loaded);
        config.Config().DeleteAll();
    }

    {
        ScopedConfig config(sandbox.Path().string());
        provider.deletedCount = 501;
        provider.SaveDeletedCount();
    }
    // Written through to the file, so the next run finds it.
    ScopedConfig reopened(sandbox.Path().string());
    EXPECT_EQ(reopened.Config().ReadLong("/Options/CountDeletedItems", 0), 501);

    // A provider that never read the count (one that only tried a password)
    // leaves the stored one alone.
    MyDataProvider tried;
    tried.SaveDeletedCount();
    EXPECT_EQ(reopened.Config().ReadLong("/Options/CountDeletedItems", 0), 501);
}

// Every operation on a closed provider fails its check, returns its failure
// value and touches no file.
TEST_F(ClipDatabaseTest, ClosedProviderRefusesEveryOperation)
{
    MyDataProvider provider;
    provider.Close();
    provider.Close();
    DuplicateCheckList list(0, nullptr);
    const std::string target = sandbox.File("never.db");
    const MCContentData clip = TextClip("x");

    const struct
    {
        const char* name;
        std::function<bool()> failed;
    } cases[] = {
        {"AddNewLogEntry",
         [&] {
             return provider.AddNewLogEntry(clip, &list, true) == -1;
         }},
        {"StoreClip",
         [&] {
             int id = 0;
             return provider.StoreClip(clip, &list, true, 0, id) ==
                        MyDataProvider::StoreResult::Failed &&
                    id == -1;
         }},
        {"FillDuplicateList",
         [&] {
             return !provider.FillDuplicateList(&list, 5);
         }},
        {"GetClipTags(id)",
         [&] {
             return provider.GetClipTags(1).empty();
         }},
        {"GetClipTags(ids)",
         [&] {
             return provider.GetClipTags(std::vector<int>{1}).empty();
         }},
        {"RemoveTag",
         [&] {
             return !provider.RemoveTag({1}, "a");
         }},
        {"RenameOrDeleteTag",
         [&] {
             return !provider.RenameOrDeleteTag("a", "b");
         }},
        {"ReadOptionsString",
         [&] {
             return provider.ReadOptionsString("tags").empty();
         }},
        {"WriteOptionsString",
         [&] {
             return !provider.WriteOptionsString("tags", ",");
         }},
        {"VacuumDB",
         [&] {
             return !provider.VacuumDB();
         }},
        {"SaveDBToFile",
         [&] {
             return !provider.SaveDBToFile(wxString::FromUTF8(target));
         }},
        {"ProcessDatabaseAndFillUrlField",
         [&] {
             provider.ProcessDatabaseAndFillUrlField();
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.Clear();
        EXPECT_TRUE(c.failed());
        EXPECT_EQ(reports.Asserts(), std::vector<wxString>{"Database should be opened"});
        EXPECT_TRUE(reports.Errors().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(provider.IsOpen());
    EXPECT_FALSE(provider.IsEncrypted());
}

TEST_F(ClipDatabaseTest, BaseProviderOnlyReportsMisuse)
{
    MyDataProviderBase base;
    EXPECT_FALSE(base.Open(Path("base.db"), wxEmptyString));
    base.ReKey("x");
    EXPECT_EQ(reports.Errors(),
              (std::vector<wxString>{"MyDataProviderBase!!!", "MyDataProviderBase!!!"}));
    EXPECT_FALSE(std::filesystem::exists(sandbox.File("base.db")));
    EXPECT_FALSE(base.IsOpen());
}

} // namespace
