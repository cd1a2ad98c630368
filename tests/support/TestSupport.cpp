#include "TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <map>
#include <poll.h>
#include <random>
#include <regex>
#include <set>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if __has_include(<wx/app.h>)
#include <gdk/gdk.h>
#include <glib.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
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
        // A console test's application is no wxApp: only what both have.
        if (wxAppConsole* app = wxAppConsole::GetInstance()) {
            app->ProcessPendingEvents();
            // Idle processing runs deferred deletions of closed windows.
            app->ProcessIdle();
            // What is pending, one source at a time, the deadline looked at
            // between them. The toolkit's yield runs until nothing is
            // pending, and never comes back while a timer whose handler
            // outlasts its period is always due again.
            while (g_main_context_pending(nullptr) && std::chrono::steady_clock::now() < deadline)
                g_main_context_iteration(nullptr, FALSE);
        }
#endif
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

#if __has_include(<wx/app.h>)
void HandleWhatTheDisplaySent()
{
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_sync(display);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

bool RunEventLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    if (condition())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    wxGUIEventLoop loop;
    bool held = false;
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!loop.IsRunning())
            return;
        held = condition();
        if (held || std::chrono::steady_clock::now() >= deadline) {
            check.Stop();
            loop.Exit();
        }
    });
    check.Start(10);
    loop.Run();
    return held;
}
#endif

namespace {

// A helper command that never ends (xdotool's --sync waits for ever for a
// window that does not come) would hold the test until ctest kills it with
// nothing said; it is stopped at this deadline and named instead.
constexpr auto commandDeadline = std::chrono::seconds(60);

// Runs `command` through the shell in a process group of its own, with its
// stdout into `output` when given. Returns its exit status, or -1 when it
// could not run, ended by a signal or was stopped at the deadline.
int RunBounded(const std::string& command, std::string* output)
{
    int out[2] = {-1, -1};
    if (output && pipe2(out, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (output)
            dup2(out[1], STDOUT_FILENO);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (output)
        close(out[1]);
    if (pid < 0) {
        if (output)
            close(out[0]);
        return -1;
    }
    // Set on both sides, so that a kill at the deadline never misses it.
    setpgid(pid, pid);

    const auto deadline = std::chrono::steady_clock::now() + commandDeadline;
    bool reading = output != nullptr;
    bool ended = false;
    int status = 0;
    while (reading || !ended) {
        if (!ended && waitpid(pid, &status, WNOHANG) == pid)
            ended = true;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            if (!ended)
                waitpid(pid, &status, 0);
            if (output)
                close(out[0]);
            std::fprintf(stderr, "stopped after %lld s: %s\n",
                         static_cast<long long>(commandDeadline.count()), command.c_str());
            return -1;
        }
        if (!reading) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        pollfd ready = {out[0], POLLIN, 0};
        if (poll(&ready, 1, 5) <= 0)
            continue;
        char buffer[65536];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0)
            output->append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            reading = false;
    }
    if (output)
        close(out[0]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `text` as a regular expression that matches it alone, safe inside the
// single quotes of a shell command.
std::string RegexQuoted(const std::string& text)
{
    std::string quoted;
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else if (std::string_view(".[]{}()\\*+?|^$").find(c) != std::string_view::npos)
            quoted += std::string("\\") + c;
        else
            quoted += c;
    }
    return quoted;
}

} // namespace

int RunCommand(const std::string& command)
{
    return RunBounded(command, nullptr);
}

std::string CommandOutput(const std::string& command, int* status)
{
    std::string output;
    const int rc = RunBounded(command, &output);
    if (status)
        *status = rc;
    return output;
}

BackgroundCommand::BackgroundCommand(const std::string& command)
    : thread([this, command] {
          status = RunBounded(command, &output);
          done = true;
      })
{}

BackgroundCommand::~BackgroundCommand()
{
    thread.join();
}

void StartDetached(const std::string& command)
{
    // The shell's child runs the command; the shell itself ends at once,
    // having only forked, and is the one waited for.
    const pid_t pid = fork();
    if (pid == 0) {
        if (fork() == 0) {
            setsid();
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    if (pid > 0)
        waitpid(pid, nullptr, 0);
}

BoxAnswerer::BoxAnswerer(std::vector<std::string> titles)
    : titles(std::move(titles)), thread([this] { Run(); })
{}

BoxAnswerer::~BoxAnswerer()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

std::vector<std::string> BoxAnswerer::Answered() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return answered;
}

void BoxAnswerer::Run()
{
    // A box answered goes a moment later: each window is answered once.
    std::set<std::string> seen;
    // When each box not answered yet was first seen.
    std::map<std::string, std::chrono::steady_clock::time_point> shownSince;
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping; })) {
        lock.unlock();
        for (const std::string& title : titles) {
            for (const std::string& id : VisibleWindows(getpid(), "^" + RegexQuoted(title) + "$")) {
                if (seen.count(id) != 0)
                    continue;
                const auto since =
                    shownSince.emplace(id, std::chrono::steady_clock::now()).first->second;
                // The program brings its boxes to the front itself: the key
                // goes once the box has the keyboard, as a user types into
                // what is in front.
                const bool inFront = std::to_string(ActiveWindow()) == id;
                if (!inFront && std::chrono::steady_clock::now() - since < defaultWait)
                    continue;
                seen.insert(id);
                if (inFront) {
                    {
                        // Told before the key goes: the box may end at once.
                        std::lock_guard<std::mutex> answeredLock(mutex);
                        answered.push_back(title);
                    }
                    RunCommand("xdotool key Return");
                } else {
                    // It never had the keyboard: brought to the front and
                    // ended all the same, so that the test goes on to fail
                    // on its answers instead of waiting for ever.
                    RunCommand("xdotool windowactivate --sync " + id +
                               " >/dev/null 2>&1 && xdotool key Return");
                }
            }
        }
        lock.lock();
    }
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

