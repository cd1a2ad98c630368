#include "Core/Sql/SiblingTempFile.h"

#include "Core/Sql/SqlException.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

SiblingTempFile::SiblingTempFile(const std::string& target) : target(target)
{
    std::vector<char> name(target.begin(), target.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');

    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        ThrowFileError(SQLITE_CANTOPEN, "Can't create a temporary file beside", target, errno);
    path = name.data();

    // A replacement keeps the permissions of the file it replaces; a new file
    // stays private to the user (mkstemp's 0600).
    struct stat old;
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    // Closed at once: closing a descriptor later would drop the engine's locks on the file.
    ::close(fd);
}

SiblingTempFile::~SiblingTempFile()
{
    if (replaced)
        return;
    for (const char* extra : {"", "-journal", "-wal", "-shm"})
        ::unlink((path + extra).c_str());
}

void SiblingTempFile::ReplaceTarget()
{
    if (!SyncPath(path, 0))
        ThrowFileError(SQLITE_IOERR, "Can't flush", path, errno);
    if (std::rename(path.c_str(), target.c_str()) != 0)
        ThrowFileError(SQLITE_IOERR, "Can't replace", target, errno);
    replaced = true;

    // Makes the rename itself durable. Some file systems refuse to sync a
    // folder; the new file is in place either way, so that is not a failure.
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    SyncPath(folder.empty() ? "." : folder.string(), O_DIRECTORY);
}
