// The snippets database over real files: opening new, old, encrypted and
// unreadable files; the write 10 seconds after the last change of a burst
// (on the test's clock); writing on close, re-keying, and what happens to
// the changes when the file cannot be written.
#include "ClipDatabaseSupport.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <filesystem>

using namespace cliptest;
using namespace snippetstest;
namespace fs = std::filesystem;

namespace {

class SnippetsDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareEngine(); }

    wxString Path(const std::string& name) const { return wxString::FromUTF8(sandbox.File(name)); }

    wxInitializer wx;
    testsupport::Sandbox sandbox;
    Reports reports;
};

const std::vector<Row> demoRows = {
    {1, 0, 1, 2, "How to use"},
    {2, 0, 2, 2, "How to delete demo text"},
    {3, 0, 3, 0, "Letters"},
    {4, 3, 1, 0, "My info"},
    {5, 4, 1, 2, "Site"},
    {6, 4, 2, 2, "E-mail"},
    {7, 4, 3, 2, "Full Name"},
    {8, 3, 2, 0, "Thanks..."},
    {9, 8, 1, 2, "Interest"},
    {10, 8, 2, 2, "Assistance"},
    {11, 8, 3, 2, "Feedback"},
    {12, 3, 3, 2, "Contact us"},
    {13, 3, 4, 2, "If you have help..."},
    {14, 3, 5, 2, "Acknowledge receipt"},
    {15, 3, 6, 2, "Sorry for delay"},
};

} // namespace

