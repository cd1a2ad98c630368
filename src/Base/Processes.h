#pragma once

// The programs running now, read from /proc: each process of the user that
// we may look into, with the full path of its executable.

#include <string>
#include <vector>

namespace platform {

struct RunningProcess
{
    long pid = 0;
    // The executable's file name, without its folder.
    std::string name;
    // The executable's full path; empty when it cannot be read (a process of
    // another user, a kernel thread, a process that has just ended).
    std::string path;
};

// Every process of /proc, in the order of their ids, at most `limit` of them,
// so that a machine with a runaway number of processes costs bounded time.
std::vector<RunningProcess> ListRunningProcesses(size_t limit = 100000);

// The full path of the executable of process `pid`; empty when it cannot be
// read. A replaced executable is given by the path it had.
std::string GetProcessExecutablePath(long pid);

} // namespace platform
