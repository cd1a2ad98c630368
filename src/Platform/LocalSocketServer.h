#pragma once

// A server on a Unix stream socket of the user's alone, served from the main
// loop of the user-interface thread without ever waiting on a client: each
// client's bytes are read as they come, a little at a time, and handed to a
// session of its own. A client that does not finish within its lifetime is
// dropped, and so are clients beyond the number allowed at once and those of
// other users. UI thread only.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// What a server knows of one client: the protocol on its connection.
class LocalSocketSession
{
public:
    virtual ~LocalSocketSession() = default;

    // The bytes that came from the client, in order. What to send back goes
    // into `reply`; false ends the connection once the reply is sent. It must
    // not destroy the server.
    virtual bool OnReceived(const char* data, size_t size, std::string& reply) = 0;
};

struct LocalSocketLimits
{
    // Clients served at once; a further one is closed at once.
    size_t maxClients = 8;
    // How long a client may stay connected, from its accept: a client that
    // sends slowly, or nothing, is dropped then.
    std::chrono::milliseconds clientLifetime{5000};
};

class LocalSocketServer
{
public:
    using SessionFactory = std::function<std::unique_ptr<LocalSocketSession>()>;

    LocalSocketServer(SessionFactory makeSession, LocalSocketLimits limits = {});
    // Closes every client, and removes the socket file when it is still ours.
    ~LocalSocketServer();
    LocalSocketServer(const LocalSocketServer&) = delete;
    LocalSocketServer& operator=(const LocalSocketServer&) = delete;

    // Listens at `path` with the mode 0600. What stands at the path is
    // replaced: the socket file of a server killed before it could remove
    // it, a stray file, a link (never followed) or an empty folder; the
    // caller makes sure that nobody serves there any more, in a folder of
    // the user's alone. Returns 0, or the system's error number when it
    // cannot listen (nothing is listening then).
    int Listen(const std::string& path);

    // Listens at the path of the last `Listen` again when its socket file is
    // gone (a cleaner of temporary files removed it) or something else stands
    // there, which is replaced as by `Listen`; but never while another server
    // answers there. Returns 0 when it listens at the path (also when nothing
    // had to be done), else the system's error number (EADDRINUSE: another
    // server answers there). Clients connected meanwhile stay served.
    int ListenAgain();

    // Clients connected now.
    size_t ClientCount() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace platform
