#pragma once

// One running instance per user: the lock that tells whether one runs
// already, and the channel over which a later start asks the running one to
// show or hide its main window, or to end. The channel speaks the toolkit's
// IPC protocol on a Unix socket beside the lock, in a folder of the user's
// alone (the socket itself 0600): another user can neither wake nor close the
// instance.

#include "Platform/LocalSocketServer.h"

#include <wx/ipcbase.h>
#include <wx/string.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The name of the instance: application name + "_" + login name.
wxString GetInstanceName(const wxString& appName);

// Why a folder was not taken for the lock and the socket.
enum class FolderFault
{
    // A relative path.
    NotAbsolute,
    // Too long for the socket's path to fit into a socket address.
    TooLong,
    // It cannot be made or looked at (`error` says why).
    CannotMake,
    // A link, or something else that is no folder.
    NotAFolder,
    // It belongs to another user.
    OtherOwner,
    // Others may enter or change it.
    OpenToOthers,
};

struct UnusableFolder
{
    wxString path;
    FolderFault fault;
    // The system's error number of CannotMake.
    int error = 0;

    // Why it was not taken, for the user.
    wxString Reason() const;
};

// The folder of the lock and the socket: $XDG_RUNTIME_DIR when it names a
// folder that is the user's alone, else a folder of our own in $TMPDIR (or
// /tmp) made so (as a session without a runtime folder needs). Empty when
// neither can be had: the program then runs without a single-instance check.
// The folders passed over, and why, go into `passedOver`.
wxString GetInstanceFolder(const wxString& appName,
                           std::vector<UnusableFolder>* passedOver = nullptr);

// Makes the folder of the lock and the socket again (0700) when it is gone:
// a cleaner of temporary files removes a folder it finds unused. Whether it
// is a folder of the user's alone afterwards.
bool RestoreInstanceFolder(const wxString& folder);

// Whether two display names (as DISPLAY gives them) name one display: the
// screen number and a "unix" host make no difference. Names that do not
// parse are compared as they stand.
bool IsSameDisplay(const wxString& first, const wxString& second);

// The socket of the instance's channel: the folder + instance name + "_server".
wxString GetInstanceServiceName(const wxString& folder, const wxString& appName);

// Topics of the channel: the application name asks to show or hide the main
// window; this one asks the instance to end without asking the user (what an
// installer or an uninstaller sends).
extern const char* const closeInstanceTopic;

// The item that a client of the application-name topic may request before
// its execute: the display the instance shows its window on (UTF-8 text and
// a zero byte). A later start on another display does not toggle a window
// that its user cannot see.
extern const char* const displayItem;

// The lock that tells whether an instance runs: an flock() on a file of the
// instance's folder, held for as long as the instance runs. The kernel lets
// go of it when the process ends, however it ends, so what the file holds
// does not matter: empty, anything written into it, read-only, or left by a
// killed instance, it is the lock; nothing is ever written into it, so a
// full folder takes nothing from it either. What stands at the path and is
// no lock file that an instance could hold (a folder, a link, a socket, a
// file of another owner) is replaced; a link is never followed.
class InstanceLock
{
public:
    enum class State
    {
        // This process holds it: it is the instance.
        Held,
        // Another process holds it: an instance runs.
        HeldByAnother,
        // It cannot be had (the folder cannot take a file, a folder with
        // files in it stands at the path): Error() tells why.
        Unavailable,
    };

    InstanceLock() = default;
    // Lets go of the lock, removing the file first (a start that opened it
    // meanwhile finds that its name now leads elsewhere, and tries again).
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries to take the lock at `path`, without waiting.
    State Acquire(const wxString& path);

    // Whether this process holds the lock and its path still leads to the
    // file locked: a cleaner of the folder may have removed it, and a later
    // start then finds no lock there.
    bool StillHeld() const;

    // The system's error number of an unavailable lock.
    int Error() const { return error; }

private:
    enum class Opened
    {
        Yes,
        // What stood at the path was replaced or mended: to be tried again.
        Again,
        Failed,
    };

