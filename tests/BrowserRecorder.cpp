#include "BrowserRecorder.h"

#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

BrowserRecorder::BrowserRecorder(const std::filesystem::path& folder) : log(folder / "browser.log")
{
    for (const std::string& entry : Environment()) {
        const auto equals = entry.find('=');
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    // Outside a known desktop the opener takes $BROWSER.
    for (const char* variable :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        unsetenv(variable);
}

std::vector<std::string> BrowserRecorder::Environment() const
{
    return {std::string("BROWSER=") + RECORD_BROWSER_PATH, "KESTRILOG_BROWSER_LOG=" + log.string()};
}

std::vector<std::string> BrowserRecorder::Pages() const
{
    std::vector<std::string> pages;
    std::istringstream in(testsupport::ReadFile(log));
    for (std::string line; std::getline(in, line);)
        pages.push_back(line);
    return pages;
}

bool BrowserRecorder::Opened(const std::string& address) const
{
    const auto pages = Pages();
    return std::find(pages.begin(), pages.end(), address) != pages.end();
}

bool BrowserRecorder::WaitForPage(const std::string& address) const
{
    // The desktop's opener is a shell script that starts a dozen programs
    // before it gives up on file handlers and takes $BROWSER: on a loaded
    // machine that alone can take half a minute.
    return testsupport::WaitFor([&] { return Opened(address); }, std::chrono::seconds(90));
}
