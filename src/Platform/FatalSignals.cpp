#include "Platform/FatalSignals.h"

#include <atomic>
#include <csignal>

namespace platform {
namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

std::atomic<FatalSignalHandler> userHandler{nullptr};
std::atomic<bool> reportRunning{false};

extern "C" void HandleFatalSignal(int signal)
{
    // Only the first fault gets a report: a fault inside the report (or on
    // another thread meanwhile) must not start a second one.
    if (!reportRunning.exchange(true)) {
        if (FatalSignalHandler handler = userHandler.load())
            handler(signal);
    }
    // The handler was reset to the default action on entry (SA_RESETHAND) and
    // the signal is not blocked (SA_NODEFER): this ends the process.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

bool InstallFatalSignalHandlers(FatalSignalHandler handler)
{
    userHandler = handler;
    struct sigaction action = {};
    action.sa_handler = HandleFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    bool ok = true;
    for (int signal : fatalSignals)
        ok = sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

} // namespace platform
