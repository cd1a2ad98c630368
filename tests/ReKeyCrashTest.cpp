// A password change survives the sudden end of the program: a child process
// gives a large history or snippets file a new key (or takes its key away, or
// gives it a first one) and is killed with SIGKILL at random moments of the
// change. Then the file is opened as the program would after a crash, first
// without a key, then with each key: exactly one of the old and the new key
// opens it, with every row as it was, and the engine's integrity check
// passes; nothing of the change is left beside the file, from the first
// open on, the one without a key.
#include "ClipDatabaseSupport.h"
#include "ProgramProcess.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include "Core/MyDataProvider.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <memory>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace cliptest;
namespace fs = std::filesystem;

namespace {

// Rows of random bytes, so that the file stays as large as its data.
constexpr int fixtureRows = 1536;
constexpr int fixtureRowBytes = 16 * 1024;

struct Case
{
    const char* name;
    bool snippets;
    std::string oldKey;
    std::string newKey;
};

std::unique_ptr<MyDataProviderBase> NewProvider(bool snippets)
{
    if (snippets)
        return std::make_unique<SNDataProvider>();
    return std::make_unique<MyDataProvider>();
}

// The file's table with the rows of the fixture.
void MakeFixture(const Case& c, const std::string& file)
{
    const std::string rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < " +
                             std::to_string(fixtureRows) + ") ";
    const std::string blob = "randomblob(" + std::to_string(fixtureRowBytes) + ")";
    if (c.snippets) {
        // Snippets hold text: half the bytes, written out in hex.
        const std::string halfBlob = "randomblob(" + std::to_string(fixtureRowBytes / 2) + ")";
        snippetstest::MakeFile(file, c.oldKey,
                               {snippetstest::createCommon,
                                rows + "INSERT INTO common (name, data) SELECT 'row ' || i, hex(" +
                                    halfBlob + ") FROM n;"});
        return;
    }
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxString::FromUTF8(c.oldKey)));
    provider.GetDatabase()->ExecuteUpdate(
        rows + "INSERT INTO log (title, data, datasize) SELECT 'clip ' || i, " + blob + ", " +
        std::to_string(fixtureRowBytes) + " FROM n;");
}

// What the rows hold, as one digest.
std::string Digest(SqlDatabase& db, bool snippets)
{
    const char* sql = snippets ? "SELECT hex(sha3_query('SELECT * FROM common ORDER BY id'));"
                               : "SELECT hex(sha3_query('SELECT * FROM log ORDER BY id'));";
    SqlResultSet result = db.ExecuteQuery(sql);
    return result.NextRow() ? result.GetAsString(0).utf8_string() : std::string();
}

std::string IntegrityCheck(SqlDatabase& db)
{
    SqlResultSet check = db.ExecuteQuery("PRAGMA integrity_check;");
    return check.NextRow() ? check.GetAsString(0).utf8_string() : std::string();
}

// The other entries of the file's folder whose names start with the file's:
// its journal, or the copy that is being written beside it.
std::vector<fs::path> Siblings(const fs::path& file)
{
    std::vector<fs::path> found;
    const std::string name = file.filename().string();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string other = entry.path().filename().string();
        if (other != name && other.rfind(name, 0) == 0)
            found.push_back(entry.path());
    }
    return found;
}

// The copies of the file that a change writes beside it, with their journals.
std::vector<fs::path> Copies(const fs::path& file)
{
    std::vector<fs::path> copies;
    const std::string prefix = file.filename().string() + ".tmp-";
    for (const fs::path& sibling : Siblings(file))
        if (sibling.filename().string().rfind(prefix, 0) == 0)
            copies.push_back(sibling);
    return copies;
}

uintmax_t SiblingBytes(const fs::path& file)
{
    uintmax_t bytes = 0;
    for (const fs::path& sibling : Siblings(file)) {
        std::error_code error;
        const uintmax_t size = fs::file_size(sibling, error);
        bytes += error ? 0 : size;
    }
    return bytes;
}

bool Reported(const fs::path& log, const std::string& line)
{
    return testsupport::ReadFile(log).find(line + "\n") != std::string::npos;
}

bool Running(pid_t child)
{
    return waitpid(child, nullptr, WNOHANG) == 0;
}

} // namespace

