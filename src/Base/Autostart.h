#pragma once

// Starting a program when the user logs on: an XDG autostart desktop entry
// ("<name>.desktop" in $XDG_CONFIG_HOME/autostart/) whose Exec line runs an
// exact argument list.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when the variable is
// unset, empty or not absolute.
std::filesystem::path AutostartFolder();

// The Exec value that runs `argv` as it stands: arguments quoted where the
// Desktop Entry rules reserve a character, "%" doubled, and the value escaped
// as a desktop-entry string.
std::string DesktopExecValue(const std::vector<std::string>& argv);

// Writes the entry (creating the folder); replaces an existing one whole.
// On failure returns false and says why in `error`.
bool WriteAutostartEntry(const std::string& name, const std::vector<std::string>& argv,
                         std::string& error);

// Removes the entry; an entry that does not exist is not an error.
bool RemoveAutostartEntry(const std::string& name, std::string& error);

// Whether an enabled entry of this name runs exactly `argv`.
bool AutostartEntryRuns(const std::string& name, const std::vector<std::string>& argv);

} // namespace platform