TEST_F(SnippetsDatabaseTest, NewFilesGetTheTableAndDemoRowsOnlyUnderTheDefaultName)
{
    const struct
    {
        const char* name;
        bool demo;
    } cases[] = {
        {"snippets.sdb", true},
        {"mysnippets.sdb", true}, // the whole path is tested for its end
        {"Snippets.sdb", false},  // and the test is case-sensitive
        {"notes.sdb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = sandbox.File(c.name);
        TimedProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxString()));
        EXPECT_TRUE(provider.modified);
        EXPECT_EQ(provider.starts, 1);
        EXPECT_FALSE(fs::exists(file)); // written only when the timer fires
        EXPECT_EQ(provider.GetCountChildForId(0), c.demo ? 3 : 0);

        provider.Advance(SNDataProvider::saveDelayMs);
        EXPECT_FALSE(provider.modified);
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(ReadRows(file, ""), c.demo ? demoRows : std::vector<Row>());
    }
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(SnippetsDatabaseTest, ExistingFilesOpenAsTheyAreOrGetTheMissingColumn)
{
    // A file with the table (even an empty one) opens clean and gets no demo
    // rows; closing it at once writes nothing.
    const std::string current = sandbox.File("snippets.sdb");
    MakeFile(current, "", {createCommon});
    const ino_t before = Inode(current);
    {
        TimedProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(current), wxString()));
        EXPECT_FALSE(provider.modified);
        EXPECT_EQ(provider.starts, 0);
        EXPECT_EQ(provider.GetCountChildForId(0), 0);
    }
    EXPECT_EQ(Inode(current), before);

    // An older file lacks `description`: the column is added and the file
    // written back by the timer although the user changed nothing.
    const std::string old = sandbox.File("old.sdb");
    MakeFile(old, "",
             {createCommonWithoutDescription,
              "INSERT INTO common (pid, pos, type, name, data) VALUES (0, 1, 2, 'kept', 'text');"});
    TimedProvider provider;
    ASSERT_TRUE(provider.Open(wxString::FromUTF8(old), wxString()));
    EXPECT_TRUE(provider.modified);
    EXPECT_EQ(provider.GetSnippetFieldText(1, "description"), "");
    EXPECT_EQ(provider.GetSnippetFieldText(1, "data"), "text");
    provider.Advance(SNDataProvider::saveDelayMs);
    EXPECT_FALSE(provider.modified);
    SqlDatabase check;
    check.Open(wxString::FromUTF8(old));
    EXPECT_EQ(check.ExecuteScalar("SELECT count(*) FROM pragma_table_info('common') WHERE name = "
                                  "'description';"),
              1);
    EXPECT_EQ(ReadRows(old, ""), (std::vector<Row>{{1, 0, 1, 2, "kept"}}));
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(SnippetsDatabaseTest, ATableWhoseIdsAreNotItsKeyOpensReadOnlyAndIsNeverWritten)
{
    // Files made elsewhere: an id that is not the table's integer key may
    // repeat or be NULL, and a new row would not get one. A change by id
    // could act on several rows or on none, so none is made.
    const std::string columns =
        "pid INTEGER not null default 0, pos INTEGER not null default 1000, type INTEGER not "
        "null default 2, name TEXT not null default '', data TEXT not null default ''";
    const struct
    {
        const char* name;
        std::string table;
        bool readOnly;
    } cases[] = {
        {"no key", "CREATE TABLE common(id INTEGER, " + columns + ")", true},
        {"a key of another type", "CREATE TABLE common(id INT PRIMARY KEY, " + columns + ")", true},
        {"a descending key", "CREATE TABLE common(id INTEGER PRIMARY KEY DESC, " + columns + ")",
         true},
        {"a key of two columns",
         "CREATE TABLE common(id INTEGER, " + columns + ", PRIMARY KEY (id, pid))", true},
        {"no row ids", "CREATE TABLE common(id INTEGER PRIMARY KEY, " + columns + ") WITHOUT ROWID",
         true},
        {"the row id, in any letter case",
         "CREATE TABLE common(ID integer primary key, " + columns + ")", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.Clear();
        const std::string file = sandbox.File("elsewhere.sdb");
        fs::remove(file);
        // No `description` either: the column is added in memory only.
        MakeFile(file, "",
                 {c.table, "INSERT INTO common (id, pid, pos, type, name) VALUES (3, 0, 1, 0, "
                           "'folder'), (4, 3, 1, 2, 'a'), (5, 0, 2, 2, 'b');"});
        const std::string before = ReadFile(file);
        {
            TimedProvider provider;
            ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxString()));
            EXPECT_EQ(provider.readOnly, c.readOnly);
            EXPECT_EQ(provider.modified, !c.readOnly);
            // The snippets can still be read, and so pasted.
            SNDataBasePtr a = provider.GetSnippetData(4);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->name, "a");
            if (!c.readOnly) {
                EXPECT_TRUE(reports.Warnings().empty());
                EXPECT_TRUE(provider.DeleteSnippet(4));
                continue;
            }
            ASSERT_EQ(reports.Warnings().size(), 1u);
            EXPECT_NE(reports.Warnings()[0].Find("cannot be changed"), wxNOT_FOUND);

            EXPECT_FALSE(provider.DeleteSnippet(4));
            EXPECT_FALSE(provider.SetParentID(5, 3));
            EXPECT_EQ(provider.CopySnippet(4, 0), 0);
            EXPECT_EQ(provider.PositionDecrementAfterID(3), 0);
            EXPECT_EQ(provider.ExecuteUpdateHelper("UPDATE common SET name = 'x';", "Can't"), 0);
            a->name = "renamed";
            EXPECT_FALSE(provider.SaveSnippetData(a));
            SNDataBasePtr fresh = CreateSNData(SNDataBase::SNT_TEXT);
            fresh->pid = 0;
            fresh->pos = 3;
            EXPECT_FALSE(provider.SaveSnippetData(fresh));
            EXPECT_THROW(provider.ReKey("new key"), SqlException);
            EXPECT_EQ(provider.GetSnippetFieldText(4, "name"), "a");
            EXPECT_EQ(provider.GetCountChildForId(0), 2);
            EXPECT_FALSE(provider.modified);
            provider.Advance(SNDataProvider::saveDelayMs);
        }
        EXPECT_EQ(ReadFile(file), before);
        EXPECT_TRUE(reports.Errors().empty());
    }
}

