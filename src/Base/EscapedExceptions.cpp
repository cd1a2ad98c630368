#include "Base/EscapedExceptions.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

namespace platform {
namespace {

EscapedExceptionHandler& Handler()
{
    static EscapedExceptionHandler handler;
    return handler;
}

// A fault that repeats (in a timer's handler) would fill the log that
// standard error goes to: the first ones tell what there is to know.
constexpr int maxLinesWritten = 100;

void WriteToStandardError(const char* doing, const char* what) noexcept
{
    static int written = 0;
    if (written > maxLinesWritten)
        return;
    if (++written > maxLinesWritten)
        std::fputs("kestrilog: more exceptions escaped; they are not written here\n", stderr);
    else
        std::fprintf(stderr, "kestrilog: an exception escaped while %s: %s\n", doing, what);
    std::fflush(stderr);
}

} // namespace

std::string ReadableTypeName(const std::type_info& type)
{
    int status = -1;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string DescribeCurrentException()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return ReadableTypeName(typeid(e)) + ": " + e.what();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? "an exception of type " + ReadableTypeName(*type)
                    : std::string("an exception of unknown type");
    }
}

void SetEscapedExceptionHandler(EscapedExceptionHandler handler)
{
    Handler() = std::move(handler);
}

void ReportEscapedException(const std::string& doing) noexcept
{
    try {
        const std::string what = DescribeCurrentException();
        WriteToStandardError(doing.c_str(), what.c_str());
        if (Handler())
            Handler()(doing, what);
    } catch (...) {
        WriteToStandardError(doing.c_str(), "another exception, while the first was answered");
    }
}

} // namespace platform
