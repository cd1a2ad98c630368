#include "Base/ProcessSockets.h"

#include "Base/FileDescriptor.h"

#include <dirent.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Bounds of the scans: whatever other programs do (thousands of sockets,
// processes or descriptors), a lookup stays in the order of milliseconds.
constexpr std::size_t maxDiagnosedSockets = 1 << 20;
constexpr std::size_t maxClientSockets = 1 << 16;
constexpr std::size_t maxProcesses = 1 << 16;
constexpr std::size_t maxDescriptorsPerProcess = 1024;

// The processor time this thread has used so far. The scans' budgets count
// it rather than the clock: on a busy machine a scan of a millisecond may
// wait far longer than its budget for a processor, and that wait is no work
// that would call for stopping it.
std::chrono::nanoseconds WorkedTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

struct DirectoryCloser
{
    void operator()(DIR* directory) const { closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

// An address as bound: abstract addresses are bytes after a NUL, path
// addresses end at their first NUL (the kernel may count one into the length).
std::string NormalizedAddress(std::string_view bytes)
{
    if (!bytes.empty() && bytes[0] == '\0')
        return std::string(bytes);
    return std::string(bytes.substr(0, bytes.find('\0')));
}

// Process ids are the numeric entries of /proc.
std::vector<long> ListProcesses()
{
    std::vector<long> pids;
    Directory proc(opendir("/proc"));
    if (!proc)
        return pids;
    while (dirent* entry = readdir(proc.get())) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid > 0 && end && *end == '\0')
            pids.push_back(pid);
        if (pids.size() >= maxProcesses)
            break;
    }
    return pids;
}

// How many distinct sockets of the set the process has open; 0 when its
// descriptors cannot be read (another user's process, or it has ended).
int HeldSockets(long pid, const SocketInodes& sockets)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    Directory fds(opendir(folder.c_str()));
    if (!fds)
        return 0;
    SocketInodes held;
    std::size_t seen = 0;
    while (dirent* entry = readdir(fds.get())) {
        if (entry->d_name[0] == '.')
            continue;
        if (++seen > maxDescriptorsPerProcess)
            break;
        char target[64];
        const std::string link = folder + "/" + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        target[length] = '\0';
        unsigned long inode = 0;
        if (std::sscanf(target, "socket:[%lu]", &inode) == 1 && sockets.count(inode) != 0)
            held.insert(inode);
    }
    return static_cast<int>(held.size());
}

} // namespace

std::string UnixPeerAddress(int fd)
{
    sockaddr_un address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sun_family != AF_UNIX)
        return std::string();
    const std::size_t offset = offsetof(sockaddr_un, sun_path);
    if (length <= offset)
        return std::string();
    const std::size_t size = std::min<std::size_t>(length - offset, sizeof address.sun_path);
    return NormalizedAddress(std::string_view(address.sun_path, size));
}

std::optional<SocketInodes> ClientSocketsOf(const std::string& serverAddress)
{
    if (serverAddress.empty())
        return std::nullopt;
    const std::string twin =
        serverAddress[0] == '\0' ? serverAddress.substr(1) : std::string(1, '\0') + serverAddress;
    FileDescriptor netlink(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (netlink.Get() < 0)
        return std::nullopt;
    const timeval timeout{1, 0};
    setsockopt(netlink.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    // One dump of the connected Unix sockets with their names and peers: the
    // server's end of a connection carries the server's address, and its peer
    // is the client's end.
    struct
    {
        nlmsghdr header;
        unix_diag_req body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.body.sdiag_family = AF_UNIX;
    request.body.udiag_states = 1u << TCP_ESTABLISHED;
    request.body.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(netlink.Get(), &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof kernel) < 0)
        return std::nullopt;

    SocketInodes clients;
    std::vector<std::uint64_t> buffer(4096); // 32 KiB, aligned for the headers
    std::size_t messages = 0;
    const auto deadline = WorkedTime() + defaultScanBudget;
    for (;;) {
        if (WorkedTime() > deadline)
            return std::nullopt;
        const ssize_t received =
            recv(netlink.Get(), buffer.data(), buffer.size() * sizeof buffer[0], 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return std::nullopt;
        auto left = static_cast<unsigned int>(received);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(header, left);
             header = NLMSG_NEXT(header, left)) {
            if (header->nlmsg_type == NLMSG_DONE)
                return clients;
            if (header->nlmsg_type == NLMSG_ERROR || ++messages > maxDiagnosedSockets)
                return std::nullopt;
            if (header->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg)))
                continue;
            const auto* message = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
            auto attributesLeft =
                static_cast<int>(header->nlmsg_len - NLMSG_LENGTH(sizeof *message));
            std::string_view name;
            std::uint32_t peer = 0;
            for (auto* attribute =
                     reinterpret_cast<rtattr*>(const_cast<unix_diag_msg*>(message) + 1);
                 RTA_OK(attribute, attributesLeft);
                 attribute = RTA_NEXT(attribute, attributesLeft)) {
                const auto* data = static_cast<const char*>(RTA_DATA(attribute));
                if (attribute->rta_type == UNIX_DIAG_NAME)
                    name = std::string_view(data, RTA_PAYLOAD(attribute));
                else if (attribute->rta_type == UNIX_DIAG_PEER &&
                         RTA_PAYLOAD(attribute) >= sizeof peer)
                    std::memcpy(&peer, data, sizeof peer);
            }
            if (peer == 0 || name.empty() || clients.size() >= maxClientSockets)
                continue;
            const std::string address = NormalizedAddress(name);
            if (address == serverAddress || address == twin)
                clients.insert(peer);
        }
    }
}

bool ProcessIsLive(long pid)
{
    if (pid <= 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The state follows the command name, which is in parentheses and may
    // itself hold any character: read after the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return false;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X' && state != 'x';
}

HolderScan FindInheritedSocketHolder(long after, const SocketInodes& sockets,
                                     const std::function<int(long pid)>& ownConnections,
                                     std::chrono::milliseconds budget)
{
    if (sockets.empty())
        return HolderScan{};
    std::vector<long> pids = ListProcesses();
    std::sort(pids.begin(), pids.end());
    // Fork hands out the next free id, so a child forked by `after` comes
    // right after it (unless the ids wrapped around in between).
    std::rotate(pids.begin(), std::upper_bound(pids.begin(), pids.end(), after), pids.end());
    const auto deadline = WorkedTime() + budget;
    for (long pid : pids) {
        if (WorkedTime() >= deadline)
            return HolderScan{0, false};
        const int held = HeldSockets(pid, sockets);
        if (held > 0 && held > ownConnections(pid) && ProcessIsLive(pid))
            return HolderScan{pid, true};
    }
    return HolderScan{};
}

long InheritedHolderCache::Holder(unsigned long client, long endedPid,
                                  const std::function<HolderScan()>& scan)
{
    for (const Answer& answer : answers) {
        if (answer.client == client && answer.endedPid == endedPid &&
            (answer.holder == 0 || ProcessIsLive(answer.holder)))
            return answer.holder;
    }
    const HolderScan found = scan();
    if (found.holder != 0 || found.complete) {
        answers[next] = Answer{client, endedPid, found.holder};
        next = (next + 1) % answers.size();
    }
    return found.holder;
}

} // namespace platform
