#pragma once

// One running instance per user: the lock that tells whether one runs
// already, and the channel over which a later start asks the running one to
// show or hide its main window, or to end. The channel is the toolkit's IPC
// on a Unix socket beside the lock, in a folder of the user's alone (the
// socket itself 0600): another user can neither wake nor close the instance.

#include <wx/sckipc.h>

#include <chrono>
#include <functional>

// The name of the instance: application name + "_" + login name.
wxString GetInstanceName(const wxString& appName);

// The folder of the lock and the socket: $XDG_RUNTIME_DIR when it names a
// folder that is the user's alone, else a folder of our own in /tmp made so
// (as a session without a runtime folder needs). Empty when neither can be
// had: the program then runs without a single-instance check.
wxString GetInstanceFolder(const wxString& appName);

// The socket of the instance's channel: the folder + instance name + "_server".
wxString GetInstanceServiceName(const wxString& folder, const wxString& appName);

// Topics of the channel: the application name asks to show or hide the main
// window; this one asks the instance to end without asking the user (what an
// installer or an uninstaller sends).
extern const char* const closeInstanceTopic;

// Removes the lock file at `path` when the instance that made it is gone: it
// names a process but nobody holds its lock any more (a process's file locks
// end with it, also when it was killed or its number went to another process).
// True when it removed one.
bool RemoveStaleInstanceLock(const wxString& path);

// The connection of one request to the running instance, on its side.
class stConnection : public wxTCPConnection
{
public:
    explicit stConnection(std::function<void()> onExecute);

    // Runs the request of the connection's topic (the data is not used) when
    // the other end is a process of the same user. Always reports success.
    bool OnExecute(const wxString& topic, const void* data, size_t size,
                   wxIPCFormat format) override;

private:
    std::function<void()> onExecute;
};

// The channel of the running instance.
class stServer : public wxTCPServer
{
public:
    stServer(const wxString& appName, std::function<void()> onToggle,
             std::function<void()> onClose);

    // Listens at the socket `serviceName` (a path), replacing a socket file
    // that a killed instance left there; false when it cannot.
    bool Create(const wxString& serviceName) override;

    // The application-name topic while no modal dialog of the program runs
    // (the window must not jump away from a dialog that waits for an
    // answer), and the close topic at any time; nothing else.
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;

private:
    wxString appName;
    std::function<void()> onToggle;
    std::function<void()> onClose;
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
};

// The other end of the channel: asks the instance listening at `serviceName`
// to run the request of `topic` with `text` as data (UTF-8 and a zero byte,
// the toolkit's UTF-8 text format). Unlike the toolkit's client, which waits
// for a hung server for minutes, it gives up after `timeout`.
class stClient
{
public:
    static InstanceAnswer Execute(const wxString& serviceName, const wxString& topic,
                                  const wxString& text, std::chrono::milliseconds timeout);
};
