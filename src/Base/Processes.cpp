#include "Base/Processes.h"

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

struct DirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};

// The id of a /proc entry that names a process, or 0.
long ProcessId(const char* entry)
{
    if (*entry < '1' || *entry > '9')
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(entry, &end, 10);
    return *end == '\0' ? pid : 0;
}

} // namespace

std::string GetProcessExecutablePath(long pid)
{
    if (pid <= 0)
        return std::string();
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char target[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return std::string();
    std::string path(target, static_cast<size_t>(length));
    // An executable replaced on disk while it runs is reported with this
    // suffix; the path it had is what the user recognises.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.erase(path.size() - deleted.size());
    return path;
}

std::vector<RunningProcess> ListRunningProcesses(size_t limit)
{
    std::vector<RunningProcess> processes;
    const std::unique_ptr<DIR, DirCloser> proc(opendir("/proc"));
    if (!proc)
        return processes;
    while (const dirent* entry = readdir(proc.get())) {
        if (processes.size() >= limit)
            break;
        const long pid = ProcessId(entry->d_name);
        if (pid == 0)
            continue;
        RunningProcess process;
        process.pid = pid;
        process.path = GetProcessExecutablePath(pid);
        if (!process.path.empty()) {
            const size_t slash = process.path.rfind('/');
            process.name = process.path.substr(slash == std::string::npos ? 0 : slash + 1);
        }
        processes.push_back(std::move(process));
    }
    std::sort(processes.begin(), processes.end(),
              [](const RunningProcess& a, const RunningProcess& b) { return a.pid < b.pid; });
    return processes;
}

} // namespace platform
