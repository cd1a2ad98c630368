#pragma once

// A file or socket descriptor of ours, closed when its owner goes.

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Whether the name `path` (not followed when a link) still leads to the
// file open as `fd`: a lock file's holder that let go removed it, and
// another may have made a new one there since.
inline bool NameLeadsTo(const std::string& path, int fd)
{
    struct stat opened = {};
    struct stat named = {};
    return fd >= 0 && fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
           opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

class FileDescriptor
{
public:
    // Takes `fd` (below 0: none).
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    // Hands the descriptor over to the caller, who closes it.
    int Release()
    {
        const int released = fd;
        fd = -1;
        return released;
    }

private:
    int fd;
};

} // namespace platform
