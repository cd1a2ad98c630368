#pragma once

// The program's own X connections. The UI thread shares one connection,
// watched from the GLib main loop so that its events reach registered handlers
// on the UI thread; a module that must answer other clients while the UI thread
// sleeps (the clipboard owner) opens a connection of its own. Errors on our
// connections are recorded for the code that caused them and never end the
// process; errors on GTK's connection still go to GTK.

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace platform {

using XAtomId = unsigned long;
using XWindowId = unsigned long;

// The name of the display GTK uses, as DISPLAY gives it (":1"); empty
// before the toolkit has one.
std::string DisplayName();

// An X connection of our own on the display GTK uses, closed by the destructor.
// Use it from one thread at a time.
class XDisplayConnection
{
public:
    // Null when no display can be opened.
    static std::unique_ptr<XDisplayConnection> Open();
    ~XDisplayConnection();
    XDisplayConnection(const XDisplayConnection&) = delete;
    XDisplayConnection& operator=(const XDisplayConnection&) = delete;

    _XDisplay* Display() const { return display; }
    int Fd() const;
    XWindowId Root() const;
    // Atoms are the same on every connection to a server, so one cache serves
    // all connections.
    XAtomId Atom(const char* name) const;
    XAtomId Atom(const std::string& name) const { return Atom(name.c_str()); }
    std::string AtomName(XAtomId atom) const;
    // Names of several atoms in one round trip; empty for invalid atoms.
    std::vector<std::string> AtomNames(const std::vector<XAtomId>& atoms) const;

private:
    explicit XDisplayConnection(_XDisplay* display);
    _XDisplay* display;
};

// Catches the X errors that requests of one of our connections cause between
// its construction and `Sync`. An inner trap takes the errors of its own span;
// the enclosing trap's record is restored when it ends.
class XErrorTrap
{
public:
    explicit XErrorTrap(_XDisplay* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits until the server has handled every request so far and returns the
    // first error code seen since construction (0 when none). X errors arrive
    // asynchronously: only a synced trap is a reliable answer.
    int Sync();
    // The first error code seen since construction, without waiting. Right
    // after a request that has a reply this is as reliable as `Sync`: the
    // server answers in order, so every error of the requests before has
    // come in with the reply, and the round trip of a sync is saved.
    int Received() const;

private:
    _XDisplay* display;
    int outerError = 0;
};

// The UI thread's connection. Events are read by a GLib source and handed to
// the handlers registered for their type, in registration order.
class XConnection
{
public:
    // The shared connection, opened on first use; null without a display.
    // Call from the UI thread only, after the toolkit has started.
    static XConnection* Get();
    // The shared connection if it is open now; never opens it (safe while the
    // process ends, when the connection may already be closed).
    static XConnection* Existing();

    using Handler = std::function<void(const _XEvent&)>;

    // Keeps a handler registered for as long as it lives.
    class Registration
    {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        ~Registration();
        void Reset();

    private:
        friend class XConnection;
        explicit Registration(int handlerId) : id(handlerId) {}
        int id = 0;
    };

    [[nodiscard]] Registration AddHandler(int eventType, Handler handler);

    _XDisplay* Display() const { return connection->Display(); }
    const XDisplayConnection& Connection() const { return *connection; }
    XWindowId Root() const { return connection->Root(); }
    XAtomId Atom(const char* name) const { return connection->Atom(name); }
    std::string AtomName(XAtomId atom) const { return connection->AtomName(atom); }
    // The first event code of the XFixes extension, or -1 when it is missing.
    int XFixesEventBase() const { return xfixesEventBase; }
    bool HasXRes() const { return hasXRes; }

    // Hands every event already read or readable to its handlers now.
    void DispatchPending();

    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    struct Source; // the GLib source, defined in the .cpp file

private:
    explicit XConnection(std::unique_ptr<XDisplayConnection> connection);
    void Dispatch(const _XEvent& event);
    void RemoveHandler(int id);

    struct Entry
    {
        int id;
        int eventType;
        Handler handler;
        bool alive;
    };

    std::unique_ptr<XDisplayConnection> connection;
    Source* source = nullptr;
    std::vector<std::shared_ptr<Entry>> handlers;
    int nextHandlerId = 1;
    int xfixesEventBase = -1;
    bool hasXRes = false;
};

} // namespace platform
