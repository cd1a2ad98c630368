#pragma once

// A temporary file created empty beside a target path, so that a new version
// of the target can be written completely before it replaces the old one.
// ReplaceTarget() makes the file durable and renames it over the target;
// otherwise the destructor removes it, with any journal the engine left.
// Failures throw SqlException, the error of the layer it was written for;
// copying a file elsewhere catches it too.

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

private:
    std::string target;
    std::string path;
    bool replaced = false;
};
