#pragma once

// Which live process holds the client end of a connection to a local socket
// server: what the kernel tells through /proc and its socket diagnostics
// (Linux). Used to find the program behind an X client whose connecting
// process has ended while a child it forked serves on (xclip, xsel). Every
// scan is bounded; an answer that cannot be had is empty or 0.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

namespace platform {

using SocketInodes = std::unordered_set<unsigned long>;

// The address of the server that the connected Unix socket `fd` talks to
// ("\0..." for an abstract address); empty when `fd` is not a connected Unix
// socket (a display reached over TCP, for one).
std::string UnixPeerAddress(int fd);

// The inodes of the client ends of every connection accepted by the server
// listening at `serverAddress` (also when a client reached it at the other one
// of its abstract and path addresses, which X servers listen on both). Empty
// optional when the kernel does not tell (no Unix socket diagnostics).
std::optional<SocketInodes> ClientSocketsOf(const std::string& serverAddress);

// Whether the process exists and has not ended (a zombie has).
bool ProcessIsLive(long pid);

// What a look for the process that inherited a connection found.
struct HolderScan
{
    long holder = 0; // 0: none found
    // False when the look used up its time before it had seen every
    // process: a holder may well be there, unseen.
    bool complete = true;
};

// How much processor time a scan of the processes may take.
constexpr std::chrono::milliseconds defaultScanBudget(200);

// The first live process, in the order of process ids after `after` (the
// order in which fork hands them out, wrapping around), that holds more of
// `sockets` than `ownConnections` says it opened itself: a process that
// inherited a connection. The scan stops after `budget`.
HolderScan FindInheritedSocketHolder(long after, const SocketInodes& sockets,
                                     const std::function<int(long pid)>& ownConnections,
                                     std::chrono::milliseconds budget = defaultScanBudget);

// The holders found for the last few clients (of a server, by their ids)
// whose connecting process had ended: the scan runs once per client, not at
// every question about it. A found holder is kept while it lives, and a
// complete scan's "none" for good; a scan cut short is kept by nobody, so the
// next question looks again instead of naming nobody from then on.
class InheritedHolderCache
{
public:
    long Holder(unsigned long client, long endedPid, const std::function<HolderScan()>& scan);

private:
    struct Answer
    {
        unsigned long client = 0;
        long endedPid = 0;
        long holder = 0;
    };
    std::array<Answer, 4> answers{};
    std::size_t next = 0;
};

} // namespace platform
