#include "Base/HttpGet.h"

#include "Base/FileDescriptor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool AllDigits(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

struct AddrInfoDeleter
{
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

// The deadlines of one request: every wait ends at the sooner of the
// operation's time-out and the end of the whole request.
class Deadlines
{
public:
    explicit Deadlines(const HttpLimits& limits)
        : limits(limits), end(Clock::now() + limits.totalTimeout)
    {}

    // Waits until `fd` is ready for `events`; false on a time-out or error.
    bool Wait(int fd, short events) const
    {
        const auto operationEnd = Clock::now() + limits.operationTimeout;
        const auto until = std::min(operationEnd, end);
        for (;;) {
            // Rounded up: a wait never ends before its time.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd entry{fd, events, 0};
            const int ready = poll(&entry, 1, static_cast<int>(left.count()));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

private:
    const HttpLimits& limits;
    Clock::time_point end;
};

// A connected non-blocking socket to one of the host's addresses, or -1.
int Connect(const HttpAddress& address, const Deadlines& deadlines, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup =
        getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found);
    if (lookup != 0) {
        error = std::string("cannot resolve ") + address.host + ": " + gai_strerror(lookup);
        return -1;
    }
    std::unique_ptr<addrinfo, AddrInfoDeleter> addresses(found);
    error = "cannot connect to " + address.host;
    for (const addrinfo* candidate = found; candidate; candidate = candidate->ai_next) {
        const int fd =
            socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                   candidate->ai_protocol);
        if (fd < 0)
            continue;
        FileDescriptor owned(fd);
        if (connect(fd, candidate->ai_addr, candidate->ai_addrlen) != 0) {
            if (errno != EINPROGRESS || !deadlines.Wait(fd, POLLOUT))
                continue;
            int failure = 0;
            socklen_t length = sizeof failure;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0 || failure != 0)
                continue;
        }
        error.clear();
        return owned.Release();
    }
    return -1;
}

bool SendAll(int fd, const std::string& bytes, const Deadlines& deadlines)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!deadlines.Wait(fd, POLLOUT))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads until the server closes the connection, `wanted` bytes are there
// in all or more than `limit` arrived. 1: closed or complete, 0: over the
// limit, -1: time-out or error.
int Receive(int fd, std::string& into, std::size_t limit, const Deadlines& deadlines,
            const std::function<bool(const std::string&)>& complete)
{
    char buffer[4096];
    for (;;) {
        if (complete(into))
            return 1;
        if (into.size() > limit)
            return 0;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return 1;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            if (!deadlines.Wait(fd, POLLIN))
                return -1;
        } else {
            return -1;
        }
    }
}

// Reads the status line and headers of `head` into `reply`; the body's
// announced length, if any, into `length`.
bool ParseHead(const std::string& head, HttpReply& reply, std::optional<std::size_t>& length)
{
    std::size_t lineStart = 0;
    bool first = true;
    while (lineStart < head.size()) {
        auto lineEnd = head.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = head.size();
        const std::string line = Trim(head.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (first) {
            first = false;
            // "HTTP/1.1 200 OK"
            if (line.compare(0, 5, "HTTP/") != 0)
                return false;
            const auto space = line.find(' ');
            if (space == std::string::npos)
                return false;
            const std::string code = line.substr(space + 1, 3);
            if (code.size() != 3 || !AllDigits(code))
                return false;
            reply.status = std::stoi(code);
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = Lower(Trim(line.substr(0, colon)));
        const std::string value = Trim(line.substr(colon + 1));
        if (name == "location") {
            reply.location = value;
        } else if (name == "content-length") {
            if (!AllDigits(value) || value.size() > 18)
                return false;
            length = static_cast<std::size_t>(std::stoull(value));
        }
    }
    return !first;
}

// Where the headers end and the body begins, or npos while they have not
// all arrived. Bare line feeds are accepted as line ends.
std::size_t BodyStart(const std::string& bytes)
{
    const auto crlf = bytes.find("\r\n\r\n");
    const auto lf = bytes.find("\n\n");
    if (crlf == std::string::npos && lf == std::string::npos)
        return std::string::npos;
    if (lf == std::string::npos || (crlf != std::string::npos && crlf < lf))
        return crlf + 4;
    return lf + 2;
}

} // namespace

std::optional<HttpAddress> ParseHttpAddress(const std::string& address)
{
    const std::string scheme = "http://";
    if (address.size() < scheme.size() || Lower(address.substr(0, scheme.size())) != scheme)
        return std::nullopt;
    std::string rest = address.substr(scheme.size());
    // The fragment belongs to the client.
    rest = rest.substr(0, rest.find('#'));
    const auto pathStart = rest.find_first_of("/?");
    const std::string authority = rest.substr(0, pathStart);
    std::string target = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
    if (target.empty() || target[0] == '?')
        target = "/" + target;
    if (authority.find('@') != std::string::npos)
        return std::nullopt;

    HttpAddress parsed;
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        parsed.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':')
                return std::nullopt;
            port = after.substr(1);
        }
    } else {
        const auto colon = authority.find(':');
        parsed.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            port = authority.substr(colon + 1);
    }
    if (parsed.host.empty())
        return std::nullopt;
    if (!port.empty()) {
        if (!AllDigits(port) || port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535)
            return std::nullopt;
        parsed.port = std::stoi(port);
    }
    // Bytes that would end the request line or a header never go out.
    const auto unsafe = [](unsigned char c) {
        return c <= ' ' || c == 0x7F;
    };
    if (std::any_of(target.begin(), target.end(), unsafe) ||
        std::any_of(parsed.host.begin(), parsed.host.end(), unsafe))
        return std::nullopt;
    parsed.target = target;
    return parsed;
}

