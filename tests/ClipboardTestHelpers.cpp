#include "ClipboardTestHelpers.h"

#include "Platform/ClipboardReader.h"
#include "Platform/SystemClipboard.h"
#include "Platform/Windows.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace cliptest {

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
}

ChildProcess::~ChildProcess()
{
    Stop();
}

void ChildProcess::Stop()
{
    if (!reaped) {
        testsupport::EndAndReap(pid);
        reaped = true;
    }
}

bool ChildProcess::Running()
{
    if (reaped)
        return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
        reaped = true;
    return !reaped;
}

ClipOwner::ClipOwner(const std::vector<std::string>& args, const std::string& executable)
{
    static int counter = 0;
    readyPath = (std::filesystem::temp_directory_path() /
                 ("clip-owner-" + std::to_string(getpid()) + "-" + std::to_string(++counter)))
                    .string();
    std::filesystem::remove(readyPath);
    std::vector<std::string> argv = {executable, "--ready", readyPath};
    argv.insert(argv.end(), args.begin(), args.end());
    process = std::make_unique<ChildProcess>(argv);
    testsupport::WaitFor(
        [this] { return std::filesystem::exists(readyPath) || !process->Running(); },
        testsupport::defaultWait);
    std::ifstream ready(readyPath);
    ready >> window;
    std::filesystem::remove(readyPath);
    if (window != 0) {
        // The change notice of this owner must not reach a later test's listener.
        testsupport::WaitFor([this] { return platform::GetClipboardOwnerWindow() == window; });
    }
}

std::string OwnerProgramOfItsOwn(const std::filesystem::path& folder)
{
    const std::filesystem::path program = folder / ("owner-" + std::to_string(getpid()));
    std::filesystem::copy_file(CLIP_OWNER_PATH, program,
                               std::filesystem::copy_options::overwrite_existing);
    return program.string();
}

XclipOwner::XclipOwner(const std::string& file, const std::string& target)
{
    process = std::make_unique<ChildProcess>(std::vector<std::string>{
        "xclip", "-selection", "clipboard", "-quiet", "-t", target, "-i", file});
    const pid_t pid = process->Pid();
    ready = testsupport::WaitFor(
        [pid] {
            const auto owner = platform::GetClipboardOwnerWindow();
            return owner != 0 && platform::GetWindowPid(owner) == pid;
        },
        testsupport::defaultWait);
}

ForkingOwner::ForkingOwner(const std::string& command)
{
    // The server hands the ids of an ended client out again: a program that
    // takes the clipboard right after the owner before it ended may own it
    // with that owner's window id. A placeholder that owns the clipboard until
    // the program takes it makes the new owner the one with another id.
    ClipOwner placeholder({"UTF8_STRING=placeholder"});
    if (!placeholder.Ready())
        return;
    if (testsupport::RunCommand("(" + command + ") </dev/null >/dev/null 2>&1") != 0)
        return;
    const unsigned long before = placeholder.Window();
    testsupport::WaitFor(
        [this, before] {
            const unsigned long owner = platform::GetClipboardOwnerWindow();
            if (owner != 0 && owner != before)
                window = owner;
            return window != 0;
        },
        testsupport::defaultWait);
}

ForkingOwner::~ForkingOwner()
{
    if (window == 0)
        return;
    ClipOwner taker({"UTF8_STRING=taken back"});
    const unsigned long served = window;
    testsupport::WaitFor([served] { return !platform::IsWindow(served); },
                         testsupport::defaultWait);
}

uint64_t OfferOwn(std::vector<platform::ClipboardFormatBytes> formats)
{
    platform::SystemClipboard& clipboard = platform::SystemClipboard::Get();
    const uint64_t serial = clipboard.CanPublish() ? clipboard.Take() : 0;
    if (serial == 0)
        return 0;
    const auto sealed = clipboard.Seal(serial, std::move(formats));
    return sealed == platform::SystemClipboard::SealResult::Served ? serial : 0;
}

std::vector<std::string> LoggedRequests(const std::string& log)
{
    static const std::string marker = "application/x-kestrilog-log-marker";
    platform::GetClipboardOwnerWindow(); // a round trip
    // xclip waits for ever on an owner that answers nothing; it is ended
    // once the marker is logged.
    ChildProcess asker(
        {"sh", "-c", "exec xclip -selection clipboard -o -t " + marker + " >/dev/null 2>&1"});
    std::vector<std::string> requests;
    const bool logged = testsupport::WaitFor(
        [&] {
            requests = testsupport::NonEmptyLines(testsupport::ReadFile(log));
            return std::find(requests.begin(), requests.end(), marker) != requests.end();
        },
        testsupport::defaultWait);
    if (!logged) {
        ADD_FAILURE() << "the owner never logged the marker request";
        return {};
    }
    requests.erase(std::find(requests.begin(), requests.end(), marker), requests.end());
    return requests;
}

long ElapsedMs(std::chrono::steady_clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

} // namespace cliptest
