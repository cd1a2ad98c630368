// A committed clip survives the sudden end of the program: a child process
// stores clips and reports each id it got back; it is killed with SIGKILL
// after a random number of reports, and every reported clip must be in the
// database, which must pass the engine's integrity check.
#include "ClipDatabaseSupport.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

using namespace cliptest;

namespace {

// The child with its standard output on a pipe; killed when still running.
class StoringChild
{
public:
    StoringChild(const std::string& database, const std::string& key, unsigned seed)
    {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        const std::string seedText = std::to_string(seed);
        std::string program = STORE_CLIPS_CHILD;
        std::string databaseArg = database;
        std::string keyArg = key;
        std::string seedArg = seedText;
        char* argv[] = {program.data(), databaseArg.data(), keyArg.data(), seedArg.data(), nullptr};
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        output = fds[0];
        if (rc != 0) {
            pid = -1;
            throw std::runtime_error("cannot start " + program);
        }
    }

    ~StoringChild()
    {
        Kill();
        close(output);
    }

    StoringChild(const StoringChild&) = delete;
    StoringChild& operator=(const StoringChild&) = delete;

    // Reads reported ids until `count` were reported (true), the child ended
    // or the deadline passed (false).
    bool WaitForIds(size_t count, std::chrono::seconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (ids.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{output, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            if (!ReadSome())
                return false;
        }
        return true;
    }

    void Kill()
    {
        testsupport::KillAndReap(pid);
        pid = -1;
    }

    // After the kill: the ids reported before it, complete lines only.
    const std::vector<int>& DrainIds()
    {
        while (ReadSome()) {
        }
        return ids;
    }

private:
    // One read from the pipe; false at its end.
    bool ReadSome()
    {
        char buffer[4096];
        const ssize_t got = read(output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            return true;
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            ids.push_back(std::stoi(pending.substr(0, end)));
            pending.erase(0, end + 1);
        }
        return true;
    }

    pid_t pid = -1;
    int output = -1;
    std::string pending; // a line not yet complete
    std::vector<int> ids;
};

TEST(ClipDatabaseCrashTest, EveryReportedClipSurvivesSigkill)
{
    wxInitializer wx;
    PrepareEngine();
    testsupport::Sandbox sandbox;
    Reports reports;
    std::random_device entropy;
    const unsigned seed = entropy();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> reportsBeforeKill(1, 60);

    const struct
    {
        const char* file;
        const char* key;
    } databases[] = {{"plain.db", ""}, {"encrypted.db", "crash-key"}};
    for (const auto& database : databases) {
        SCOPED_TRACE(database.file);
        const std::string file = sandbox.File(database.file);
        std::set<int> reported;
        int lastId = 0;
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const size_t wanted = reportsBeforeKill(random);
            {
                StoringChild child(file, database.key, random());
                ASSERT_TRUE(child.WaitForIds(wanted, std::chrono::seconds(60)));
                child.Kill();
                for (int id : child.DrainIds()) {
                    EXPECT_GT(id, lastId); // ids are never reused, even after a crash
                    lastId = id;
                    reported.insert(id);
                }
            }

            MyDataProvider provider;
            ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), database.key));
            SqlDatabase& db = *provider.GetDatabase();
            SqlResultSet check = db.ExecuteQuery("PRAGMA integrity_check;");
            ASSERT_TRUE(check.NextRow());
            EXPECT_EQ(check.GetAsString(0), "ok");
            std::set<int> stored;
            SqlResultSet rows = db.ExecuteQuery("SELECT id, datasize, length(data) FROM log;");
            while (rows.NextRow()) {
                stored.insert(rows.GetInt(0));
                EXPECT_EQ(rows.GetInt(1), rows.GetInt(2));
            }
            for (int id : reported)
                EXPECT_TRUE(stored.count(id)) << "clip " << id << " was lost";
            // Unreported can only be the clip of each round whose report the
            // kill cut off.
            EXPECT_LE(stored.size(), reported.size() + round + 1);
        }
    }
    EXPECT_TRUE(reports.Errors().empty());
}

} // namespace
