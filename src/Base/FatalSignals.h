#pragma once

// Catches the signals that end a process because of a fault of its own
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), so that a crash report is made
// before it dies.
//
// The report is made by a new process, never in the signal handler: a signal
// arrives wherever the thread was, also inside the display connection, the
// main loop or the allocator with their locks held, and the report's windows
// and its stack walk need those very locks. The handler only starts the
// reporter, hands it the fault (the signal and the stack's addresses) and
// waits for it.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Installs the handlers. On the first fault the process starts `reporter`
// (its arguments; the first one is the executable's path) with the fault's
// description on its standard input and no other file of this process open,
// waits for it to end, and then dies of the same signal with its default
// action (core dump and exit status unchanged). A second fault while the
// handler runs ends the process at once. Returns false when a handler could
// not be installed.
bool InstallFatalSignalHandlers(const std::vector<std::string>& reporter);

// One address of the faulting thread's stack, innermost first.
struct FaultFrame
{
    std::uintptr_t address = 0;
    // The file mapped at the address, and the address within its image.
    std::string module;
    std::uintptr_t offset = 0;
    // Empty, and 0, where the system's addr2line cannot tell.
    std::string function;
    std::string file;
    int line = 0;
};

// A file mapped executable into the faulting process.
struct FaultModule
{
    std::string path;
    std::uintptr_t address = 0;
    std::uintptr_t size = 0;
};

struct FaultDescription
{
    int signal = 0;
    std::vector<FaultFrame> frames;
    std::vector<FaultModule> modules;
};

// The reporter's side: reads what the handler wrote to `fd` (a bounded
// amount) and resolves the addresses against the mappings of `pid`, the
// faulting process, which waits meanwhile.
FaultDescription ReadFaultDescription(int fd, pid_t pid);

// The description as an XML document in the form of the toolkit's own
// context reports ("report" with "system", "modules" and "stack").
std::string FaultDescriptionXml(const FaultDescription& fault);

} // namespace platform
