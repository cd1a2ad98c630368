#pragma once

// Exceptions that nothing caught on their way up to a callback of the event
// loop. Unwinding through the loop's C code would leave it broken (a source
// it was dispatching blocked for good) and end the program, losing what waits
// in memory to be saved; so every such callback catches them and reports
// them here.

#include <functional>
#include <string>
#include <typeinfo>

namespace platform {

// What the exception being handled is, for a report: its type and its
// message ("std::runtime_error: disk on fire"), or a note that its type is
// unknown. Only inside a catch block.
std::string DescribeCurrentException();

// A type's name as the source spells it ("CHFrame", "wxCommandEvent").
std::string ReadableTypeName(const std::type_info& type);

// The application's answer to an escaped exception, after the report on
// standard error: `doing` says what was being done, `what` is
// DescribeCurrentException() of the exception.
using EscapedExceptionHandler =
    std::function<void(const std::string& doing, const std::string& what)>;

// Installs `handler` (empty: none).
void SetEscapedExceptionHandler(EscapedExceptionHandler handler);

// Reports the exception being handled (only inside a catch block): a line on
// standard error ("kestrilog: an exception escaped while <doing>: <what>";
// after the first hundred, one line that says no more are written), then
// the installed answer. Never throws: what escapes the answer itself is
// reported on standard error too.
void ReportEscapedException(const std::string& doing) noexcept;

// Runs `work` and reports what escapes it: for code that the event loop's C
// code calls.
template <typename Work>
void RunGuarded(const char* doing, Work&& work) noexcept
{
    try {
        work();
    } catch (...) {
        ReportEscapedException(doing);
    }
}

} // namespace platform
