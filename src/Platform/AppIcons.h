#pragma once

// The icon of a program, as the desktop shows it: from the desktop entry that
// runs the program's executable (the icon theme's icon of that name, or the
// picture file it names), else the icon theme's icon named like the
// executable. UI thread only (the icon theme is the toolkit's).

#include <wx/image.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {

class AppIconFinder
{
public:
    // Reads the desktop entries of the user's and the system's application
    // folders once ($XDG_DATA_HOME and $XDG_DATA_DIRS), at most a few
    // thousand, so that the icons of a whole list cost one reading.
    AppIconFinder();
    ~AppIconFinder();
    AppIconFinder(const AppIconFinder&) = delete;
    AppIconFinder& operator=(const AppIconFinder&) = delete;

    // The icon of the program at `executablePath`, `size` pixels square; the
    // null image when the desktop has none for it.
    wxImage Find(const std::string& executablePath, int size) const;

    // The icon name (or picture path) of the desktop entry that runs
    // `executablePath`; empty when no entry does.
    std::string FindIconName(const std::string& executablePath) const;

private:
    struct Entry
    {
        // The program the entry runs, as the entry names it and with its
        // symbolic links resolved.
        std::string command;
        std::string resolved;
        std::string icon;
    };
    std::vector<Entry> entries;
};

} // namespace platform