TEST_F(SnippetsDatabaseTest, AnEncryptedFileOpensOnlyWithItsKeyAndAWrongKeyWritesNothing)
{
    const std::string file = sandbox.File("snippets.sdb");
    MakeFile(file, "right",
             {createCommon, "INSERT INTO common (name, data) VALUES ('secret', 'text');"});
    const std::string bytes = ReadFile(file);
    ASSERT_FALSE(bytes.empty());

    for (const char* key : {"", "wrong"}) {
        SCOPED_TRACE(key);
        TimedProvider provider;
        EXPECT_FALSE(provider.Open(wxString::FromUTF8(file), key));
        EXPECT_FALSE(provider.IsOpen());
        EXPECT_FALSE(provider.modified);
    }
    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_TRUE(reports.Errors().empty()); // a wrong key is not an error to log

    TimedProvider provider;
    ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), "right"));
    EXPECT_TRUE(provider.IsEncrypted());
    EXPECT_EQ(provider.GetSnippetFieldText(1, "name"), "secret");
    // A change is written encrypted with the same key.
    EXPECT_EQ(provider.ExecuteUpdateHelper("UPDATE common SET name = 'changed';", "update"), 1);
    provider.Advance(SNDataProvider::saveDelayMs);
    EXPECT_EQ(ReadRows(file, "right"), (std::vector<Row>{{1, 0, 1000, 2, "changed"}}));
    EXPECT_TRUE(ReadRows(file, "").empty());
    EXPECT_EQ(bytes.find("changed"), std::string::npos);
}

TEST_F(SnippetsDatabaseTest, FilesThatCannotBeReadAreReportedUnlessTheyOnlyLackTheKey)
{
    // Not a database at all: the same engine answer as a wrong key, not logged.
    const std::string garbage = sandbox.File("garbage.sdb");
    WriteFile(garbage, std::string(4096, 'x'));
    TimedProvider provider;
    EXPECT_FALSE(provider.Open(wxString::FromUTF8(garbage), wxString()));
    EXPECT_EQ(ReadFile(garbage), std::string(4096, 'x'));
    EXPECT_TRUE(reports.Errors().empty());

    // A folder that does not exist: logged with the path, nothing created.
    const std::string missing = sandbox.File("no such folder/snippets.sdb");
    EXPECT_FALSE(provider.Open(wxString::FromUTF8(missing), wxString()));
    EXPECT_FALSE(provider.IsOpen());
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(
        reports.Errors()[0].StartsWith("Can't open database: " + wxString::FromUTF8(missing)))
        << reports.Errors()[0];
    EXPECT_FALSE(fs::exists(sandbox.Path() / "no such folder"));
}

// A snippets file with 16 KB of random bytes in its middle, plain or
// encrypted: the damage is told as the file opens (its copy in memory is
// checked whole), the snippets that can be read are there, and a file only
// opened is left as it was.
TEST_F(SnippetsDatabaseTest, ADamagedFileIsToldAsItOpensAndLeftAsItWas)
{
    for (const char* key : {"", "secret"}) {
        SCOPED_TRACE(key);
        const std::string file = sandbox.File(*key ? "encrypted.sdb" : "plain.sdb");
        // One transaction: a commit of each row on its own takes seconds on a busy disk.
        std::vector<std::string> statements = {createCommon, "BEGIN;"};
        for (int i = 1; i <= 400; ++i)
            statements.push_back("INSERT INTO common (name, data) VALUES ('snippet " +
                                 std::to_string(i) + "', '" + std::string(200, 'x') + "');");
        statements.push_back("COMMIT;");
        MakeFile(file, key, statements);
        const std::string whole = ReadFile(file);
        // An encrypted file's header is encrypted too; its pages are the
        // engine's default size.
        const size_t page = *key ? 4096 : testsupport::DatabasePageSize(whole);
        const std::string damaged = testsupport::DamageFile(file, whole.size() / 2 / page * page,
                                                            std::min<size_t>(16384, page));

        std::vector<wxString> told;
        TimedProvider provider;
        provider.onDamage = [&told](const wxString& reason) {
            told.push_back(reason);
        };
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), key));
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.front(), "database disk image is malformed");
        EXPECT_EQ(provider.GetSnippetFieldText(1, "name"), "snippet 1");
        EXPECT_FALSE(provider.modified);
        provider.Close();
        EXPECT_EQ(ReadFile(file), damaged);
    }
}