bool StackedAbove(unsigned long upper, unsigned long lower)
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x..., 0x...", bottom
    // to top.
    const std::string line = CommandOutput("xprop -root _NET_CLIENT_LIST_STACKING");
    const size_t list = line.find('#');
    if (list == std::string::npos)
        return false;
    std::vector<unsigned long> windows;
    std::istringstream ids(line.substr(list + 1));
    for (std::string id; std::getline(ids, id, ',');)
        windows.push_back(std::stoul(id, nullptr, 16));
    const auto top = std::find(windows.begin(), windows.end(), upper);
    const auto bottom = std::find(windows.begin(), windows.end(), lower);
    return top != windows.end() && bottom != windows.end() && top > bottom;
}

// (Without --all, xdotool lists the windows that match either condition.)
std::vector<std::string> VisibleWindows(int pid, const std::string& title)
{
    const std::string process = pid > 0 ? " --pid " + std::to_string(pid) : "";
    // The toolkit gives its popups (tooltips, menus) the program's name as
    // their title too.
    return NonEmptyLines(CommandOutput(
        "for w in $(xdotool search --all --onlyvisible" + process + " --name '" + title +
        "' 2>/dev/null); do xwininfo -id $w 2>/dev/null | grep -q 'Override Redirect State: "
        "yes' || echo $w; done"));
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

std::vector<wxString> TreeTitles(const wxTreeCtrl& tree)
{
    std::vector<wxString> titles;
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk())
        return titles;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(root, cookie); item.IsOk();
         item = tree.GetNextChild(root, cookie))
        titles.push_back(tree.GetItemText(item));
    return titles;
}
#endif

ScreenWindow FindScreenWindow(const std::string& titlePattern)
{
    ScreenWindow window;
    const std::vector<std::string> ids = VisibleWindows(0, titlePattern);
    if (ids.empty())
        return window;
    const std::string& id = ids.front();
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

std::string DamageFile(const std::filesystem::path& path, size_t offset, size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string noise(size, '\0');
    for (char& c : noise)
        c = static_cast<char>(byte(random));
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    return ReadFile(path);
}

namespace {

unsigned BigEndian(const std::string& bytes, size_t at, size_t count)
{
    unsigned value = 0;
    for (size_t i = 0; i < count && at + i < bytes.size(); ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

size_t DatabasePageSize(const std::string& fileBytes)
{
    // Bytes 16 and 17 of the header; 1 stands for 65536.
    const unsigned size = BigEndian(fileBytes, 16, 2);
    return size == 1 ? 65536 : size;
}

unsigned LastLeafPage(const std::string& fileBytes, unsigned rootPage)
{
    const size_t pageSize = DatabasePageSize(fileBytes);
    constexpr unsigned char interiorTable = 0x05;
    constexpr unsigned char leafTable = 0x0D;
    unsigned page = rootPage;
    // A tree deeper than this has no file of a test's size.
    for (int depth = 0; depth < 16 && page > 0; ++depth) {
        // The first page has the file's header of 100 bytes before its own.
        const size_t header = (page - 1) * pageSize + (page == 1 ? 100 : 0);
        if (header >= fileBytes.size())
            return 0;
        const auto type = static_cast<unsigned char>(fileBytes[header]);
        if (type == leafTable)
            return page;
        if (type != interiorTable)
            return 0;
        // The right-most child of an interior page: bytes 8 to 11 of its header.
        page = BigEndian(fileBytes, header + 8, 4);
    }
    return 0;
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previousLimit = limit.rlim_cur;
    previousHandler = signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previousHandler);
}

std::string ToolkitWarnings(const std::string& log)
{
    // "(prog:123): Gtk-WARNING **: ..." or, without a domain,
    // "** (prog:123): WARNING **: ...".
    static const std::regex warning(R"(^(\*\* )?\([^)]*\): ([A-Za-z-]+-)?(CRITICAL|WARNING) \*\*)");
    std::string found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, warning))
            found += line + "\n";
    return found;
}

namespace {

// Turns root's power to write whatever the permissions say on or off for the
// calling thread only; false when the system refuses.
bool SetOverridePermissions(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1u << CAP_DAC_OVERRIDE;
    if (on)
        data[0].effective |= bit;
    else
        data[0].effective &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

UnwritableFolder::UnwritableFolder(const std::filesystem::path& folder) : folder(folder)
{
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    if (geteuid() != 0)
        return;
    overrideDropped = SetOverridePermissions(false);
    if (!overrideDropped)
        throw std::runtime_error("capset failed");
}

UnwritableFolder::~UnwritableFolder()
{
    if (overrideDropped)
        SetOverridePermissions(true);
    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
}

const WriteTrouble kWriteTroubles[2] = {
    {"a folder that cannot be written", WriteTrouble::Kind::UnwritableFolder, EACCES},
    {"a disk that is full", WriteTrouble::Kind::FullDisk, EFBIG},
};

void WriteTrouble::During(const std::filesystem::path& folder, unsigned long long room,
                          const std::function<void()>& run) const
{
    if (kind == Kind::FullDisk) {
        FileSizeLimit fullDisk(room);
        run();
    } else {
        UnwritableFolder readOnly(folder);
        run();
    }
}

} // namespace testsupport
