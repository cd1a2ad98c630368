#include "Utility/SingleInstance.h"

#include "Base/FileDescriptor.h"
#include "Platform/NestedLoops.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

const char* const closeInstanceTopic = "Close";

namespace {

// Message codes of the toolkit's IPC protocol.
enum : uint8_t
{
    IPC_EXECUTE = 1,
    IPC_REQUEST = 2,
    IPC_POKE = 3,
    IPC_ADVISE_START = 4,
    IPC_ADVISE = 6,
    IPC_ADVISE_STOP = 7,
    IPC_FAIL = 9,
    IPC_CONNECT = 10,
    IPC_DISCONNECT = 11,
};

// What the instances say to each other is a topic of a few letters and a
// request of a zero byte; a program of ours that asks a running instance
// anything has no more to say than a short text.
constexpr size_t maxNameBytes = 1024;
constexpr size_t maxDataBytes = 4096;
// A connect, an execute and a disconnect make a whole conversation.
constexpr int maxMessagesPerClient = 8;

// A real folder (not a link to one), the user's, closed to everyone else.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info = {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until `fd` is ready for `events`; false at the deadline.
bool WaitReady(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd poller = {fd, events, 0};
        const int ready = poll(&poller, 1, MillisecondsLeft(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool SendAll(int fd, const std::string& bytes, Clock::time_point deadline)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitReady(fd, POLLOUT, deadline))
            return false;
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// A 32-bit length as the toolkit's data streams write it (little-endian).
void AppendLength(std::string& bytes, size_t length)
{
    const auto value = static_cast<uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

wxString GetInstanceName(const wxString& appName)
{
    return wxString::Format("%s_%s", appName, wxGetUserId());
}

wxString GetInstanceFolder(const wxString& appName)
{
    // The socket's whole path must fit into a socket address.
    const size_t longestFolder = sizeof(sockaddr_un::sun_path) - 1 -
                                 GetInstanceServiceName("", appName).utf8_string().size();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && std::strlen(runtime) + 1 <= longestFolder &&
        IsPrivateFolder(runtime))
        return wxString::FromUTF8(runtime) + "/";
    // Made by us, or left by an earlier run of ours: never one that another
    // user made in its place.
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = temporary && temporary[0] == '/' ? temporary : "/tmp";
    folder += "/" + wxString(appName).Lower().utf8_string() + "-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return wxString();
    if (folder.size() + 1 > longestFolder || !IsPrivateFolder(folder))
        return wxString();
    return wxString::FromUTF8(folder) + "/";
}

wxString GetInstanceServiceName(const wxString& folder, const wxString& appName)
{
    return folder + GetInstanceName(appName) + "_server";
}

// --- InstanceLock ---

namespace {

// Attempts at a lock whose file changes under us (another start replacing
// what stood at the path, an instance removing its file as it ends).
constexpr int lockAttempts = 8;

// Removes what stands at `path` when it is no file that an instance could
// hold as its lock: a link (never followed), a socket, a pipe, an empty
// folder, or the file `foreign` (one of another owner, examined before).
// Any other regular file stays: it may be the lock of a start beside ours.
// True when the path is worth another try.
bool RemoveNonLockFile(const std::string& path, const struct stat* foreign = nullptr)
{
    struct stat info = {};
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (S_ISREG(info.st_mode) &&
        !(foreign && info.st_ino == foreign->st_ino && info.st_dev == foreign->st_dev))
        return true;
    if (S_ISDIR(info.st_mode))
        return rmdir(path.c_str()) == 0;
    return unlink(path.c_str()) == 0;
}

} // namespace

InstanceLock::~InstanceLock()
{
    if (fd < 0)
        return;
    // Removed while still held: only our own file, never one that a start
    // after ours put in its place.
    struct stat opened = {};
    struct stat named = {};
    if (fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
        unlink(path.c_str());
    close(fd);
}

InstanceLock::Opened InstanceLock::OpenLockFile(int& opened)
{
    // Read access is all a lock needs: a read-only file is a lock as well.
    // Without waiting: a pipe at the path would wait for a writer.
    const int flags = O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    opened = open(path.c_str(), flags, S_IRUSR | S_IWUSR);
    if (opened < 0) {
        error = errno;
        if (error == EACCES) {
            struct stat info = {};
            if (lstat(path.c_str(), &info) != 0)
                return Opened::Failed;
            // Another owner's file, which no instance of ours holds.
            if (info.st_uid != getuid())
                return RemoveNonLockFile(path, &info) ? Opened::Again : Opened::Failed;
            // Our own file made unreadable: readable again, in place, as a
            // running instance may hold it.
            return fchmodat(AT_FDCWD, path.c_str(), S_IRUSR | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0
                       ? Opened::Again
                       : Opened::Failed;
        }
        // A link, a folder, a socket.
        if (error == ELOOP || error == EISDIR || error == ENXIO)
            return RemoveNonLockFile(path) ? Opened::Again : Opened::Failed;
        return Opened::Failed;
    }
    struct stat info = {};
    if (fstat(opened, &info) != 0) {
        error = errno;
        close(opened);
        opened = -1;
        return Opened::Failed;
    }
    // A pipe or a device, or a file of another owner: no instance of this
    // user holds it.
    if (!S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(opened);
        opened = -1;
        error = EEXIST;
        return RemoveNonLockFile(path, &info) ? Opened::Again : Opened::Failed;
    }
    // The user's alone, whatever an earlier hand made of it.
    if ((info.st_mode & 07777) != (S_IRUSR | S_IWUSR))
        fchmod(opened, S_IRUSR | S_IWUSR);
    return Opened::Yes;
}

InstanceLock::State InstanceLock::Acquire(const wxString& lockPath)
{
    path = lockPath.utf8_string();
    error = 0;
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        int opened = -1;
        const Opened result = OpenLockFile(opened);
        if (result == Opened::Again)
            continue;
        if (result == Opened::Failed)
            return State::Unavailable;
        platform::FileDescriptor lock(opened);
        if (flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return State::HeldByAnother;
            error = errno;
            return State::Unavailable;
        }
        // The name must still lead to the file locked: an instance that
        // ended removed its file, and a start after it may have made a new
        // one, which is the lock now.
        struct stat locked = {};
        struct stat named = {};
        if (fstat(lock.Get(), &locked) != 0 || lstat(path.c_str(), &named) != 0 ||
            locked.st_ino != named.st_ino || locked.st_dev != named.st_dev)
            continue;
        // An instance of an earlier build holds the file with a lock of the
        // other kind (fcntl), which an flock() does not see.
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (fcntl(lock.Get(), F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
            return State::HeldByAnother;
        fd = lock.Release();
        return State::Held;
    }
    // The path changed under every attempt.
    error = EAGAIN;
    return State::Unavailable;
}

// --- stConnection ---

struct stConnection::Message
{
    uint8_t code = 0;
    // The topic of a connect, the item of a request, poke or advice.
    std::string name;
    uint8_t format = 0;
    std::string data;
};

namespace {

enum class Parsed
{
    Complete,
    // More bytes are needed.
    Incomplete,
    // No message of the protocol, or longer than the instances send.
    Invalid,
};

// The fields of one message, read from the start of the bytes received so
// far, as the toolkit writes them: bytes, and texts and data as a 32-bit
// little-endian length and as many bytes.
class FieldReader
{
public:
    explicit FieldReader(const std::string& received) : bytes(received) {}

    Parsed Byte(uint8_t& value)
    {
        if (bytes.size() - used < 1)
            return Parsed::Incomplete;
        value = static_cast<uint8_t>(bytes[used++]);
        return Parsed::Complete;
    }

    // A length beyond `limit` fails as soon as the length is in, whatever
    // follows it.
    Parsed Counted(std::string& value, size_t limit)
    {
        if (bytes.size() - used < 4)
            return Parsed::Incomplete;
        uint32_t length = 0;
        for (int i = 3; i >= 0; --i)
            length = (length << 8) | static_cast<uint8_t>(bytes[used + static_cast<size_t>(i)]);
        if (length > limit)
            return Parsed::Invalid;
        if (bytes.size() - used - 4 < length)
            return Parsed::Incomplete;
        value.assign(bytes, used + 4, length);
        used += 4 + length;
        return Parsed::Complete;
    }

    size_t Used() const { return used; }

private:
    const std::string& bytes;
    size_t used = 0;
};

// Which fields follow each code that a client may send.
struct MessageLayout
{
    uint8_t code;
    bool name;
    bool format;
    bool data;
};

constexpr MessageLayout messageLayouts[] = {
    {IPC_CONNECT, true, false, false},      {IPC_EXECUTE, false, true, true},
    {IPC_REQUEST, true, true, false},       {IPC_POKE, true, true, true},
    {IPC_ADVISE_START, true, false, false}, {IPC_ADVISE, true, true, true},
    {IPC_ADVISE_STOP, true, false, false},  {IPC_DISCONNECT, false, false, false},
};

// The first message of `bytes`; `used` tells how many bytes it took.
Parsed ParseMessage(const std::string& bytes, stConnection::Message& message, size_t& used)
{
    FieldReader in(bytes);
    Parsed result = in.Byte(message.code);
    if (result != Parsed::Complete)
        return result;
    const MessageLayout* layout = nullptr;
    for (const MessageLayout& candidate : messageLayouts)
        if (candidate.code == message.code)
            layout = &candidate;
    if (!layout)
        return Parsed::Invalid;
    if (layout->name && (result = in.Counted(message.name, maxNameBytes)) != Parsed::Complete)
        return result;
    if (layout->format && (result = in.Byte(message.format)) != Parsed::Complete)
        return result;
    if (layout->data && (result = in.Counted(message.data, maxDataBytes)) != Parsed::Complete)
        return result;
    used = in.Used();
    return Parsed::Complete;
}

} // namespace

stConnection::stConnection(stServer& owner) : server(owner) {}

bool stConnection::OnReceived(const char* data, size_t size, std::string& reply)
{
    pending.append(data, size);
    for (;;) {
        Message message;
        size_t used = 0;
        switch (ParseMessage(pending, message, used)) {
        case Parsed::Incomplete:
            return true;
        case Parsed::Invalid:
            return false;
        case Parsed::Complete:
            pending.erase(0, used);
            if (!Handle(message, reply))
                return false;
            break;
        }
    }
}

bool stConnection::Handle(const Message& message, std::string& reply)
{
    if (++messages > maxMessagesPerClient)
        return false;
    // The first message names the topic; the toolkit's server answers it
    // with the code of a connect, or of a failure, and then closes.
    if (!request) {
        if (message.code == IPC_CONNECT) {
            topic = wxString::FromUTF8(message.name.data(), message.name.size());
            request = server.OnAcceptConnection(topic);
        }
        reply.push_back(static_cast<char>(request ? IPC_CONNECT : IPC_FAIL));
        return static_cast<bool>(request);
    }
    switch (message.code) {
    case IPC_EXECUTE:
        return OnExecute(topic, message.data.data(), message.data.size(),
                         message.format <= wxIPC_PRIVATE ? static_cast<wxIPCFormat>(message.format)
                                                         : wxIPC_INVALID);
    case IPC_POKE:
    case IPC_ADVISE:
        // Taken and ignored, as a connection of the toolkit does by default.
        return true;
    case IPC_REQUEST:
    case IPC_ADVISE_START:
    case IPC_ADVISE_STOP:
        // There is nothing to request or to advise of.
        reply.push_back(static_cast<char>(IPC_FAIL));
        return true;
    case IPC_DISCONNECT:
        return false;
    default:
        // A second connect.
        reply.push_back(static_cast<char>(IPC_FAIL));
        return false;
    }
}

bool stConnection::OnExecute(const wxString&, const void*, size_t, wxIPCFormat)
{
    // At the next turn of the loop: what the request does (show a window,
    // end the program) must not run inside the socket's handling.
    if (wxTheApp)
        wxTheApp->CallAfter(request);
    else
        request();
    return true;
}

// --- stServer ---

stServer::stServer(const wxString& name, std::function<void()> toggle, std::function<void()> close,
                   platform::LocalSocketLimits limits)
    : appName(name), onToggle(std::move(toggle)), onClose(std::move(close)),
      socket([this] { return std::make_unique<stConnection>(*this); }, limits)
{}

int stServer::Create(const wxString& serviceName)
{
    return socket.Listen(serviceName.utf8_string());
}

std::function<void()> stServer::OnAcceptConnection(const wxString& topic)
{
    const auto orNothing = [](const std::function<void()>& request) {
        return request ? request : std::function<void()>([] {});
    };
    if (topic == closeInstanceTopic)
        return orNothing(onClose);
    if (topic != appName)
        return {};
    for (wxWindow* window : wxTopLevelWindows) {
        const auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal())
            return {};
    }
    // A native message box or a popup menu runs a loop of its own.
    if (platform::IsInsideNestedDispatch())
        return {};
    return orNothing(onToggle);
}

// --- stClient ---

InstanceAnswer stClient::Execute(const wxString& serviceName, const wxString& topic,
                                 const wxString& text, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    const std::string path = serviceName.utf8_string();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return InstanceAnswer::NoServer;
    std::memcpy(address.sun_path, path.data(), path.size());

    platform::FileDescriptor channel(
        socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (channel.Get() < 0)
        return InstanceAnswer::NoServer;
    if (connect(channel.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // A full queue of waiting connections means a server that does not
        // take them.
        if (errno == EAGAIN)
            return InstanceAnswer::NoAnswer;
        return InstanceAnswer::NoServer;
    }

    std::string request;
    request.push_back(static_cast<char>(IPC_CONNECT));
    const std::string topicBytes = topic.utf8_string();
    AppendLength(request, topicBytes.size());
    request += topicBytes;
    if (!SendAll(channel.Get(), request, deadline))
        return InstanceAnswer::NoAnswer;

    uint8_t reply = 0;
    for (;;) {
        if (!WaitReady(channel.Get(), POLLIN, deadline))
            return InstanceAnswer::NoAnswer;
        const ssize_t n = recv(channel.Get(), &reply, 1, 0);
        if (n == 1)
            break;
        if (n == 0)
            return InstanceAnswer::NoAnswer;
        if (errno != EINTR && errno != EAGAIN)
            return InstanceAnswer::NoAnswer;
    }
    if (reply != IPC_CONNECT)
        return InstanceAnswer::Refused;

    std::string execute;
    execute.push_back(static_cast<char>(IPC_EXECUTE));
    execute.push_back(static_cast<char>(wxIPC_UTF8TEXT));
    std::string data = text.utf8_string();
    data.push_back('\0');
    AppendLength(execute, data.size());
    execute += data;
    execute.push_back(static_cast<char>(IPC_DISCONNECT));
    return SendAll(channel.Get(), execute, deadline) ? InstanceAnswer::Delivered
                                                     : InstanceAnswer::NoAnswer;
}
