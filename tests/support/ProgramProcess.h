#pragma once

// Starting the real program as a user would: with its own HOME (and the XDG
// folders under it), its output appended to a log file; and waiting for the
// end of a child process, or ending it, so that none outlives its test.

#include "TestSupport.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct ProgramLaunch
{
    std::filesystem::path exe;
    std::vector<std::string> args;
    std::filesystem::path home;
    std::filesystem::path log;
    // "NAME=value" entries added to the environment, in place of the test's
    // own of the same name and of those set here (HOME, the XDG folders).
    std::vector<std::string> extraEnv;
    // The working folder; the test's own when empty.
    std::filesystem::path workDir;
    // Whether the first start asks for the language when translations are
    // installed (the program's build folder has them): only the tests of that
    // question want it, the others would wait for an answer.
    bool askLanguage = false;
};

// Starts the program; returns its process id, or -1 when it could not start.
pid_t SpawnProgram(const ProgramLaunch& launch);

// Waits for the end of the child `pid` and reaps it; its wait status, or
// nothing when it still runs after `timeout`. The test's own events wait
// meanwhile: a child's end needs none of them, and the helpers that end a
// child from a destructor must not run the test's handlers.
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout = defaultWait);

// Kills the child `pid` at once (SIGKILL) and reaps it; nothing when `pid`
// is not a process id (not positive).
void KillAndReap(pid_t pid);

// Asks the child `pid` to end (SIGTERM), as a desktop ends a session, and
// waits for it; kills and reaps it when it still runs after `timeout`. Its
// wait status when it ended of itself, else nothing.
std::optional<int> EndAndReap(pid_t pid, std::chrono::milliseconds timeout = defaultWait);

} // namespace testsupport
