#include "ProgramHealth.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <vector>

namespace cliptest {

namespace {

namespace fs = std::filesystem;

constexpr long mib = 1024; // in the kB of /proc

} // namespace

std::vector<std::string> ReportWords(const fs::path& file)
{
    std::istringstream in(testsupport::ReadFile(file));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

long PeakMemoryKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

ProgramHealth::ProgramHealth(pid_t program, fs::path report, long slowestPing)
    : pid(program), reportPath(std::move(report)), slowestPingMs(slowestPing)
{}

bool ProgramHealth::Start(std::chrono::milliseconds timeout)
{
    pinger = std::make_unique<ChildProcess>(std::vector<std::string>{
        WM_PING_PATH, "--pid", std::to_string(pid), "--report", reportPath.string()});
    if (!testsupport::WaitFor([&] { return PingsAnswered() > 0; }, timeout))
        return false;
    baselineKb = peakKb = PeakMemoryKb(pid);
    return baselineKb > 0;
}

long ProgramHealth::PingsAnswered() const
{
    const auto words = ReportWords(reportPath);
    return words.empty() ? 0 : std::atol(words[0].c_str());
}

long ProgramHealth::WorstPingMs() const
{
    const auto words = ReportWords(reportPath);
    return words.size() < 2 ? 0 : std::atol(words[1].c_str());
}

bool ProgramHealth::Healthy(long allowanceKb)
{
    peakKb = std::max(peakKb, PeakMemoryKb(pid));
    if (peakKb - baselineKb > allowanceKb || WorstPingMs() >= slowestPingMs) {
        kill(pid, SIGKILL);
        return false;
    }
    return true;
}

bool ProgramHealth::WaitWhileHealthy(const std::function<bool()>& condition,
                                     std::chrono::milliseconds timeout, long allowanceKb)
{
    bool healthy = true;
    const bool met = testsupport::WaitFor(
        [&] {
            healthy = Healthy(allowanceKb);
            return !healthy || condition();
        },
        timeout);
    return met && healthy;
}

std::string ProgramHealth::Describe() const
{
    std::ostringstream text;
    text << "peak memory " << peakKb / mib << " MiB from " << baselineKb / mib
         << " MiB, slowest ping answer " << WorstPingMs() << " ms";
    return text.str();
}

} // namespace cliptest
