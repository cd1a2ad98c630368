#pragma once

// A temporary file created empty beside a target path, so that a new version
// of the target can be written completely before it replaces the old one.
// The new version is the user's alone (0600), whatever the old one was.
// ReplaceTarget() makes the file durable and renames it over the target;
// otherwise the destructor removes it, with any journal the engine left.
// A target that is a symbolic link is replaced where the link points, so
// the link stays. Failures throw SqlException, the error of the layer it was
// written for; copying a file elsewhere catches it too.

#include <string>

class SiblingTempFile
{
public:
    explicit SiblingTempFile(const std::string& target);
    ~SiblingTempFile();
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    const std::string& Path() const { return path; }

    // fsync, rename over the target, fsync the folder. Call only after every
    // handle writing the file is closed.
    void ReplaceTarget();

    // Removes the temporary files (and their journals) that a process left
    // beside `target` when it ended before it could replace the target or
    // clean up: a crash or a kill in the middle of a copy. A temporary file
    // that a living process still writes is left alone.
    static void RemoveLeftovers(const std::string& target);

private:
    // Closes the descriptor that marks the file as in use.
    void Release();

    std::string target;
    std::string path;
    int inUse = -1;
    bool replaced = false;
};
