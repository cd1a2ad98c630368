#pragma once

// A file or socket descriptor of ours, closed when its owner goes.

#include <unistd.h>

namespace platform {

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
