#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if __has_include(<wx/app.h>)
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/window.h>
#endif

namespace testsupport {

Sandbox::Sandbox()
{
    std::string templ = (std::filesystem::temp_directory_path() / "kestrilog-test.XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    path = templ;
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
#if __has_include(<wx/app.h>)
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            // Idle processing runs deferred deletions of closed windows.
            wxTheApp->ProcessIdle();
            if (auto* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(wxEVT_CATEGORY_ALL);
            else
                wxTheApp->Yield(true);
        }
#endif
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string CommandOutput(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int rc = pclose(pipe);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return output;
}

std::string CommandOutputLine(const std::string& command)
{
    std::string out = CommandOutput(command);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::vector<std::string> NonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

unsigned long ActiveWindow()
{
    const std::string id = CommandOutputLine("xdotool getactivewindow 2>/dev/null");
    return id.empty() ? 0 : std::stoul(id);
}

// (Without --all, xdotool lists the windows that match either condition.)
std::vector<std::string> VisibleWindows(int pid, const std::string& title)
{
    const std::string process = pid > 0 ? " --pid " + std::to_string(pid) : "";
    return NonEmptyLines(CommandOutput("xdotool search --all --onlyvisible" + process +
                                       " --name '" + title + "' 2>/dev/null"));
}

#if __has_include(<wx/app.h>)
bool ClickOn(wxWindow* control)
{
    if (!control || !WaitFor([&] { return control->IsShownOnScreen(); }))
        return false;
    const wxRect rect = control->GetScreenRect();
    return RunCommand("xdotool mousemove " + std::to_string(rect.x + rect.width / 2) + " " +
                      std::to_string(rect.y + rect.height / 2) + " click 1") == 0;
}

bool PressButton(wxWindow* window, int id)
{
    wxWindow* button = window ? window->FindWindow(id) : nullptr;
    if (!button || !button->IsEnabled())
        return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}
#endif

ScreenWindow FindScreenWindow(const std::string& titlePattern)
{
    ScreenWindow window;
    std::string id =
        CommandOutput("xdotool search --onlyvisible --name '" + titlePattern + "' 2>/dev/null");
    id = id.substr(0, id.find('\n'));
    if (id.empty())
        return window;
    const std::string info = CommandOutput("xwininfo -id " + id + " 2>/dev/null");
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        std::sscanf(line.c_str(), " Absolute upper-left X: %d", &window.clientX);
        std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &window.clientY);
        std::sscanf(line.c_str(), " Width: %d", &window.clientWidth);
        std::sscanf(line.c_str(), " Height: %d", &window.clientHeight);
        if (line.find("Map State: IsViewable") != std::string::npos)
            window.viewable = true;
    }
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string extents =
        CommandOutput("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
    window.framed = std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d",
                                &left, &right, &top, &bottom) == 4;
    if (!window.framed)
        left = right = top = bottom = 0;
    window.frameX = window.clientX - left;
    window.frameY = window.clientY - top;
    window.frameWidth = window.clientWidth + left + right;
    window.frameHeight = window.clientHeight + top + bottom;
    return window;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace testsupport
