#include "Core/Sql/SiblingTempFile.h"

#include "Core/Sql/SqlEngine.h"
#include "Core/Sql/SqlException.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// "<target>.tmp-XXXXXX", the X's made unique by mkstemp.
const std::string tempInfix = ".tmp-";
constexpr size_t uniqueChars = 6;
// What the engine may leave beside a database file it wrote.
const char* const engineSuffixes[] = {"-journal", "-wal", "-shm"};

// A temporary file in use is marked by a write lock on this byte, held by a
// descriptor of its own for the file's life. It is an open-file-description
// lock, which no other descriptor's close drops, and it lies apart from the
// bytes the engine locks (512 of them from 1 GiB on).
constexpr off_t inUseByte = 0x40000000 + 4096;

struct flock InUseRange()
{
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = inUseByte;
    range.l_len = 1;
    return range;
}

// The temporary files this process is writing. Leftovers are never probed
// through a descriptor of this process while it writes them: closing that
// descriptor would drop the engine's locks on the file.
std::mutex liveMutex;
std::set<std::string> livePaths;

[[noreturn]] void ThrowFileError(int code, const std::string& what, const std::string& file,
                                 int error)
{
    throw SqlException(code, wxString::FromUTF8(what + " " + file + ": " + std::strerror(error)));
}

bool SyncPath(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The file a path names, through any symbolic links; the path itself when
// there is no such file yet.
std::string ResolvedTarget(const std::string& target)
{
    std::error_code error;
    const fs::path real = fs::canonical(target, error);
    return error ? target : real.string();
}

bool LiveHere(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(liveMutex);
    return livePaths.count(path) > 0;
}

// Whether a temporary file may still be written by some process: one of ours,
// one that another process marks, or one that cannot be probed.
bool InUse(const std::string& path)
{
    if (LiveHere(path))
        return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno != ENOENT;
    struct flock probe = InUseRange();
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// The temporary file that `name` (in the target's folder) belongs to, as its
// name: itself or the file of its journal; empty when it is no such file.
std::string TempFileOf(const std::string& name, const std::string& prefix)
{
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + uniqueChars)
        return {};
    const std::string unique = name.substr(prefix.size(), uniqueChars);
    if (!std::all_of(unique.begin(), unique.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; }))
        return {};
    const std::string suffix = name.substr(prefix.size() + uniqueChars);
    const bool known =
        suffix.empty() || std::any_of(std::begin(engineSuffixes), std::end(engineSuffixes),
                                      [&](const char* s) { return suffix == s; });
    return known ? prefix + unique : std::string();
}

} // namespace

SiblingTempFile::SiblingTempFile(const std::string& target) : target(ResolvedTarget(target))
{
    std::vector<char> name(this->target.begin(), this->target.end());
    const std::string suffix = tempInfix + std::string(uniqueChars, 'X');
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');

    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowFileError(SQLITE_CANTOPEN, "Can't create a temporary file beside", this->target,
                       errno);
    path = name.data();
    inUse = fd;
    struct flock mark = InUseRange();
    ::fcntl(inUse, F_OFD_SETLK, &mark);
    {
        const std::lock_guard<std::mutex> lock(liveMutex);
        livePaths.insert(path);
    }
}

SiblingTempFile::~SiblingTempFile()
{
    if (!replaced) {
        for (const char* extra : {"", "-journal", "-wal", "-shm"})
            ::unlink((path + extra).c_str());
    }
    Release();
}

void SiblingTempFile::Release()
{
    if (inUse < 0)
        return;
    {
        const std::lock_guard<std::mutex> lock(liveMutex);
        livePaths.erase(path);
    }
    ::close(inUse);
    inUse = -1;
}

void SiblingTempFile::ReplaceTarget()
{
    // By name: a writer may have put a new file in place of the one made here.
    if (!SyncPath(path, 0))
        ThrowFileError(SQLITE_IOERR, "Can't flush", path, errno);
    // Private to the user, whatever the file it replaces allowed: mkstemp
    // made it so, but a copy of another file may have taken that one's mode.
    ::chmod(path.c_str(), sqlengine::privateFileMode);
    // Closed before the rename: once the file is the target, closing a
    // descriptor of it would drop the locks of a connection opened on it.
    Release();
    if (std::rename(path.c_str(), target.c_str()) != 0)
        ThrowFileError(SQLITE_IOERR, "Can't replace", target, errno);
    replaced = true;

    // Makes the rename itself durable. Some file systems refuse to sync a
    // folder; the new file is in place either way, so that is not a failure.
    const fs::path folder = fs::path(target).parent_path();
    SyncPath(folder.empty() ? "." : folder.string(), O_DIRECTORY);
}

void SiblingTempFile::RemoveLeftovers(const std::string& target)
{
    const fs::path real = ResolvedTarget(target);
    const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
    const std::string prefix = real.filename().string() + tempInfix;

    std::map<std::string, std::vector<fs::path>> leftovers; // temporary file -> its files
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string temp = TempFileOf(it->path().filename().string(), prefix);
        if (!temp.empty())
            leftovers[(folder / temp).string()].push_back(it->path());
    }
    for (const auto& [temp, files] : leftovers) {
        if (InUse(temp))
            continue;
        for (const fs::path& file : files)
            ::unlink(file.c_str());
    }
}
