#include "Base/FatalSignals.h"

#include <wx/sstream.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int maxFrames = 128;
// What a reporter reads at most: the signal line and maxFrames addresses
// need far less.
constexpr size_t maxDescriptionBytes = 64 * 1024;
constexpr size_t maxMapLines = 100000;

// Made once at installation: the handler allocates nothing.
std::vector<std::string> reporterArgs;
std::vector<char*> reporterArgv;
std::atomic<bool> reportRunning{false};

// Everything below until the handler is async-signal-safe.

void WriteAll(int fd, const char* text, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<size_t>(written);
    }
}

// `value` in hexadecimal with "0x" in front and a line end after it.
void WriteHexLine(int fd, std::uintptr_t value)
{
    char digits[2 + 2 * sizeof value + 1];
    char* end = digits + sizeof digits;
    char* at = end;
    *--at = '\n';
    do {
        *--at = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value != 0);
    *--at = 'x';
    *--at = '0';
    WriteAll(fd, at, static_cast<size_t>(end - at));
}

void WriteSignalLine(int fd, int signal)
{
    char text[] = "signal 000\n";
    char* at = text + 10;
    do {
        *--at = static_cast<char>('0' + signal % 10);
        signal /= 10;
    } while (signal > 0 && at > text + 7);
    WriteAll(fd, "signal ", 7);
    WriteAll(fd, at, static_cast<size_t>(text + sizeof text - 1 - at));
}

void CloseInheritedFiles()
{
    if (close_range(3, ~0U, 0) == 0)
        return;
    for (int fd = 3; fd < 4096; ++fd)
        close(fd);
}

void RunReporter(int signal)
{
    void* frames[maxFrames];
    const int count = backtrace(frames, maxFrames);

    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return;
    // Unlike fork(), _Fork() runs no fork handlers, which take locks.
    const pid_t child = _Fork();
    if (child == 0) {
        // The copy on standard input has no close-on-exec flag; every other
        // file goes, above all the display connection, which would keep the
        // dead process's windows on screen.
        if (dup2(channel[0], STDIN_FILENO) < 0)
            _exit(127);
        CloseInheritedFiles();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(reporterArgv[0], reporterArgv.data(), environ);
        _exit(127);
    }
    close(channel[0]);
    if (child < 0) {
        close(channel[1]);
        return;
    }
    // A reporter that ends without reading makes the writes fail instead of
    // raising SIGPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    WriteSignalLine(channel[1], signal);
    for (int i = 0; i < count; ++i)
        WriteHexLine(channel[1], reinterpret_cast<std::uintptr_t>(frames[i]));
    close(channel[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

extern "C" void HandleFatalSignal(int signal)
{
    // Only the first fault gets a report: a fault inside the handler (or on
    // another thread meanwhile) must not start a second one.
    if (!reportRunning.exchange(true) && !reporterArgv.empty())
        RunReporter(signal);
    // The handler was reset to the default action on entry (SA_RESETHAND) and
    // the signal is not blocked (SA_NODEFER): this ends the process.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The reporter's side, free to allocate and to start programs.

struct Mapping
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t fileOffset = 0;
    bool executable = false;
    std::string path;
};

std::vector<Mapping> ReadMappings(pid_t pid)
{
    std::vector<Mapping> mappings;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    for (size_t lines = 0; lines < maxMapLines && std::getline(maps, line); ++lines) {
        Mapping mapping;
        unsigned long start = 0;
        unsigned long end = 0;
        unsigned long offset = 0;
        char perms[5] = {};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %lx %*s %*s %n", &start, &end, perms, &offset,
                        &pathAt) < 4 ||
            pathAt <= 0)
            continue;
        mapping.path = line.substr(static_cast<size_t>(pathAt));
        if (mapping.path.empty() || mapping.path[0] != '/')
            continue;
        mapping.start = start;
        mapping.end = end;
        mapping.fileOffset = offset;
        mapping.executable = perms[2] == 'x';
        mappings.push_back(std::move(mapping));
    }
    return mappings;
}

// Whether the file is a position-dependent executable, whose addresses are
// absolute (shared objects and position-independent programs count from
// where they were loaded).
bool IsFixedAddressImage(const std::string& path)
{
    unsigned char header[18] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(header), sizeof header);
    const bool elf = file && std::memcmp(header, "\177ELF", 4) == 0;
    // e_type, little-endian on the machines we build for: 2 is ET_EXEC.
    return elf && header[16] == 2 && header[17] == 0;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Names the functions and source lines of `frames` (all in one module) with
// the system's addr2line; leaves them unnamed where it cannot tell.
void NameFrames(const std::string& module, const std::vector<FaultFrame*>& frames,
                bool fixedAddress)
{
    std::string command = "addr2line -C -f -e " + ShellQuote(module);
    char address[32];
    for (const FaultFrame* frame : frames) {
        // A return address points after its call: ask for the call itself.
        const std::uintptr_t at = (fixedAddress ? frame->address : frame->offset) - 1;
        std::snprintf(address, sizeof address, " 0x%lx", static_cast<unsigned long>(at));
        command += address;
    }
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return;
    char line[4096];
    for (FaultFrame* frame : frames) {
        if (!std::fgets(line, sizeof line, pipe))
            break;
        std::string function(line, std::strcspn(line, "\n"));
        if (!std::fgets(line, sizeof line, pipe))
            break;
        std::string location(line, std::strcspn(line, "\n"));
        if (function != "??")
            frame->function = function;
        location = location.substr(0, location.find(" (discriminator"));
        const auto colon = location.rfind(':');
        if (colon != std::string::npos && location.compare(0, colon, "??") != 0) {
            frame->file = location.substr(0, colon);
            frame->line = std::atoi(location.c_str() + colon + 1);
        }
    }
    pclose(pipe);
}

} // namespace