std::string ResolveHttpLocation(const HttpAddress& base, const std::string& location)
{
    if (location.find("://") != std::string::npos)
        return location;
    const bool ipv6 = base.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + base.host + "]" : base.host;
    const std::string origin =
        "http://" + host + (base.port == 80 ? "" : ":" + std::to_string(base.port));
    if (location.compare(0, 2, "//") == 0)
        return "http:" + location;
    if (!location.empty() && location[0] == '/')
        return origin + location;
    std::string folder = base.target.substr(0, base.target.find('?'));
    folder = folder.substr(0, folder.rfind('/') + 1);
    return origin + folder + location;
}

HttpReply HttpGet(const HttpAddress& address, const HttpHeaders& headers, const HttpLimits& limits)
{
    HttpReply reply;
    const Deadlines deadlines(limits);
    const int fd = Connect(address, deadlines, reply.error);
    if (fd < 0)
        return reply;
    FileDescriptor socket(fd);

    const bool ipv6 = address.host.find(':') != std::string::npos;
    std::string request = "GET " + address.target + " HTTP/1.0\r\n";
    request += "Host: " + (ipv6 ? "[" + address.host + "]" : address.host) +
               (address.port == 80 ? "" : ":" + std::to_string(address.port)) + "\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    request += "Connection: close\r\n\r\n";
    if (!SendAll(fd, request, deadlines)) {
        reply.error = "cannot send the request to " + address.host;
        return reply;
    }

    std::string bytes;
    const int headRead =
        Receive(fd, bytes, limits.maxHeaderBytes, deadlines,
                [](const std::string& got) { return BodyStart(got) != std::string::npos; });
    const std::size_t bodyStart = BodyStart(bytes);
    if (headRead <= 0 || bodyStart == std::string::npos) {
        reply.error = headRead < 0    ? "no reply from " + address.host
                      : headRead == 0 ? "headers too long"
                                      : "incomplete reply";
        return reply;
    }
    std::optional<std::size_t> length;
    if (!ParseHead(bytes.substr(0, bodyStart), reply, length)) {
        reply.error = "not an HTTP reply";
        return reply;
    }
    if (length && *length > limits.maxBodyBytes) {
        reply.error = "reply too long";
        return reply;
    }
    std::string body = bytes.substr(bodyStart);
    const int bodyRead =
        Receive(fd, body, limits.maxBodyBytes, deadlines,
                [&length](const std::string& got) { return length && got.size() >= *length; });
    if (bodyRead < 0) {
        reply.error = "the reply stopped before its end";
        return reply;
    }
    if (bodyRead == 0 || body.size() > limits.maxBodyBytes) {
        reply.error = "reply too long";
        return reply;
    }
    if (length) {
        if (body.size() < *length) {
            reply.error = "the reply stopped before its end";
            return reply;
        }
        body.resize(*length);
    }
    reply.body = std::move(body);
    reply.ok = true;
    return reply;
}

} // namespace platform
