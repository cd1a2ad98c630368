// Reading 20 MiB of text from the clipboard in chunks (INCR): our reader
// against `xclip -o` on the same owner in the same run. Needs a display; run
// it on a private one:
//
//   tests/run-on-xvfb -- build/bench/bench_clipboard_read
//
// The owner is the clip-owner test fixture, serving the same bytes as
// UTF8_STRING and as a raw target. Ours is timed twice: the raw bytes, and the
// text converted to the clipboard's UTF-16 form (what a capture keeps). The
// page faults of each of our reads are printed beside it: fresh memory costs
// one fault per page touched first, and on a virtual machine tens of
// microseconds each.
#include "Base/ClipboardFormats.h"
#include "Platform/ClipboardReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t textSize = 20 * 1024 * 1024;
constexpr int rounds = 7;

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

pid_t Spawn(const std::vector<std::string>& argv, bool quiet)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// One `xclip -o` of the whole text, its output thrown away.
double XclipRead()
{
    const auto start = Clock::now();
    const pid_t pid = Spawn({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"}, true);
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = Ms(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "xclip -o failed\n");
        std::exit(1);
    }
    return ms;
}

long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// One read of ours; `faults` gets the page faults it took.
double OurRead(int format, size_t expectedAtLeast, double& faults)
{
    const long faultsBefore = PageFaults();
    const auto start = Clock::now();
    platform::ClipboardSession session;
    const std::string* bytes = session.Data(format);
    const double ms = Ms(Clock::now() - start);
    faults = static_cast<double>(PageFaults() - faultsBefore);
    if (!bytes || bytes->size() < expectedAtLeast) {
        std::fprintf(stderr, "our reader failed (format %d)\n", format);
        std::exit(1);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string owner = argc > 1 ? argv[1] : CLIP_OWNER_PATH;
    const size_t chunk = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256 * 1024;
    if (!platform::HasClipboard()) {
        std::fprintf(stderr, "no display: run on one, e.g. tests/run-on-xvfb -- %s\n", argv[0]);
        return 2;
    }

    const auto folder =
        std::filesystem::temp_directory_path() / ("bench-clipboard-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "text").string();
    {
        std::string text;
        text.reserve(textSize + 64);
        for (int i = 0; text.size() < textSize; ++i)
            text += "Line " + std::to_string(i) + ": the quick brown fox, grüße ✓\n";
        text.resize(textSize);
        std::ofstream(file, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
    }
    const std::string ready = (folder / "ready").string();
    const pid_t ownerPid = Spawn({owner, "--chunk", std::to_string(chunk), "--ready", ready,
                                  "UTF8_STRING=@" + file, "application/x-bench=@" + file},
                                 false);
    for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ownerPid < 0 || !std::filesystem::exists(ready)) {
        std::fprintf(stderr, "the owner did not start (%s)\n", owner.c_str());
        return 1;
    }

    const int raw = platform::RegisterClipboardFormat("application/x-bench");
    // One warm-up each: page cache, atoms, the owner's first-touch costs.
    double faults = 0;
    XclipRead();
    OurRead(raw, textSize, faults);
    std::vector<double> xclip, ours, oursText, oursFaults, oursTextFaults;
    for (int round = 0; round < rounds; ++round) {
        xclip.push_back(XclipRead());
        ours.push_back(OurRead(raw, textSize, faults));
        oursFaults.push_back(faults);
        oursText.push_back(OurRead(CF_UNICODETEXT, textSize * 2 / 3, faults));
        oursTextFaults.push_back(faults);
    }
    kill(ownerPid, SIGTERM);
    waitpid(ownerPid, nullptr, 0);
    std::filesystem::remove_all(folder);

    const double reference = Median(xclip);
    std::printf("clipboard read of %zu MiB over INCR, %zu KiB chunks, median of %d\n",
                textSize >> 20, chunk >> 10, rounds);
    std::printf("  xclip -o (reference):          %8.1f ms\n", reference);
    std::printf("  our reader, raw bytes:         %8.1f ms   ratio %.2f   %6.0f page faults\n",
                Median(ours), Median(ours) / reference, Median(oursFaults));
    std::printf("  our reader, as UTF-16 text:    %8.1f ms   ratio %.2f   %6.0f page faults\n",
                Median(oursText), Median(oursText) / reference, Median(oursTextFaults));
    std::printf("  target ratio: <= 1.20\n");
    return 0;
}