bool InstallFatalSignalHandlers(const std::vector<std::string>& reporter)
{
    reporterArgs = reporter;
    reporterArgv.clear();
    for (std::string& arg : reporterArgs)
        reporterArgv.push_back(arg.data());
    if (!reporterArgv.empty())
        reporterArgv.push_back(nullptr);
    // The first stack walk loads the unwinder, which allocates: do it now.
    void* frame = nullptr;
    backtrace(&frame, 1);

    struct sigaction action = {};
    action.sa_handler = HandleFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    bool ok = true;
    for (int signal : fatalSignals)
        ok = sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

FaultDescription ReadFaultDescription(int fd, pid_t pid)
{
    FaultDescription fault;
    // Only a pipe from the handler: a terminal would wait for a user.
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return fault;
    std::string input;
    char buffer[4096];
    while (input.size() < maxDescriptionBytes) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        input.append(buffer, static_cast<size_t>(got));
    }

    size_t at = 0;
    while (at < input.size()) {
        const size_t end = std::min(input.find('\n', at), input.size());
        const std::string line = input.substr(at, end - at);
        at = end + 1;
        if (line.rfind("signal ", 0) == 0) {
            fault.signal = std::atoi(line.c_str() + 7);
        } else if (line.rfind("0x", 0) == 0 && fault.frames.size() < maxFrames) {
            FaultFrame frame;
            frame.address = std::strtoull(line.c_str(), nullptr, 16);
            fault.frames.push_back(frame);
        }
    }

    const std::vector<Mapping> mappings = ReadMappings(pid);
    // Where each file's image starts: its mappings lie at their file offsets
    // from there.
    std::map<std::string, std::uintptr_t> imageStart;
    for (const Mapping& mapping : mappings) {
        const std::uintptr_t start = mapping.start - mapping.fileOffset;
        auto known = imageStart.find(mapping.path);
        if (known == imageStart.end() || start < known->second)
            imageStart[mapping.path] = start;
        if (mapping.executable)
            fault.modules.push_back({mapping.path, mapping.start, mapping.end - mapping.start});
    }

    std::map<std::string, std::vector<FaultFrame*>> framesOfModule;
    for (FaultFrame& frame : fault.frames) {
        for (const Mapping& mapping : mappings) {
            if (frame.address >= mapping.start && frame.address < mapping.end) {
                frame.module = mapping.path;
                frame.offset = frame.address - imageStart[mapping.path];
                framesOfModule[mapping.path].push_back(&frame);
                break;
            }
        }
    }
    for (const auto& [module, frames] : framesOfModule)
        NameFrames(module, frames, IsFixedAddressImage(module));
    return fault;
}

namespace {

// A new element after the other children of `parent` (the toolkit's
// constructor with a parent puts it before them).
wxXmlNode* AddElement(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(node);
    return node;
}

} // namespace

std::string FaultDescriptionXml(const FaultDescription& fault)
{
    const auto hex = [](std::uintptr_t value) {
        return wxString::Format("%#lx", static_cast<unsigned long>(value));
    };
    auto* report = new wxXmlNode(wxXML_ELEMENT_NODE, "report");
    report->AddAttribute("version", "1.0");
    report->AddAttribute("kind", "exception");

    auto* system = AddElement(report, "system");
    system->AddAttribute("description", wxGetOsDescription());

    if (fault.signal > 0) {
        auto* exception = AddElement(report, "exception");
        exception->AddAttribute("signal", wxString::Format("%d", fault.signal));
        if (const char* name = sigabbrev_np(fault.signal))
            exception->AddAttribute("name", wxString::FromUTF8(std::string("SIG") + name));
        if (const char* description = sigdescr_np(fault.signal))
            exception->AddAttribute("description", wxString::FromUTF8(description));
    }

    auto* modules = AddElement(report, "modules");
    for (const FaultModule& module : fault.modules) {
        auto* node = AddElement(modules, "module");
        node->AddAttribute("path", wxString::FromUTF8(module.path));
        node->AddAttribute("address", hex(module.address));
        node->AddAttribute("size", hex(module.size));
    }

    auto* stack = AddElement(report, "stack");
    int level = 0;
    for (const FaultFrame& frame : fault.frames) {
        auto* node = AddElement(stack, "frame");
        node->AddAttribute("level", wxString::Format("%d", level++));
        node->AddAttribute("address", hex(frame.address));
        if (!frame.module.empty()) {
            node->AddAttribute("module", wxString::FromUTF8(frame.module));
            node->AddAttribute("offset", hex(frame.offset));
        }
        if (!frame.function.empty())
            node->AddAttribute("function", wxString::FromUTF8(frame.function));
        if (!frame.file.empty()) {
            node->AddAttribute("file", wxString::FromUTF8(frame.file));
            node->AddAttribute("line", wxString::Format("%d", frame.line));
        }
    }

    wxXmlDocument document;
    document.SetRoot(report);
    wxStringOutputStream text;
    document.Save(text);
    return text.GetString().utf8_string();
}

} // namespace platform
