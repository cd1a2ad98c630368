#pragma once

// Helpers of the clipboard tests: real X clients that own the clipboard (the
// clip-owner fixture, xclip), started as child processes and ended by their
// process id, and the output of a command as bytes.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "Base/ClipboardMapping.h"
#include "TestSupport.h"

namespace cliptest {

// A child process, ended (SIGTERM, then waited for) by the destructor.
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid; }
    // Ends it now (SIGTERM) and waits for it.
    void Stop();
    // Whether it still runs (reaps it when it has ended).
    bool Running();

private:
    pid_t pid = -1;
    bool reaped = false;
};

// The clip-owner fixture owning the clipboard. `args` are its options and
// TARGET=VALUE pairs. Waits until it owns the clipboard.
class ClipOwner
{
public:
    // `executable`: a copy of the fixture under another name, for a test
    // that must tell its owner from other runs' ones by program name.
    explicit ClipOwner(const std::vector<std::string>& args,
                       const std::string& executable = CLIP_OWNER_PATH);
    bool Ready() const { return window != 0; }
    unsigned long Window() const { return window; }
    ChildProcess& Process() { return *process; }

private:
    std::string readyPath;
    std::unique_ptr<ChildProcess> process;
    unsigned long window = 0;
};

// A copy of the clipboard owner fixture in `folder`, under a name no other
// test run uses: for tests that find their owner among the running programs,
// which are listed one per program name.
std::string OwnerProgramOfItsOwn(const std::filesystem::path& folder);

// xclip owning the clipboard with a file's bytes as `target`; waits until it
// owns the clipboard.
class XclipOwner
{
public:
    XclipOwner(const std::string& file, const std::string& target = "UTF8_STRING");
    bool Ready() const { return ready; }
    ChildProcess& Process() { return *process; }

private:
    std::unique_ptr<ChildProcess> process;
    bool ready = false;
};

// A program that sets the clipboard as users run it from a shell: the shell
// `command` returns once the program has forked and ended the process that
// connected, while a child serves on the inherited connection (plain xclip,
// xsel). Waits until a new owner holds the clipboard. The destructor takes
// the clipboard back, which ends the serving child, and waits until its
// window is gone.
class ForkingOwner
{
public:
    explicit ForkingOwner(const std::string& command);
    ~ForkingOwner();
    ForkingOwner(const ForkingOwner&) = delete;
    ForkingOwner& operator=(const ForkingOwner&) = delete;
    bool Ready() const { return window != 0; }
    unsigned long Window() const { return window; }

private:
    unsigned long window = 0;
};

// Puts an offer of this process on the clipboard as the program writes one:
// the clipboard taken first, the formats sealed into the offer afterwards.
// The offer's serial, or 0 when it is not served.
uint64_t OfferOwn(std::vector<platform::ClipboardFormatBytes> formats);

// Runs a command through the shell and returns what it wrote to stdout.
using testsupport::CommandOutput;

// Writes bytes to a file.
using testsupport::WriteFile;

// The targets that a clip-owner started with "--log PATH" has been asked for
// so far, in order. Our own requests still on their way to it are waited
// for: a round trip makes the server pass them on, and then another client
// asks for a marker target, which the owner logs after them. Empty (and a
// test failure) when the marker is never logged.
std::vector<std::string> LoggedRequests(const std::string& log);

// Milliseconds since `start`.
long ElapsedMs(std::chrono::steady_clock::time_point start);

} // namespace cliptest