TEST_F(SnippetsDatabaseTest, ABurstOfChangesIsWrittenOnceTenSecondsAfterItsLastChange)
{
    const std::string file = sandbox.File("notes.sdb");
    MakeFile(file, "", {createCommon});
    TimedProvider provider;
    ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxString()));
    ino_t written = Inode(file);

    // Five changes two seconds apart: nothing is written in between.
    for (int n = 1; n <= 5; ++n) {
        auto item = CreateSNData(SNDataBase::SNT_TEXT);
        item->pid = 0;
        item->pos = n;
        item->name = wxString::Format("change %d", n);
        ASSERT_TRUE(provider.SaveSnippetData(item));
        provider.Advance(2000);
        EXPECT_EQ(Inode(file), written) << "after change " << n;
    }
    EXPECT_EQ(provider.starts, 5);
    provider.Advance(SNDataProvider::saveDelayMs - 2000 - 1);
    EXPECT_EQ(Inode(file), written);
    provider.Advance(1);
    EXPECT_NE(Inode(file), written);
    EXPECT_EQ(ReadRows(file, "").size(), 5u);
    EXPECT_FALSE(provider.modified);

    // A timer that fires with nothing pending writes nothing.
    written = Inode(file);
    ASSERT_TRUE(provider.SaveDatabase());
    EXPECT_EQ(Inode(file), written);

    // A failed statement still counts as a change (it may have done part of
    // its work) and is reported as an assertion only.
    EXPECT_EQ(provider.ExecuteUpdateHelper("UPDATE nowhere SET x = 1;", "Can't update"), 0);
    EXPECT_TRUE(provider.modified);
    ASSERT_EQ(reports.Asserts().size(), 1u);
    EXPECT_TRUE(reports.Asserts()[0].StartsWith("Can't update.\n Error (1): "))
        << reports.Asserts()[0];
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(SnippetsDatabaseTest, CloseWritesPendingChangesAndOnlyThose)
{
    const std::string file = sandbox.File("notes.sdb");
    MakeFile(file, "", {createCommon});
    auto provider = std::make_unique<TimedProvider>();
    ASSERT_TRUE(provider->Open(wxString::FromUTF8(file), wxString()));
    auto folder = CreateSNData(SNDataBase::SNT_FOLDER);
    folder->pid = 0;
    folder->pos = 1;
    folder->name = "pending";
    ASSERT_TRUE(provider->SaveSnippetData(folder));
    EXPECT_TRUE(ReadRows(file, "").empty());
    provider.reset(); // the tab deletes its provider when it loads another
    EXPECT_EQ(ReadRows(file, ""), (std::vector<Row>{{1, 0, 1, 0, "pending"}}));

    // Reopening the same path writes the previous state first too.
    TimedProvider again;
    ASSERT_TRUE(again.Open(wxString::FromUTF8(file), wxString()));
    ASSERT_EQ(again.ExecuteUpdateHelper("UPDATE common SET name = 'renamed';", "update"), 1);
    ASSERT_TRUE(again.Open(wxString::FromUTF8(file), wxString()));
    EXPECT_FALSE(again.modified);
    EXPECT_EQ(again.GetSnippetFieldText(1, "name"), "renamed");
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(SnippetsDatabaseTest, ReKeyWritesTheWholeFileWithTheNewKey)
{
    const std::string file = sandbox.File("snippets.sdb");
    MakeFile(file, "", {createCommon, "INSERT INTO common (name) VALUES ('one');"});
    TimedProvider provider;
    ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxString()));
    ASSERT_EQ(provider.ExecuteUpdateHelper("INSERT INTO common (name) VALUES ('two');", "insert"),
              1);

    // A new key: the file, pending change included, opens with it alone.
    provider.ReKey("new key");
    EXPECT_FALSE(provider.modified);
    EXPECT_EQ(provider.key, "new key");
    EXPECT_FALSE(provider.IsEncrypted()); // follows the key at the next Open
    EXPECT_EQ(ReadRows(file, "new key").size(), 2u);
    EXPECT_TRUE(ReadRows(file, "").empty());

    // Another key, then none: the old keys no longer open it.
    ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), "new key"));
    EXPECT_TRUE(provider.IsEncrypted());
    provider.ReKey("other");
    EXPECT_TRUE(ReadRows(file, "new key").empty());
    EXPECT_EQ(ReadRows(file, "other").size(), 2u);
    provider.ReKey(wxString());
    EXPECT_EQ(ReadRows(file, "").size(), 2u);
    EXPECT_TRUE(provider.IsEncrypted());
    ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxString()));
    EXPECT_FALSE(provider.IsEncrypted());

    // No temporary file is left beside it.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(sandbox.Path()))
        ++files;
    EXPECT_EQ(files, 1u);

    // A closed provider cannot be re-keyed: the failure reaches the caller.
    provider.Close();
    EXPECT_THROW(provider.ReKey("x"), SqlException);
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(SnippetsDatabaseTest, ChangesThatCannotReachTheFileGoToAnEmergencyCopy)
{
    const fs::path folder = sandbox.Path() / "folder";
    const fs::path data = sandbox.Path() / "data";
    fs::create_directories(folder);
    fs::create_directories(data);
    const std::string file = (folder / "snippets.sdb").string();
    MakeFile(file, "key", {createCommon, "INSERT INTO common (name) VALUES ('saved');"});

    auto provider = std::make_unique<TimedProvider>();
    provider->emergencyFolder = wxString::FromUTF8(data.string());
    ASSERT_TRUE(provider->Open(wxString::FromUTF8(file), "key"));
    ASSERT_EQ(provider->ExecuteUpdateHelper("UPDATE common SET name = 'unsaved';", "update"), 1);

    // The folder goes away (a removed drive, a deleted folder): the save
    // fails, is reported, and the change stays pending.
    fs::remove_all(folder);
    EXPECT_FALSE(provider->SaveDatabase());
    EXPECT_TRUE(provider->modified);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(reports.Errors()[0].StartsWith("Can't save database: " + wxString::FromUTF8(file)));

    // The final save fails too: the database goes to the data folder, still
    // encrypted, and the user is told where.
    reports.Clear();
    provider.reset();
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(data))
        copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].filename().string().starts_with("snippets-unsaved-"));
    EXPECT_EQ(copies[0].extension(), ".sdb");
    EXPECT_EQ(ReadRows(copies[0].string(), "key"), (std::vector<Row>{{1, 0, 1000, 2, "unsaved"}}));
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors().back().find(wxString::FromUTF8(copies[0].string())), wxString::npos)
        << reports.Errors().back();
}

TEST_F(SnippetsDatabaseTest, TheEmergencyCopyGoesBesideTheFileWhenOnlyTheFileIsInTheWay)
{
    // The file's name is taken by a folder: the file cannot be replaced, but
    // a copy beside it can be written.
    const std::string file = sandbox.File("snippets.sdb");
    {
        TimedProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxString()));
        fs::create_directories(fs::path(file) / "in the way");
    }
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(sandbox.Path())) {
        if (entry.path().filename().string().starts_with("snippets-unsaved-"))
            copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadRows(copies[0].string(), ""), demoRows);
}
