#pragma once

// Shared helpers of the test programs: a temporary folder that removes itself
// and waiting for a condition with a deadline (never a fixed sleep).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class wxString;
class wxTreeCtrl;
class wxWindow;

namespace testsupport {

// A fresh temporary folder, removed with everything in it by the destructor.
class Sandbox
{
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

// How long a wait gives a condition by default: only a failing test waits
// that long, and a busy two-core machine may take seconds to start a program
// or draw a window.
constexpr std::chrono::seconds defaultWait(30);

// Processes pending wx events until `condition` holds or `timeout` passes.
// Returns whether the condition held. Usable only where a wx app exists.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = defaultWait);

// Runs the toolkit's event loop, as the program's own main loop runs, until
// `condition` holds or `timeout` passes; returns whether the condition held.
// `condition` is looked at from a timer, so also while the program runs a
// loop of its own (a message box, a paste that handles events while it
// waits), which WaitFor does not come back to before it ends. It runs inside
// the loop: it only looks, never runs a command or waits.
bool RunEventLoopUntil(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = defaultWait);

// Handles every event that the display sent before now. A key that has
// reached the display is then handled by the window it went to, and not by
// the next menu or dialog to grab the keyboard (the toolkit hands a key still
// queued to the grab's holder).
void HandleWhatTheDisplaySent();

// Runs a shell command and returns its exit status (or -1).
int RunCommand(const std::string& command);

// Runs a shell command and returns what it wrote to stdout; `status`, when
// given, receives its exit status (or -1).
std::string CommandOutput(const std::string& command, int* status = nullptr);
// The same without the newlines that end it.
std::string CommandOutputLine(const std::string& command);

// Code that runs inside the event loop of the program a test watches (a
// timer, a dialog's own loop, a menu's) never waits for a helper command:
// the loop would stand still meanwhile, nothing painted, and a periodic
// timer whose handler outlasts its period would be due again at once, for
// ever. It starts the command with one of these and goes on.

// A shell command run on a thread of its own from its construction on;
// whether it has ended is looked at without waiting. The destructor waits
// for it (commands end within the deadline of RunCommand).
class BackgroundCommand
{
public:
    explicit BackgroundCommand(const std::string& command);
    ~BackgroundCommand();
    BackgroundCommand(const BackgroundCommand&) = delete;
    BackgroundCommand& operator=(const BackgroundCommand&) = delete;

    bool Done() const { return done.load(); }
    // Once done: its exit status (or -1) and what it wrote to stdout.
    int Status() const { return Done() ? status : -1; }
    std::string Output() const { return Done() ? output : std::string(); }

private:
    std::atomic<bool> done{false};
    int status = -1;
    std::string output;
    std::thread thread;
};

// Starts a shell command and leaves it running on its own; nothing waits
// for it, nor for its end.
void StartDetached(const std::string& command);

// Answers message boxes as a user does, from outside the program: a thread
// of its own finds the visible windows of this process whose title is
// exactly one of `titles` and presses Return (its default button) in each
// once it has the keyboard, which the program gives its boxes itself. A box
// that never gets it is ended after the common bound all the same, and is
// not counted as answered.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(std::vector<std::string> titles);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // The titles of the boxes answered so far, in order.
    std::vector<std::string> Answered() const;

private:
    void Run();

    const std::vector<std::string> titles;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<std::string> answered;
    std::thread thread;
};
// The lines of a text, empty ones left out.
std::vector<std::string> NonEmptyLines(const std::string& text);

// The X window id of the window the window manager names active, or 0.
unsigned long ActiveWindow();
// Whether the window manager stacks the window `upper` above the window
// `lower` (both listed in _NET_CLIENT_LIST_STACKING).
bool StackedAbove(unsigned long upper, unsigned long lower);
// Visible windows whose title matches the regular expression, of one process
// or (pid 0) of any; popups (tooltips, menus), which the window manager
// leaves alone, are none of them.
std::vector<std::string> VisibleWindows(int pid, const std::string& title);

// A window as the X server has it now, seen from another client: its client
// area and its outer frame (the client area widened by the window manager's
// frame extents; the same as the client area while it has no frame).
struct ScreenWindow
{
    bool viewable = false;
    // Whether the window manager has said how large its frame is.
    bool framed = false;
    int clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
};
// The first window whose title matches the regular expression (xdotool's
// search), popups aside as in VisibleWindows; not viewable when there is
// none.
ScreenWindow FindScreenWindow(const std::string& titlePattern);

// A real click in the middle of a control, the pointer moved there through
// the X server; false when the control is not on screen by a deadline or
// xdotool failed.
bool ClickOn(wxWindow* control);
// Presses a window's button as a click on it does (the button's command
// event); false when it has no such button or the button is disabled.
bool PressButton(wxWindow* window, int id);
// The texts of the items right under a tree's root, top down.
std::vector<wxString> TreeTitles(const wxTreeCtrl& tree);

// A whole file's bytes ("" when it cannot be read), and writing them.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Damages a file as a failing disk or an interrupted copy does: `size`
// random bytes (from `seed`) written over its bytes from `offset` on, in
// place. Returns the file's bytes afterwards.
std::string DamageFile(const std::filesystem::path& path, size_t offset, size_t size,
                       unsigned seed = 1);
// The page of an SQLite database file where a table's newest row lies: the
// last leaf of the table's tree, from its root page (sqlite_schema's
// `rootpage`). 0 when the file's pages cannot be followed so.
unsigned LastLeafPage(const std::string& fileBytes, unsigned rootPage);
// The page size stated in an SQLite database file's header.
size_t DatabasePageSize(const std::string& fileBytes);

// While it lives, no file of the process grows beyond `bytes`: a write past
// that fails (EFBIG, with SIGXFSZ ignored) as a write to a full disk does.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long previousLimit = 0;
    void (*previousHandler)(int) = nullptr;
};

// The lines of `log` that are warnings or criticals of the toolkit or its
// libraries, as tests/run-on-xvfb finds them in a test's own stderr; "" when
// there are none.
std::string ToolkitWarnings(const std::string& log);

// While it lives, nothing can be made in `folder`, also when the test runs
// as root, who may write anywhere: then the calling thread alone gives up
// that power and is held to the folder's permissions as its owner, while it
// keeps its own identity (the toolkit still reads and writes the user's files
// from this thread).
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const std::filesystem::path& folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path folder;
    bool overrideDropped = false;
};

// The two ways a user meets a write that is refused, each with the reason
// the system gives for it.
struct WriteTrouble
{
    enum class Kind
    {
        UnwritableFolder, // nothing can be made in the folder (EACCES)
        FullDisk          // no file grows past a size (EFBIG)
    };
    const char* what;
    Kind kind;
    int reason;

    // Runs `run` while the trouble holds: an UnwritableFolder on `folder`,
    // or a FileSizeLimit of `room` bytes.
    void During(const std::filesystem::path& folder, unsigned long long room,
                const std::function<void()>& run) const;
};

// Both of them, to run a case each.
extern const WriteTrouble kWriteTroubles[2];

} // namespace testsupport
