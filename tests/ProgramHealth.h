#pragma once

// The real program as the window manager and a watchful user see it while a
// test does something hostile to it: whether its window keeps answering the
// window manager's pings (the wm-ping fixture pings it every 100 ms), and how
// much memory it takes. A program that fails either is killed at once, so
// that a fault cannot freeze the test run or eat the machine.

#include "ClipboardTestHelpers.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace cliptest {

// The words of a line of numbers (and words) that a fixture rewrites as it
// goes; none while the file is missing.
std::vector<std::string> ReportWords(const std::filesystem::path& file);

// The most memory the process ever had resident (VmHWM), in kB; 0 when
// unknown.
long PeakMemoryKb(pid_t pid);

class ProgramHealth
{
public:
    // Starts pinging the window of the program `pid` (the report file goes
    // to `report`); a ping that waits `slowestPingMs` or longer for its
    // answer counts as a frozen program.
    ProgramHealth(pid_t pid, std::filesystem::path report, long slowestPingMs);

    // Waits for the first answer to a ping and takes the memory the program
    // has then as the baseline; false when no window of the program answered.
    bool Start(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    long PingsAnswered() const;
    // The longest the window took to answer a ping (or has not answered the
    // one it was sent), in ms.
    long WorstPingMs() const;
    long BaselineKb() const { return baselineKb; }
    long PeakKb() const { return peakKb; }

    // The program answers pings in time and has added no more than
    // `allowanceKb` to its baseline; when not, it is killed.
    bool Healthy(long allowanceKb);
    // Waits for `condition`, checking the program's health in every turn;
    // false when the condition did not hold in time or the program failed.
    bool WaitWhileHealthy(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                          long allowanceKb);

    // The figures, for a failure's message or the test's output.
    std::string Describe() const;

private:
    pid_t pid;
    std::filesystem::path reportPath;
    long slowestPingMs;
    long baselineKb = 0;
    long peakKb = 0;
    std::unique_ptr<ChildProcess> pinger;
};

} // namespace cliptest
