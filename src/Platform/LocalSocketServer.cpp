#include "Platform/LocalSocketServer.h"

#include "Base/EscapedExceptions.h"

#include <glib-unix.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Read in pieces of this size, one per turn of the main loop: a client that
// floods us shares the loop with everything else.
constexpr size_t readPiece = 4096;
// Connections taken per turn of the main loop.
constexpr int acceptsPerTurn = 16;
// Out of descriptors, the waiting connection stays queued and the socket
// stays readable: accepting pauses instead of spinning.
constexpr unsigned acceptPauseMs = 100;
constexpr int backlog = 16;

// Whether a server answers at the socket `path`: a connection is taken, or
// would be once the server's queue has room.
bool ServerAnswersAt(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
        errno == EAGAIN || errno == EINPROGRESS;
    close(fd);
    return answers;
}

bool PeerIsThisUser(int fd)
{
    ucred credentials = {};
    socklen_t size = sizeof(credentials);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

} // namespace

class LocalSocketServer::Impl
{
public:
    Impl(SessionFactory factory, LocalSocketLimits socketLimits)
        : makeSession(std::move(factory)), limits(socketLimits)
    {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int Listen(const std::string& socketPath);
    int ListenAgain();
    size_t ClientCount() const { return clients.size(); }

private:
    struct Client
    {
        Impl* owner = nullptr;
        int fd = -1;
        unsigned watch = 0;
        unsigned deadline = 0;
        std::unique_ptr<LocalSocketSession> session;
    };

    static gboolean OnListenerReady(gint fd, GIOCondition condition, gpointer self);
    static gboolean OnAcceptPauseOver(gpointer self);
    static gboolean OnClientReady(gint fd, GIOCondition condition, gpointer client);
    static gboolean OnClientExpired(gpointer client);

    void AcceptWaiting();
    void Take(int fd);
    // Whether the client stays connected after reading what it sent.
    bool Serve(Client& client);
    void Drop(Client* client);
    // Whether the socket file at the path is still the one we listen at.
    bool OwnsSocketFile() const;
    void StopListening();

    SessionFactory makeSession;
    LocalSocketLimits limits;
    int listener = -1;
    unsigned listenWatch = 0;
    unsigned acceptPause = 0;
    // Where `Listen` was asked to listen last.
    std::string path;
    struct stat bound = {};
    std::list<Client> clients;
};

LocalSocketServer::Impl::~Impl()
{
    while (!clients.empty())
        Drop(&clients.front());
    // Only the file we made: a start after ours may have put its own there.
    if (OwnsSocketFile())
        unlink(path.c_str());
    StopListening();
}

bool LocalSocketServer::Impl::OwnsSocketFile() const
{
    struct stat named = {};
    return listener >= 0 && lstat(path.c_str(), &named) == 0 && named.st_ino == bound.st_ino &&
           named.st_dev == bound.st_dev;
}

void LocalSocketServer::Impl::StopListening()
{
    if (listenWatch != 0)
        g_source_remove(listenWatch);
    listenWatch = 0;
    if (acceptPause != 0)
        g_source_remove(acceptPause);
    acceptPause = 0;
    if (listener >= 0)
        close(listener);
    listener = -1;
}

int LocalSocketServer::Impl::ListenAgain()
{
    if (path.empty())
        return EINVAL;
    if (OwnsSocketFile())
        return 0;
    if (ServerAnswersAt(path))
        return EADDRINUSE;
    StopListening();
    return Listen(path);
}

int LocalSocketServer::Impl::Listen(const std::string& socketPath)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (listener >= 0)
        return EALREADY;
    path = socketPath;
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path))
        return ENAMETOOLONG;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    // The socket file takes the socket's mode (less the umask) when it is
    // made: never a moment open to others. And once more on the file.
    fchmod(fd, S_IRUSR | S_IWUSR);
    // Left by a server that was killed, or put there by some other hand:
    // nobody serves there, the caller made sure. A folder goes only when
    // it is empty; what a full one holds is not ours to remove.
    struct stat existing = {};
    if (lstat(socketPath.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            rmdir(socketPath.c_str());
        else
            unlink(socketPath.c_str());
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        int error = errno;
        // What bind says of a folder it cannot replace is no help.
        if (error == EADDRINUSE && lstat(socketPath.c_str(), &existing) == 0 &&
            S_ISDIR(existing.st_mode))
            error = ENOTEMPTY;
        close(fd);
        return error;
    }
    if (chmod(socketPath.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(fd, backlog) != 0 ||
        lstat(socketPath.c_str(), &bound) != 0) {
        const int error = errno;
        unlink(socketPath.c_str());
        close(fd);
        return error;
    }
    listener = fd;
    listenWatch = g_unix_fd_add(listener, G_IO_IN, &Impl::OnListenerReady, this);
    return 0;
}

gboolean LocalSocketServer::Impl::OnListenerReady(gint, GIOCondition, gpointer self)
{
    RunGuarded("taking a connection of another start",
               [self] { static_cast<Impl*>(self)->AcceptWaiting(); });
    return G_SOURCE_CONTINUE;
}

void LocalSocketServer::Impl::AcceptWaiting()
{
    for (int taken = 0; taken < acceptsPerTurn; ++taken) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            Take(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            g_source_remove(listenWatch);
            listenWatch = 0;
            acceptPause = g_timeout_add(acceptPauseMs, &Impl::OnAcceptPauseOver, this);
        }
        return;
    }
}