    // Opens the file at `path` as a lock file that this user alone can
    // open (into `opened`), mending or replacing what else stands there.
    Opened OpenLockFile(int& opened);

    std::string path;
    int fd = -1;
    int error = 0;
};

class stServer;

// One client of the running instance's channel: reads the toolkit's IPC
// messages from its bytes (a connect to a topic, then execute requests, then
// a disconnect) and answers them as the toolkit's server would. Every message
// is bounded to what the program's instances say to each other; a client that
// sends a longer one, more of them, or bytes that are no message, is dropped.
class stConnection : public platform::LocalSocketSession
{
public:
    explicit stConnection(stServer& server);

    bool OnReceived(const char* data, size_t size, std::string& reply) override;

    // Runs the request of the connection's topic (the data is not used) at
    // the next turn of the event loop, outside the socket's handling. Always
    // reports success.
    bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format);

    // One message of the protocol as a client sends it.
    struct Message;

private:
    // What the message asks for; false ends the connection.
    bool Handle(const Message& message, std::string& reply);

    stServer& server;
    std::string pending;
    // The topic's request once the connect was accepted.
    std::function<void()> request;
    wxString topic;
    int messages = 0;
};

// The channel of the running instance: the toolkit's IPC protocol on a Unix
// socket, served by a server of ours that never waits on a client on the
// user-interface thread (the toolkit's own reads each message whole there,
// of whatever length it announces).
class stServer
{
public:
    stServer(const wxString& appName, std::function<void()> onToggle, std::function<void()> onClose,
             platform::LocalSocketLimits limits = platform::LocalSocketLimits());

    // Listens at the socket `serviceName` (a path), replacing what stands
    // there (the socket file of a killed instance, a stray file or empty
    // folder); 0, or the system's error number when it cannot. Only while
    // the instance's lock is held: a running instance may listen there.
    int Create(const wxString& serviceName);

    // Listens at the socket of the last `Create` again when its file is gone
    // (a cleaner of the folder) or replaced, unless another server answers
    // there now; 0 when it listens there, else the system's error number.
    int KeepListening();

    // The display named to clients that request `displayItem`; none is
    // named while it is empty.
    void SetDisplay(const wxString& name) { display = name; }

    // The request of a topic: the application-name topic while no modal
    // dialog of the program runs (the window must not jump away from a
    // dialog that waits for an answer), and the close topic at any time;
    // nothing (refused) for anything else.
    std::function<void()> OnAcceptConnection(const wxString& topic);

    // The answer to the request of `item` on a connection of `topic` (the
    // toolkit's UTF-8 text with its zero byte): the display, on the
    // application-name topic; false for anything else.
    bool OnRequest(const wxString& topic, const std::string& item, std::string& data) const;

    // Clients connected now.
    size_t ClientCount() const { return socket.ClientCount(); }

private:
    wxString appName;
    wxString display;
    wxString serviceName;
    std::function<void()> onToggle;
    std::function<void()> onClose;
    // Last: its clients refer to this server.
    platform::LocalSocketServer socket;
};

// How the running instance took a request.
enum class InstanceAnswer
{
    Delivered,
    // Refused: a modal dialog of the program runs (or the topic is unknown).
    Refused,
    // It did not answer in time (hung, stopped, or ending).
    NoAnswer,
    // Nothing listens at the socket.
    NoServer,
    // It shows its window on another display than the one asked for: the
    // request was not sent.
    OtherDisplay,
};

// The other end of the channel: asks the instance listening at `serviceName`
// to run the request of `topic` with `text` as data (UTF-8 and a zero byte,
// the toolkit's UTF-8 text format). Unlike the toolkit's client, which waits
// for a hung server for minutes, it gives up after `timeout`.
class stClient
{
public:
    // With a `display`, the instance is asked for its own first, and the
    // request goes only to an instance on that display (or one that does not
    // tell); the instance's display goes into `instanceDisplay`.
    static InstanceAnswer Execute(const wxString& serviceName, const wxString& topic,
                                  const wxString& text, std::chrono::milliseconds timeout,
                                  const wxString& display = wxString(),
                                  wxString* instanceDisplay = nullptr);
};
