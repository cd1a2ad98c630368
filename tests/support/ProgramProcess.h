#pragma once

// Starting the real program as a user would: with its own HOME (and the XDG
// folders under it), its output appended to a log file.

#include <filesystem>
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
    // own of the same name.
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

} // namespace testsupport
