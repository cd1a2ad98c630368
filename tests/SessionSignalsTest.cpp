// The end of the session as a small program watches it: SIGTERM and SIGHUP
// run the callback on the main thread, and a program that does not end soon
// after the signal, whatever keeps it, is ended by the signal.
#include "Platform/SessionSignals.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;

class SessionEnd
{
public:
    explicit SessionEnd(const std::string& mode) : log(sandbox.Path() / "session-end.log")
    {
        pid = testsupport::SpawnProgram({SESSION_END_PATH, {mode}, sandbox.Path(), log, {}, {}});
    }
    ~SessionEnd()
    {
        if (!ended)
            testsupport::KillAndReap(pid);
    }

    bool Says(const std::string& word) const
    {
        return testsupport::ReadFile(log).find(word + "\n") != std::string::npos;
    }
    bool Ready() const
    {
        return pid > 0 && testsupport::WaitFor([this] { return Says("ready"); });
    }
    void Send(int signal) { kill(pid, signal); }

    // Waits for the end of the process; its wait status, or -1.
    int WaitExit(std::chrono::milliseconds timeout)
    {
        const std::optional<int> status = testsupport::WaitForExit(pid, timeout);
        ended = status.has_value();
        return status.value_or(-1);
    }

private:
    testsupport::Sandbox sandbox;
    std::filesystem::path log;
    pid_t pid = -1;
    bool ended = false;
};

bool EndedBy(int status, int signal)
{
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

TEST(EndOfSessionWatch, TheCallbackRunsAndTheProgramEndsItself)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        SessionEnd program("ends");
        ASSERT_TRUE(program.Ready());
        program.Send(signal);
        const int status = program.WaitExit(testsupport::defaultWait);
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(program.Says("ending"));
    }
}

TEST(EndOfSessionWatch, AProgramThatDoesNotEndIsEndedByTheSignalAfterTheDeadline)
{
    // The callback runs but the program goes on; or the main thread is busy
    // and never gets to the callback. Either way the session must not wait.
    const struct
    {
        const char* mode;
        int signal;
        bool callbackRuns;
    } cases[] = {
        {"stays", SIGTERM, true},
        {"stays", SIGHUP, true},
        {"busy", SIGTERM, false},
        {"busy", SIGHUP, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + strsignal(c.signal));
        SessionEnd program(c.mode);
        ASSERT_TRUE(program.Ready());
        const auto sent = std::chrono::steady_clock::now();
        program.Send(c.signal);
        if (c.callbackRuns) {
            EXPECT_TRUE(testsupport::WaitFor([&] { return program.Says("ending"); }));
        }
        const int status = program.WaitExit(testsupport::defaultWait);
        EXPECT_TRUE(EndedBy(status, c.signal)) << status;
        // The program had its time to end by itself.
        EXPECT_GE(std::chrono::steady_clock::now() - sent,
                  platform::EndOfSessionWatch::endDeadline);
        EXPECT_EQ(program.Says("ending"), c.callbackRuns);
    }
}

} // namespace