gboolean LocalSocketServer::Impl::OnAcceptPauseOver(gpointer data)
{
    auto* self = static_cast<Impl*>(data);
    self->acceptPause = 0;
    self->listenWatch = g_unix_fd_add(self->listener, G_IO_IN, &Impl::OnListenerReady, self);
    return G_SOURCE_REMOVE;
}

void LocalSocketServer::Impl::Take(int fd)
{
    // The folder of the socket is the user's alone; this checks once more.
    if (!PeerIsThisUser(fd) || clients.size() >= limits.maxClients) {
        close(fd);
        return;
    }
    std::unique_ptr<LocalSocketSession> session = makeSession ? makeSession() : nullptr;
    if (!session) {
        close(fd);
        return;
    }
    Client& client = clients.emplace_back();
    client.owner = this;
    client.fd = fd;
    client.session = std::move(session);
    client.watch = g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                 &Impl::OnClientReady, &client);
    client.deadline = g_timeout_add(static_cast<unsigned>(limits.clientLifetime.count()),
                                    &Impl::OnClientExpired, &client);
}

gboolean LocalSocketServer::Impl::OnClientReady(gint, GIOCondition, gpointer data)
{
    auto* client = static_cast<Client*>(data);
    Impl* self = client->owner;
    bool goOn = false;
    RunGuarded("answering another start", [&] { goOn = self->Serve(*client); });
    if (goOn)
        return G_SOURCE_CONTINUE;
    // The source ends with this call's answer.
    client->watch = 0;
    self->Drop(client);
    return G_SOURCE_REMOVE;
}

gboolean LocalSocketServer::Impl::OnClientExpired(gpointer data)
{
    auto* client = static_cast<Client*>(data);
    client->deadline = 0;
    client->owner->Drop(client);
    return G_SOURCE_REMOVE;
}

bool LocalSocketServer::Impl::Serve(Client& client)
{
    char piece[readPiece];
    const ssize_t received = recv(client.fd, piece, sizeof(piece), 0);
    if (received < 0)
        return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    // The client closed its end (or it hung up with an error).
    if (received == 0)
        return false;
    std::string reply;
    const bool goOn = client.session->OnReceived(piece, static_cast<size_t>(received), reply);
    // A reply is a few bytes: one that does not fit at once goes to a client
    // that does not read what it asked for.
    if (!reply.empty() && send(client.fd, reply.data(), reply.size(),
                               MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(reply.size()))
        return false;
    return goOn;
}

void LocalSocketServer::Impl::Drop(Client* client)
{
    if (client->watch != 0)
        g_source_remove(client->watch);
    if (client->deadline != 0)
        g_source_remove(client->deadline);
    close(client->fd);
    clients.remove_if([client](const Client& c) { return &c == client; });
}

LocalSocketServer::LocalSocketServer(SessionFactory makeSession, LocalSocketLimits limits)
    : impl(std::make_unique<Impl>(std::move(makeSession), limits))
{}

LocalSocketServer::~LocalSocketServer() = default;

int LocalSocketServer::Listen(const std::string& path)
{
    return impl->Listen(path);
}

int LocalSocketServer::ListenAgain()
{
    return impl->ListenAgain();
}

size_t LocalSocketServer::ClientCount() const
{
    return impl->ClientCount();
}

} // namespace platform
