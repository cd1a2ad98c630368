#include "Utility/DatabaseFileLock.h"

#include "Base/FileDescriptor.h"

#include <wx/intl.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A holder's data folder is a path: anything longer is no text of ours.
constexpr size_t maxHolderBytes = 4096;
// How often the name of the lock may turn out to lead to another file (a
// holder that let go of it removed it) before the lock counts as unavailable.
constexpr int lockAttempts = 8;

// The lock file of `database`: hidden beside the file the path leads to, so
// that every path of one file, links and relative paths included, finds one
// lock.
std::string LockPathOf(const wxString& database)
{
    const fs::path path(database.utf8_string());
    std::error_code error;
    fs::path real = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error)
        real = path;
    return (real.parent_path() / ("." + real.filename().string() + ".lock")).string();
}

wxString ReadHolder(int fd)
{
    char text[maxHolderBytes];
    const ssize_t got = pread(fd, text, sizeof text, 0);
    return got > 0 ? wxString::FromUTF8(text, static_cast<size_t>(got)) : wxString();
}

} // namespace

DatabaseFileLock::State DatabaseFileLock::Acquire(const wxString& database, const wxString& us)
{
    Release();
    holder.clear();
    const std::string lockPath = LockPathOf(database);
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        // Never through a link, and never held by a program this one starts.
        platform::FileDescriptor lock(open(lockPath.c_str(),
                                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                           S_IRUSR | S_IWUSR));
        struct stat info = {};
        if (lock.Get() < 0 || fstat(lock.Get(), &info) != 0 || !S_ISREG(info.st_mode))
            return State::Unavailable;
        if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                return State::Unavailable;
            holder = ReadHolder(lock.Get());
            return State::HeldByAnother;
        }
        // A holder that let go of it removed the file, and another instance
        // may have made a new one since, which is the lock now.
        if (!platform::NameLeadsTo(lockPath, lock.Get()))
            continue;
        // Who holds it is a help for the message of another instance, not
        // part of the lock: a full disk leaves it unsaid.
        const std::string text = us.utf8_string();
        if (ftruncate(lock.Get(), 0) == 0 && !text.empty()) {
            const ssize_t written = pwrite(lock.Get(), text.data(), text.size(), 0);
            static_cast<void>(written);
        }
        path = lockPath;
        fd = lock.Release();
        return State::Held;
    }
    return State::Unavailable;
}

void DatabaseFileLock::Release()
{
    if (fd < 0)
        return;
    // Removed while still held, and only when it is still our file.
    if (platform::NameLeadsTo(path, fd))
        unlink(path.c_str());
    close(fd);
    fd = -1;
    path.clear();
}

bool DatabaseFileLock::IsHeldFor(const wxString& database) const
{
    return fd >= 0 && path == LockPathOf(database);
}

bool DatabaseFileLock::HeldElsewhere(const wxString& database, wxString* holder)
{
    DatabaseFileLock probe;
    if (probe.Acquire(database, wxString()) != State::HeldByAnother)
        return false;
    if (holder)
        *holder = probe.Holder();
    return true;
}

wxString DatabaseInUseText(const wxString& database, const wxString& holder)
{
    if (holder.empty())
        return wxString::Format(_("The file %s is open in another running Kestrilog: a clip "
                                  "history or snippets file is never open in two at once."),
                                database);
    return wxString::Format(_("The file %s is open in the Kestrilog that runs with the data in %s: "
                              "a clip history or snippets file is never open in two at once."),
                            database, holder);
}
