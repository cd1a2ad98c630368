#include "Utility/SingleInstance.h"

#include "Base/FileDescriptor.h"
#include "Platform/NestedLoops.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

const char* const closeInstanceTopic = "Close";
const char* const displayItem = "Display";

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
    IPC_REQUEST_REPLY = 8,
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

// What keeps `path` from being a real folder (not a link to one), the
// user's, closed to everyone else; nothing when it is one.
std::optional<FolderFault> PrivateFolderFault(const std::string& path, int& error)
{
    struct stat info = {};
    if (lstat(path.c_str(), &info) != 0) {
        error = errno;
        return FolderFault::CannotMake;
    }
    if (!S_ISDIR(info.st_mode))
        return FolderFault::NotAFolder;
    if (info.st_uid != getuid())
        return FolderFault::OtherOwner;
    if ((info.st_mode & 077) != 0)
        return FolderFault::OpenToOthers;
    return std::nullopt;
}

bool IsPrivateFolder(const std::string& path)
{
    int error = 0;
    return !PrivateFolderFault(path, error);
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

// Moves `size` bytes, `step` (a send or a receive from the offset it is
// given) whenever the socket is ready for `events`; false when the other end
// closes or fails, or the deadline passes first.
template <typename Step>
bool TransferAll(int fd, short events, size_t size, Clock::time_point deadline, Step step)
{
    size_t done = 0;
    while (done < size) {
        if (!WaitReady(fd, events, deadline))
            return false;
        const ssize_t n = step(done);
        if (n == 0)
            return false;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SendAll(int fd, const std::string& bytes, Clock::time_point deadline)
{
    return TransferAll(fd, POLLOUT, bytes.size(), deadline, [&](size_t done) {
        return send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    });
}

bool ReceiveAll(int fd, char* bytes, size_t size, Clock::time_point deadline)
{
    return TransferAll(fd, POLLIN, size, deadline,
                       [&](size_t done) { return recv(fd, bytes + done, size - done, 0); });
}

// A 32-bit length as the toolkit's data streams write it (little-endian).
void AppendLength(std::string& bytes, size_t length)
{
    const auto value = static_cast<uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The 32-bit length at `bytes`, as AppendLength writes it.
uint32_t ReadLength(const char* bytes)
{
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<uint8_t>(bytes[i]);
    return length;
}

} // namespace

wxString GetInstanceName(const wxString& appName)
{
    return wxString::Format("%s_%s", appName, wxGetUserId());
}

wxString UnusableFolder::Reason() const
{
    switch (fault) {
    case FolderFault::NotAbsolute:
        return _("it is no absolute path");
    case FolderFault::TooLong:
        return _("its path is too long for a socket");
    case FolderFault::CannotMake:
        return wxSysErrorMsgStr(static_cast<unsigned long>(error));
    case FolderFault::NotAFolder:
        return _("it is a link or no folder");
    case FolderFault::OtherOwner:
        return _("it belongs to another user");
    case FolderFault::OpenToOthers:
        return _("other users may open it");
    }
    return wxString();
}

wxString GetInstanceFolder(const wxString& appName, std::vector<UnusableFolder>* passedOver)
{
    const auto passOver = [passedOver](const std::string& path, FolderFault fault, int error = 0) {
        if (passedOver)
            passedOver->push_back({wxString::FromUTF8(path), fault, error});
        return wxString();
    };
    // The socket's whole path must fit into a socket address.
    const size_t longestFolder = sizeof(sockaddr_un::sun_path) - 1 -
                                 GetInstanceServiceName("", appName).utf8_string().size();
    int error = 0;
    // Unset or empty in a session that has none (a root shell, a container,
    // ssh): nothing to say of it.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0]) {
        if (runtime[0] != '/')
            passOver(runtime, FolderFault::NotAbsolute);
        else if (std::strlen(runtime) + 1 > longestFolder)
            passOver(runtime, FolderFault::TooLong);
        else if (const std::optional<FolderFault> fault = PrivateFolderFault(runtime, error))
            passOver(runtime, *fault, error);
        else
            return wxString::FromUTF8(runtime) + "/";
    }
    // Made by us, or left by an earlier run of ours: never one that another
    // user made in its place.
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = temporary && temporary[0] == '/' ? temporary : "/tmp";
    folder += "/" + wxString(appName).Lower().utf8_string() + "-" + std::to_string(getuid());
    if (folder.size() + 1 > longestFolder)
        return passOver(folder, FolderFault::TooLong);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return passOver(folder, FolderFault::CannotMake, errno);
    if (const std::optional<FolderFault> fault = PrivateFolderFault(folder, error))
        return passOver(folder, *fault, error);
    return wxString::FromUTF8(folder) + "/";
}

bool RestoreInstanceFolder(const wxString& folder)
{
    std::string path = folder.utf8_string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat info = {};
    if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        mkdir(path.c_str(), 0700);
    return IsPrivateFolder(path);
}

namespace {

// The host and the display number of a display name ("host:number.screen"),
// a "unix" host being the local one; nothing when it does not parse.
std::optional<std::pair<std::string, std::string>> DisplayServer(const wxString& name)
{
    const std::string text = name.utf8_string();
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host == "unix")
        host.clear();
    const std::string number = text.substr(colon + 1, text.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::make_pair(host, number);
}

} // namespace

bool IsSameDisplay(const wxString& first, const wxString& second)
{
    const auto firstServer = DisplayServer(first);
    const auto secondServer = DisplayServer(second);
    if (!firstServer || !secondServer)
        return first == second;
    return *firstServer == *secondServer;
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
    if (platform::NameLeadsTo(path, fd))
        unlink(path.c_str());
    close(fd);
}

bool InstanceLock::StillHeld() const
{
    return platform::NameLeadsTo(path, fd);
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
        if (!platform::NameLeadsTo(path, lock.Get()))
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
        const uint32_t length = ReadLength(bytes.data() + used);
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
    case IPC_REQUEST: {
        std::string data;
        if (!server.OnRequest(topic, message.name, data)) {
            reply.push_back(static_cast<char>(IPC_FAIL));
            return true;
        }
        reply.push_back(static_cast<char>(IPC_REQUEST_REPLY));
        AppendLength(reply, data.size());
        reply += data;
        return true;
    }
    case IPC_ADVISE_START:
    case IPC_ADVISE_STOP:
        // There is nothing to advise of.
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

int stServer::Create(const wxString& name)
{
    serviceName = name;
    return socket.Listen(serviceName.utf8_string());
}

int stServer::KeepListening()
{
    return serviceName.empty() ? EINVAL : socket.ListenAgain();
}

bool stServer::OnRequest(const wxString& topic, const std::string& item, std::string& data) const
{
    if (topic != appName || item != displayItem || display.empty())
        return false;
    data = display.utf8_string();
    data.push_back('\0');
    return true;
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
                                 const wxString& text, std::chrono::milliseconds timeout,
                                 const wxString& display, wxString* instanceDisplay)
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

    char reply = 0;
    if (!ReceiveAll(channel.Get(), &reply, 1, deadline))
        return InstanceAnswer::NoAnswer;
    if (reply != IPC_CONNECT)
        return InstanceAnswer::Refused;

    if (!display.empty()) {
        std::string ask;
        ask.push_back(static_cast<char>(IPC_REQUEST));
        AppendLength(ask, std::strlen(displayItem));
        ask += displayItem;
        ask.push_back(static_cast<char>(wxIPC_UTF8TEXT));
        if (!SendAll(channel.Get(), ask, deadline) ||
            !ReceiveAll(channel.Get(), &reply, 1, deadline))
            return InstanceAnswer::NoAnswer;
        // An instance that does not tell (an earlier build) is asked all the
        // same.
        if (reply == IPC_REQUEST_REPLY) {
            char length[4];
            if (!ReceiveAll(channel.Get(), length, sizeof(length), deadline))
                return InstanceAnswer::NoAnswer;
            const uint32_t size = ReadLength(length);
            if (size > maxDataBytes)
                return InstanceAnswer::NoAnswer;
            std::string theirs(size, '\0');
            if (!ReceiveAll(channel.Get(), theirs.data(), size, deadline))
                return InstanceAnswer::NoAnswer;
            // The toolkit's text ends in a zero byte.
            theirs.resize(std::strlen(theirs.c_str()));
            const wxString theirDisplay = wxString::FromUTF8(theirs);
            if (instanceDisplay)
                *instanceDisplay = theirDisplay;
            if (!IsSameDisplay(display, theirDisplay)) {
                SendAll(channel.Get(), std::string(1, static_cast<char>(IPC_DISCONNECT)), deadline);
                return InstanceAnswer::OtherDisplay;
            }
        } else if (reply != IPC_FAIL) {
            return InstanceAnswer::NoAnswer;
        }
    }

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
