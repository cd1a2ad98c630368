// A fault hands its report over to a new process: what that process is
// given, what it is not given, and how the addresses it gets are named.
#include "Base/FatalSignals.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int CountLinesStartingWith(const std::string& text, const std::string& start)
{
    int count = 0;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, start.size(), start) == 0)
            ++count;
        if (text.find('\n', at) == std::string::npos)
            break;
    }
    return count;
}

// A real fault, not one the undefined-behaviour checker of the sanitizer
// build stops first: the handler under test must see the signal itself.
__attribute__((noinline, no_sanitize("undefined"))) void WriteThroughNull()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

TEST(FatalSignals, AFaultStartsTheReporterWithItsDescriptionAndWaitsForIt)
{
    testsupport::Sandbox sandbox;
    const std::string out = sandbox.File("report");
    // A slow reporter that writes what it got, whether a file of the dying
    // process reached it, and last that it has finished.
    const std::string script = "sleep 0.2; { cat; [ -e /proc/$$/fd/42 ] && echo inherited; "
                               "echo finished; } > '" +
                               out + "'";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // A file without close-on-exec, as the display connection may be.
        dup2(open("/dev/null", O_RDONLY), 42);
        platform::InstallFatalSignalHandlers({"/bin/sh", "-c", script, "sh"});
        WriteThroughNull();
        _exit(0);
    }
    const std::optional<int> ended = testsupport::WaitForExit(child, 30s);
    ASSERT_TRUE(ended);
    const int status = *ended;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "dies of its own signal";

    // The process ended only after its reporter.
    const std::string report = testsupport::ReadFile(out);
    EXPECT_EQ(report.rfind("signal 11\n", 0), 0u) << report;
    EXPECT_GE(CountLinesStartingWith(report, "0x"), 3) << report;
    EXPECT_EQ(report.find("inherited"), std::string::npos) << report;
    EXPECT_TRUE(report.size() >= 9 && report.compare(report.size() - 9, 9, "finished\n") == 0)
        << report;
}

__attribute__((noinline)) void* AFunctionOfThisTest()
{
    return __builtin_return_address(0);
}

TEST(FatalSignals, TheReporterNamesTheAddressesOfTheDyingProcess)
{
    // As the handler writes it: the signal, then return addresses (one that
    // follows a call into this test's function, one that is nowhere).
    const auto inFunction =
        reinterpret_cast<std::uintptr_t>(reinterpret_cast<void*>(&AFunctionOfThisTest)) + 1;
    char text[128];
    std::snprintf(text, sizeof text, "signal 6\n0x%lx\n0x10\n",
                  static_cast<unsigned long>(inFunction));
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    ASSERT_EQ(write(channel[1], text, strlen(text)), static_cast<ssize_t>(strlen(text)));
    close(channel[1]);
    const platform::FaultDescription fault = platform::ReadFaultDescription(channel[0], getpid());
    close(channel[0]);

    EXPECT_EQ(fault.signal, SIGABRT);
    ASSERT_EQ(fault.frames.size(), 2u);
    const platform::FaultFrame& frame = fault.frames[0];
    EXPECT_EQ(frame.address, inFunction);
    EXPECT_EQ(frame.module, fs::read_symlink("/proc/self/exe").string());
    EXPECT_NE(frame.function.find("AFunctionOfThisTest"), std::string::npos) << frame.function;
    EXPECT_EQ(fs::path(frame.file).filename(), "FatalSignalsTest.cpp");
    EXPECT_TRUE(fault.frames[1].module.empty());
    bool programListed = false;
    for (const platform::FaultModule& module : fault.modules)
        programListed = programListed || module.path == frame.module;
    EXPECT_TRUE(programListed);

    const std::string xml = platform::FaultDescriptionXml(fault);
    EXPECT_NE(xml.find("<exception signal=\"6\" name=\"SIGABRT\""), std::string::npos) << xml;
    const auto first = xml.find("<frame level=\"0\"");
    const auto second = xml.find("<frame level=\"1\"");
    EXPECT_LT(first, second) << xml;
    EXPECT_NE(xml.find("AFunctionOfThisTest", first), std::string::npos) << xml;
    EXPECT_LT(xml.find("AFunctionOfThisTest", first), second) << xml;
}

TEST(FatalSignals, OnlyAPipeIsRead)
{
    // Started by hand from a terminal or with a file: nothing to wait for.
    testsupport::Sandbox sandbox;
    testsupport::WriteFile(sandbox.Path() / "fault", "signal 11\n0x1234\n");
    const int file = open(sandbox.File("fault").c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    const platform::FaultDescription fault = platform::ReadFaultDescription(file, getpid());
    close(file);
    EXPECT_EQ(fault.signal, 0);
    EXPECT_TRUE(fault.frames.empty());
}

} // namespace
