#include "Base/Autostart.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;

namespace {

fs::path EntryPath(const std::string& name)
{
    return AutostartFolder() / (name + ".desktop");
}

std::string QuoteExecArgument(const std::string& arg)
{
    static const char reserved[] = " \t\n\"'\\><~|&;$*?#()`";
    std::string out;
    const bool quote = arg.empty() || arg.find_first_of(reserved) != std::string::npos;
    if (quote)
        out += '"';
    for (char c : arg) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        out += c;
        // "%" starts a field code wherever it stands.
        if (c == '%')
            out += '%';
    }
    if (quote)
        out += '"';
    return out;
}

// The string escapes of desktop-entry values, applied after the quoting.
std::string EscapeStringValue(const std::string& value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string SystemError(const std::string& action, const fs::path& path, int error)
{
    return action + " \"" + path.string() + "\": " + std::strerror(error);
}

} // namespace

fs::path AutostartFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && *configHome && fs::path(configHome).is_absolute())
        return fs::path(configHome) / "autostart";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "") / ".config" / "autostart";
}

std::string DesktopExecValue(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& arg : argv) {
        if (!line.empty())
            line += ' ';
        line += QuoteExecArgument(arg);
    }
    return EscapeStringValue(line);
}

bool WriteAutostartEntry(const std::string& name, const std::vector<std::string>& argv,
                         std::string& error)
{
    const fs::path path = EntryPath(name);
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    if (code) {
        error = SystemError("Can't create the folder", path.parent_path(), code.value());
        return false;
    }

    // Written beside the entry and renamed over it: a session that starts
    // meanwhile never reads half an entry.
    const fs::path temp = path.string() + ".tmp" + std::to_string(getpid());
    errno = 0;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Name=" << EscapeStringValue(name) << "\n"
            << "Exec=" << DesktopExecValue(argv) << "\n"
            << "Terminal=false\n"
            << "X-GNOME-Autostart-enabled=true\n";
        out.flush();
        if (!out) {
            const int saved = errno;
            fs::remove(temp, code);
            error = SystemError("Can't write", temp, saved ? saved : EIO);
            return false;
        }
    }
    fs::rename(temp, path, code);
    if (code) {
        error = SystemError("Can't write", path, code.value());
        fs::remove(temp, code);
        return false;
    }
    return true;
}

bool RemoveAutostartEntry(const std::string& name, std::string& error)
{
    const fs::path path = EntryPath(name);
    std::error_code code;
    fs::remove(path, code);
    if (code) {
        error = SystemError("Can't remove", path, code.value());
        return false;
    }
    return true;
}

bool AutostartEntryRuns(const std::string& name, const std::vector<std::string>& argv)
{
    std::ifstream in(EntryPath(name), std::ios::binary);
    if (!in)
        return false;
    bool inMainGroup = false;
    bool enabled = true;
    std::string exec;
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (key == "Exec")
            exec = value;
        else if ((key == "Hidden" && value == "true") ||
                 (key == "X-GNOME-Autostart-enabled" && value == "false"))
            enabled = false;
    }
    return enabled && !exec.empty() && exec == DesktopExecValue(argv);
}

} // namespace platform
