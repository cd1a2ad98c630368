// Finding the process that inherited a connection (what xclip and xsel leave
// behind when their connecting process ends), and keeping what was found.
#include "Base/ProcessSockets.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {

using platform::HolderScan;
using platform::InheritedHolderCache;

// A child process that holds one end of a socket pair it inherited, until
// it is let go.
class InheritingChild
{
public:
    InheritingChild()
    {
        int pair[2];
        int gate[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0 || pipe(gate) != 0)
            return;
        struct stat status
        {};
        fstat(pair[1], &status);
        inode = status.st_ino;
        pid = fork();
        if (pid == 0) {
            char byte;
            close(gate[1]);
            while (read(gate[0], &byte, 1) < 0) {
            }
            _exit(0);
        }
        close(pair[1]);
        close(gate[0]);
        client = pair[0];
        release = gate[1];
    }
    ~InheritingChild()
    {
        close(release); // the child's read ends
        close(client);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    }
    InheritingChild(const InheritingChild&) = delete;
    InheritingChild& operator=(const InheritingChild&) = delete;

    pid_t pid = -1;
    unsigned long inode = 0; // of the end the child holds

private:
    int client = -1;
    int release = -1;
};

// A process id that no live process has: a child that ended and was reaped.
long EndedPid()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(ProcessSocketsTest, TheScanFindsTheInheritorAndTellsWhenItWasCutShort)
{
    InheritingChild child;
    ASSERT_GT(child.pid, 0);
    const platform::SocketInodes sockets{child.inode};
    const auto noneOpened = [](long) {
        return 0;
    };
    // Long enough that even a loaded machine sees every process.
    const auto plenty = std::chrono::minutes(1);

    const HolderScan found =
        platform::FindInheritedSocketHolder(getpid(), sockets, noneOpened, plenty);
    EXPECT_EQ(found.holder, child.pid);
    EXPECT_TRUE(found.complete);

    // A process that opened the connection itself did not inherit it.
    const HolderScan own = platform::FindInheritedSocketHolder(
        getpid(), sockets, [&](long pid) { return pid == child.pid ? 1 : 0; }, plenty);
    EXPECT_EQ(own.holder, 0);
    EXPECT_TRUE(own.complete);

    // A scan out of time has seen nothing, and says so.
    const HolderScan cutShort = platform::FindInheritedSocketHolder(getpid(), sockets, noneOpened,
                                                                    std::chrono::milliseconds(0));
    EXPECT_EQ(cutShort.holder, 0);
    EXPECT_FALSE(cutShort.complete);
}

TEST(ProcessSocketsTest, TheCacheKeepsFoundHoldersAndCompleteAnswersButLooksAgainAfterACutShortScan)
{
    const long live = getpid();
    const long ended = EndedPid();
    struct Case
    {
        const char* name;
        std::vector<HolderScan> scans; // the answers of the scans, in turn
        std::vector<long> asked;       // what three questions get
        int scansRun;
    };
    const Case cases[] = {
        {"a found holder is kept while it lives", {{live, true}}, {live, live, live}, 1},
        {"a complete scan's none is kept", {{0, true}}, {0, 0, 0}, 1},
        {"a scan cut short is not kept", {{0, false}, {0, false}, {live, true}}, {0, 0, live}, 3},
        {"a holder that ended is looked for again",
         {{ended, true}, {live, true}},
         {ended, live, live},
         2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        InheritedHolderCache cache;
        int scansRun = 0;
        std::vector<long> asked;
        for (int question = 0; question < 3; ++question) {
            asked.push_back(cache.Holder(
                0x400001, 4242, [&] { return test.scans.at(static_cast<size_t>(scansRun++)); }));
        }
        EXPECT_EQ(asked, test.asked);
        EXPECT_EQ(scansRun, test.scansRun);
        // Another client, or the same window id made by another process,
        // is another question.
        int otherScans = 0;
        const auto other = [&] {
            ++otherScans;
            return HolderScan{live, true};
        };
        EXPECT_EQ(cache.Holder(0x400002, 4242, other), live);
        EXPECT_EQ(cache.Holder(0x400001, 4243, other), live);
        EXPECT_EQ(otherScans, 2);
    }
}

} // namespace