TEST(ReKeyCrashTest, AKilledPasswordChangeLeavesTheOldOrTheNewFileWhole)
{
    wxInitializer wx;
    PrepareEngine();
    testsupport::Sandbox sandbox;
    std::random_device entropy;
    const unsigned seed = entropy();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> part(0.0, 1.0);

    const Case cases[] = {
        {"history, another password", false, "old key", "new key"},
        {"history, password removed", false, "old key", ""},
        {"history, first password", false, "", "new key"},
        {"snippets, another password", true, "old key", "new key"},
        {"snippets, password removed", true, "old key", ""},
        {"snippets, first password", true, "", "new key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pristine = sandbox.Path() / (std::string(c.name) + ".pristine");
        MakeFixture(c, pristine.string());
        std::string expected;
        {
            const std::unique_ptr<MyDataProviderBase> provider = NewProvider(c.snippets);
            ASSERT_TRUE(provider->Open(wxString::FromUTF8(pristine.string()),
                                       wxString::FromUTF8(c.oldKey)));
            expected = Digest(*provider->GetDatabase(), c.snippets);
            ASSERT_FALSE(expected.empty());
        }
        const uintmax_t fileBytes = fs::file_size(pristine);

        // Kills in the first and the second half of the copy, one after the
        // change was reported, and one anywhere.
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const fs::path folder = sandbox.Path() / (std::string(c.name) + std::to_string(round));
            fs::create_directory(folder);
            const fs::path file = folder / (c.snippets ? "snippets.sdb" : "kestri.db");
            fs::copy_file(pristine, file);
            const fs::path log = folder / "child.log";

            const double fraction = round == 0   ? part(random) / 2
                                    : round == 1 ? 0.5 + part(random) / 2
                                    : round == 2 ? 2.0
                                                 : part(random) * 1.2;
            SCOPED_TRACE("kill at " + std::to_string(fraction));
            const auto killAt = static_cast<uintmax_t>(fraction * static_cast<double>(fileBytes));
            const pid_t child = testsupport::SpawnProgram(
                {REKEY_CHILD,
                 {c.snippets ? "snippets" : "history", file.string(), c.oldKey, c.newKey},
                 sandbox.Path(),
                 log,
                 {},
                 {}});
            ASSERT_GT(child, 0);
            const bool opened =
                testsupport::WaitFor([&] { return Reported(log, "opened") || !Running(child); },
                                     std::chrono::seconds(60));
            // The moment: when what was written beside the file reached its
            // share of the file's size, or the child ended.
            bool stopped = false;
            const bool moment =
                opened && testsupport::WaitFor(
                              [&] {
                                  if (!Running(child)) {
                                      stopped = true;
                                      return true;
                                  }
                                  return SiblingBytes(file) >= killAt || Reported(log, "rekeyed");
                              },
                              std::chrono::seconds(120));
            if (!stopped)
                testsupport::KillAndReap(child);
            ASSERT_TRUE(moment) << testsupport::ReadFile(log);
            const bool rekeyed = Reported(log, "rekeyed");

            // Started again: the first open has no key, as the program's at its
            // start; then the others, the new key before the old one.
            bool opensWith[2] = {false, false}; // old, new
            bool first = true;
            for (const std::string& key : {std::string(), c.newKey, c.oldKey, c.newKey}) {
                const std::unique_ptr<MyDataProviderBase> provider = NewProvider(c.snippets);
                const bool isOpen =
                    provider->Open(wxString::FromUTF8(file.string()), wxString::FromUTF8(key));
                // The start's try without a key, whether it opens the file
                // or asks for the password, leaves nothing of the change:
                // the copy of a password being removed holds the rows
                // without a key, and the user may never unlock the file.
                if (first) {
                    const std::vector<fs::path> copies = Copies(file);
                    EXPECT_TRUE(copies.empty()) << copies.front();
                    first = false;
                }
                if (!isOpen)
                    continue;
                SCOPED_TRACE("opened with '" + key + "'");
                EXPECT_EQ(IntegrityCheck(*provider->GetDatabase()), "ok");
                EXPECT_EQ(Digest(*provider->GetDatabase(), c.snippets), expected);
                opensWith[0] = opensWith[0] || key == c.oldKey;
                opensWith[1] = opensWith[1] || key == c.newKey;
            }
            EXPECT_NE(opensWith[0], opensWith[1]) << "opens with the old key: " << opensWith[0]
                                                  << ", with the new key: " << opensWith[1];
            if (rekeyed) {
                EXPECT_TRUE(opensWith[1]) << "the change was reported done";
            }
            EXPECT_TRUE(Siblings(file).empty()) << Siblings(file).front();
            fs::remove_all(folder);
        }
        // Scratch space is shared with the tests beside this one.
        fs::remove(pristine);
    }
}
