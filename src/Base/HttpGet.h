#pragma once

// One plain-HTTP GET, made with the system's sockets and no toolkit state, so
// that a worker thread can make it while the user-interface thread runs on,
// and can be abandoned at any moment (a thread still waiting on a silent
// server when the program ends is simply ended with it). Every wait is
// bounded and so is what a server can make it read.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Where an "http://" address points.
struct HttpAddress
{
    std::string host; // without the brackets of an IPv6 literal
    int port = 80;
    // The path ("/" when the address has none), then "?" and the query when
    // it has one. The fragment stays with the client: it is never sent.
    std::string target;
};

// Splits "http://host[:port][/path][?query][#fragment]" (the scheme in any
// case). Nothing for any other scheme, a missing host, user information or
// an unusable port.
std::optional<HttpAddress> ParseHttpAddress(const std::string& address);

// The address a "Location" header leads to from `base`: an absolute address
// as it stands, one beginning with "//" on the same scheme, one beginning
// with "/" on the same host and port, anything else relative to the folder
// of the base's path.
std::string ResolveHttpLocation(const HttpAddress& base, const std::string& location);

struct HttpLimits
{
    // Connecting, and every wait for the socket to take or give bytes.
    std::chrono::milliseconds operationTimeout{15000};
    // The whole request, from the name look-up to the last byte.
    std::chrono::milliseconds totalTimeout{60000};
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 64 * 1024;
};

struct HttpReply
{
    // A whole reply arrived: status line, headers and body.
    bool ok = false;
    int status = 0;
    // The "Location" header; empty when there is none.
    std::string location;
    std::string body;
    // Why there is no reply, for the log.
    std::string error;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Sends "GET target HTTP/1.0" with "Host", "Connection: close" and
// `headers`, and reads the reply until the server closes the connection or
// the body reaches its announced length. Blocks the calling thread for at
// most the limits' total (the name look-up excepted, which the system's
// resolver bounds). A reply larger than the limits is no reply.
HttpReply HttpGet(const HttpAddress& address, const HttpHeaders& headers,
                  const HttpLimits& limits = {});

} // namespace platform
