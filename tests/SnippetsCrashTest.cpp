// The snippets file survives whatever happens while it is written: a child
// process saves changes in a loop and is killed with SIGKILL at random
// moments, and afterwards the file opens, passes the engine's integrity check
// and holds the state of the last reported save or of the one after it, never
// a mixture; it and what a save cut short left beside it are the user's
// alone, and the next start takes that away. A disk that is full (a small
// file system of the test's own) or a folder that cannot be written keeps the
// old file and the pending changes.
#include "ClipDatabaseSupport.h"
#include "ProgramProcess.h"
#include "SnippetsSupport.h"
#include "TestSupport.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace cliptest;
using namespace snippetstest;
namespace fs = std::filesystem;

namespace {

// The numbers of the complete "saved N" lines of the child's output.
std::vector<int> SavedStates(const fs::path& log)
{
    std::vector<int> states;
    std::istringstream lines(testsupport::ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("saved ", 0) == 0 && !lines.eof())
            states.push_back(std::stoi(line.substr(6)));
    }
    return states;
}

// What the file holds, read as the test sees it: the counter, and whether the
// other rows agree with it.
struct FileState
{
    bool opens = false;
    std::string integrity;
    int counter = -1;
    int stateRows = -1;
    int highestState = -1;
    int highestMark = -1;
};

FileState Inspect(const std::string& file, const std::string& key)
{
    FileState state;
    try {
        SqlDatabase db;
        db.Open(wxString::FromUTF8(file), wxString::FromUTF8(key));
        state.opens = true;
        SqlResultSet check = db.ExecuteQuery("PRAGMA integrity_check;");
        if (check.NextRow())
            state.integrity = check.GetAsString(0).utf8_string();
        state.counter =
            db.ExecuteScalar("SELECT CAST(data AS INTEGER) FROM common WHERE name = 'counter';");
        state.stateRows =
            db.ExecuteScalar("SELECT count(*) FROM common WHERE name LIKE 'state %';");
        state.highestState = db.ExecuteScalar(
            "SELECT coalesce(max(CAST(substr(name, 7) AS INTEGER)), 0) FROM common WHERE name "
            "LIKE 'state %';");
        state.highestMark =
            db.ExecuteScalar("SELECT max(pos) FROM common WHERE name LIKE 'row %';");
    } catch (const SqlException& e) {
        state.integrity = e.what();
    }
    return state;
}

// The file and whatever else beside it starts with its name.
std::vector<fs::path> FilesBeside(const std::string& file)
{
    std::vector<fs::path> files;
    const std::string name = fs::path(file).filename().string();
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path())) {
        if (entry.path().filename().string().rfind(name, 0) == 0)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

int Mode(const fs::path& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

} // namespace

TEST(SnippetsCrashTest, AKilledSaveLeavesTheOldOrTheNewStateNeverAHalf)
{
    PrepareEngine();
    testsupport::Sandbox sandbox;
    std::random_device entropy;
    const unsigned seed = entropy();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> savesBeforeKill(1, 15);
    std::uniform_int_distribution<int> extraMicroseconds(0, 20000);

    for (const char* key : {"", "crash key"}) {
        SCOPED_TRACE(std::string("key '") + key + "'");
        const std::string file = sandbox.File(*key ? "encrypted.sdb" : "plain.sdb");
        // 200 rows of text to rewrite, and the counter of the saves.
        std::vector<std::string> statements = {
            createCommon, "INSERT INTO common (name, data) VALUES ('counter', '0');"};
        for (int i = 0; i < 200; ++i)
            statements.push_back("INSERT INTO common (name, pos, data) VALUES ('row " +
                                 std::to_string(i) + "', 0, hex(randomblob(700)));");
        MakeFile(file, key, statements);
        // As an older version left it: readable by everyone.
        fs::permissions(file, fs::perms(0644));

        int lastSaved = 0;
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const fs::path log = sandbox.Path() / (fs::path(file).stem().string() + "-" +
                                                   std::to_string(round) + ".log");
            const pid_t child =
                testsupport::SpawnProgram({SNIPPETS_CHILD,
                                           {"edit-loop", file, key, std::to_string(random())},
                                           sandbox.Path(),
                                           log,
                                           {},
                                           {}});
            ASSERT_GT(child, 0);
            const size_t wanted = savesBeforeKill(random);
            const bool saved = testsupport::WaitFor(
                [&] { return SavedStates(log).size() >= wanted; }, std::chrono::seconds(60));
            // The kill lands anywhere in the next change or its save.
            std::this_thread::sleep_for(std::chrono::microseconds(extraMicroseconds(random)));
            testsupport::KillAndReap(child);
            ASSERT_TRUE(saved) << testsupport::ReadFile(log);
            const std::vector<int> states = SavedStates(log);
            ASSERT_FALSE(states.empty());
            EXPECT_EQ(states.front(), lastSaved + 1);
            lastSaved = states.back();

            const FileState state = Inspect(file, key);
            ASSERT_TRUE(state.opens) << state.integrity;
            EXPECT_EQ(state.integrity, "ok");
            // The last reported save, or the one the kill did not let report.
            EXPECT_TRUE(state.counter == lastSaved || state.counter == lastSaved + 1)
                << "counter " << state.counter << ", last reported " << lastSaved;
            EXPECT_EQ(state.stateRows, state.counter);
            EXPECT_EQ(state.highestState, state.counter);
            EXPECT_LE(state.highestMark, state.counter);
            lastSaved = state.counter;
            // Only the user's own eyes: the file, and a copy the kill may
            // have cut short.
            for (const fs::path& left : FilesBeside(file))
                EXPECT_EQ(Mode(left), 0600) << left;
        }
        // The next start finds the file as the last save left it, and what
        // a save cut short left beside it is gone.
        {
            wxInitializer wx;
            TimedProvider provider;
            ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxString::FromUTF8(key)));
        }
        EXPECT_EQ(FilesBeside(file), std::vector<fs::path>{file});
        EXPECT_EQ(Inspect(file, key).counter, lastSaved);
    }
}

TEST(SnippetsCrashTest, AFullDiskOrAReadOnlyFolderKeepsTheOldFileAndThePendingChanges)
{
    testsupport::Sandbox sandbox;
    const fs::path folder = sandbox.Path() / "small disk";
    const fs::path emergency = sandbox.Path() / "data";
    fs::create_directories(folder);
    fs::create_directories(emergency);
    const std::string child = SNIPPETS_CHILD;

    std::string command;
    if (testsupport::RunCommand("unshare -Urm true >/dev/null 2>&1") == 0) {
        // A file system of 1 MiB in a mount namespace of the child's own.
        command = "unshare -Urm sh -c 'mount -t tmpfs -o size=1m tmpfs \"$1\" && exec \"$0\" "
                  "no-space \"$1\" \"$2\" \"$3\"' '" +
                  child + "' '" + folder.string() + "' '" + emergency.string() + "' 'disk key'";
    } else if (geteuid() != 0) {
        command = "'" + child + "' read-only '" + folder.string() + "' '" + emergency.string() +
                  "' 'disk key'";
    } else {
        GTEST_SKIP() << "no mount namespace, and permissions do not bind root";
    }
    int status = -1;
    const std::string output = testsupport::CommandOutput(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
}
