#pragma once

// Catches the signals that end a process because of a fault of its own
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), so that the program can write a
// crash report before it dies.

namespace platform {

using FatalSignalHandler = void (*)(int signal);

// Installs `handler` for the fatal signals. It runs once, on the thread that
// received the signal; afterwards the process dies of that same signal with
// its default action (core dump and exit status unchanged). A second fault
// while the handler runs ends the process at once. Returns false when a
// handler could not be installed.
bool InstallFatalSignalHandlers(FatalSignalHandler handler);

} // namespace platform
