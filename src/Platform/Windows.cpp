#include "Platform/Windows.h"

#include "Base/ProcessSockets.h"
#include "Base/Processes.h"
#include "Platform/XInternal.h"

#include <wx/utils.h>

#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <array>
#include <map>

namespace platform {
namespace {

struct ClientRange
{
    XID base = 0;
    XID mask = 0;
    bool Holds(Window window) const { return mask != 0 && (window & ~mask) == base; }
};

PropertyValue ReadWindowProperty(XConnection& connection, Window window, const char* name)
{
    PropertyValue value;
    XErrorTrap trap(connection.Display());
    if (!ReadProperty(connection.Display(), window, connection.Atom(name), false, value) ||
        trap.Received() != 0)
        return PropertyValue();
    return value;
}

wxString Latin1ToString(const std::string& bytes)
{
    wxString text;
    for (char c : bytes)
        text += wxUniChar(static_cast<unsigned char>(c));
    return text;
}

std::vector<Window> RootWindowList(XConnection& connection, const char* name)
{
    const PropertyValue value = ReadWindowProperty(connection, connection.Root(), name);
    const auto longs = PropertyLongs(value);
    return std::vector<Window>(longs.begin(), longs.end());
}

// The range of resource ids of the client that made `window`.
ClientRange ClientOf(XConnection& connection, Window window)
{
    ClientRange range;
    if (!connection.HasXRes())
        return range;
    int count = 0;
    XResClient* clients = nullptr;
    XErrorTrap trap(connection.Display());
    if (!XResQueryClients(connection.Display(), &count, &clients) || trap.Received() != 0)
        return range;
    XReplyPtr<XResClient> owned(clients);
    for (int i = 0; i < count; ++i) {
        const ClientRange candidate{clients[i].resource_base, clients[i].resource_mask};
        if (candidate.Holds(window))
            return candidate;
    }
    return range;
}

// The process that opened the connection of the client that made `window`:
// the X-Resource extension asks the kernel at connection time; without it,
// the _NET_WM_PID the program put on the window. 0 when neither tells.
long ConnectingPid(XConnection& connection, Window window)
{
    if (connection.HasXRes()) {
        XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* values = nullptr;
        XErrorTrap trap(connection.Display());
        const Status status = XResQueryClientIds(connection.Display(), 1, &spec, &count, &values);
        const bool ok = trap.Received() == 0 && status == Success;
        long pid = 0;
        for (long i = 0; ok && i < count; ++i) {
            const pid_t found = XResGetClientPid(&values[i]);
            if (found > 0) {
                pid = found;
                break;
            }
        }
        if (values)
            XResClientIdsDestroy(count, values);
        if (pid > 0)
            return pid;
    }
    const auto longs = PropertyLongs(ReadWindowProperty(connection, window, "_NET_WM_PID"));
    return longs.empty() ? 0 : static_cast<long>(longs[0]);
}

// How many connections the server holds for each connecting process.
std::map<long, int> ConnectionsPerPid(XConnection& connection)
{
    std::map<long, int> counts;
    XResClientIdSpec spec{None, XRES_CLIENT_ID_PID_MASK}; // every client
    long count = 0;
    XResClientIdValue* values = nullptr;
    XErrorTrap trap(connection.Display());
    const Status status = XResQueryClientIds(connection.Display(), 1, &spec, &count, &values);
    if (trap.Received() == 0 && status == Success) {
        for (long i = 0; i < count; ++i) {
            const pid_t pid = XResGetClientPid(&values[i]);
            if (pid > 0)
                ++counts[pid];
        }
    }
    if (values)
        XResClientIdsDestroy(count, values);
    return counts;
}

// The live process that holds a connection whose connecting process has
// ended. Programs that serve a selection in the background (xclip, xsel)
// connect, take the selection, fork and end the parent; the child serves on
// the inherited connection, and the server still names the parent. Nothing in
// /proc ties the child to its ended parent any more: it was handed to a reaper
// (its parent id changed), the parent's session and process group can no
// longer be read, and xsel even starts a session of its own. What does tie it
// is the connection itself: the kernel's socket diagnostics pair the server's
// end of every connection with the client's end, so the client ends of all
// connections to our display are known, and a process that holds more of
// them than the server counts for its own id holds an inherited one. Fork
// hands out the next free id, so the scan starts after the ended parent's id
// and usually stops at the first process it reads.
HolderScan ConnectionHolder(XConnection& connection, long endedPid)
{
    if (!connection.HasXRes())
        return HolderScan{};
    const std::string server = UnixPeerAddress(ConnectionNumber(connection.Display()));
    if (server.empty())
        return HolderScan{}; // a display reached over the network
    // No answer in time (or none from the kernel at all) is no "none".
    const std::optional<SocketInodes> clients = ClientSocketsOf(server);
    if (!clients)
        return HolderScan{0, false};
    const std::map<long, int> counts = ConnectionsPerPid(connection);
    return FindInheritedSocketHolder(endedPid, *clients, [&counts](long pid) {
        const auto found = counts.find(pid);
        return found == counts.end() ? 0 : found->second;
    });
}

// The answers for the last few windows whose connecting process had ended.
InheritedHolderCache holderAnswers;

long CachedConnectionHolder(XConnection& connection, Window window, long endedPid)
{
    return holderAnswers.Holder(window, endedPid,
                                [&] { return ConnectionHolder(connection, endedPid); });
}

// Titles are read as into buffers of 260 and 256 characters.
constexpr size_t maxTitleLength = 259;
constexpr size_t maxFallbackTitleLength = 255;

wxString Truncated(const wxString& text, size_t length)
{
    return text.length() > length ? text.Left(length) : text;
}

} // namespace

XWindowId GetActiveWindow()
{
    XConnection* connection = XConnection::Get();
    if (!connection)
        return 0;
    const auto longs =
        PropertyLongs(ReadWindowProperty(*connection, connection->Root(), "_NET_ACTIVE_WINDOW"));
    return longs.empty() ? 0 : longs[0];
}

XWindowId GetFocusWindow()
{
    XConnection* connection = XConnection::Get();
    if (!connection)
        return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(connection->Display(), &focus, &revert);
    return focus == None || focus == PointerRoot ? 0 : focus;
}

bool ActivateWindow(XWindowId window, unsigned long time)
{
    XConnection* connection = XConnection::Get();
    if (!connection || window == 0)
        return false;
    Display* display = connection->Display();
    XErrorTrap trap(display);
    if (ReadWindowProperty(*connection, connection->Root(), "_NET_SUPPORTING_WM_CHECK").type ==
        None) {
        // Nobody manages the windows: the focus is ours to set.
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, time);
        return trap.Sync() == 0;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = connection->Atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // source: a pager, acting for the user
    event.xclient.data.l[1] = static_cast<long>(time);
    event.xclient.data.l[2] = static_cast<long>(GetActiveWindow());
    XSendEvent(display, connection->Root(), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    return trap.Sync() == 0;
}

bool IsWindowViewable(XWindowId window)
{
    XConnection* connection = XConnection::Get();
    if (!connection || window == 0)
        return false;
    XWindowAttributes attributes;
    XErrorTrap trap(connection->Display());
    const Status status = XGetWindowAttributes(connection->Display(), window, &attributes);
    return trap.Received() == 0 && status != 0 && attributes.map_state == IsViewable;
}

bool IsWindowManaged(XWindowId window)
{
    XConnection* connection = XConnection::Get();
    if (!connection || window == 0)
        return false;
    if (ReadWindowProperty(*connection, connection->Root(), "_NET_SUPPORTING_WM_CHECK").type ==
        None)
        return IsWindowViewable(window);
    // ICCCM: the manager puts WM_STATE on the windows it manages, NormalState
    // (1) or IconicState (3).
    const auto state = PropertyLongs(ReadWindowProperty(*connection, window, "WM_STATE"));
    return !state.empty() && (state[0] == 1 || state[0] == 3);
}

wxRect GetWindowRect(XWindowId window)
{
    XConnection* connection = XConnection::Get();
    const XWindowId outer = GetTopLevelWindow(window);
    if (!connection || outer == 0)
        return wxRect();
    Display* display = connection->Display();
    XErrorTrap trap(display);
    Window root = None;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, outer, &root, &x, &y, &width, &height, &border, &depth) ||
        trap.Received() != 0)
        return wxRect();
    return wxRect(x, y, static_cast<int>(width), static_cast<int>(height));
}

XWindowId FindTaskbarWindow()
{
    XConnection* connection = XConnection::Get();
    if (!connection)
        return 0;
    const Atom dock = connection->Atom("_NET_WM_WINDOW_TYPE_DOCK");
    for (Window window : RootWindowList(*connection, "_NET_CLIENT_LIST")) {
        for (unsigned long type :
             PropertyLongs(ReadWindowProperty(*connection, window, "_NET_WM_WINDOW_TYPE"))) {
            if (type == dock)
                return window;
        }
    }
    return 0;
}

bool IsWindow(XWindowId window)
{
    XConnection* connection = XConnection::Get();
    if (!connection || window == 0)
        return false;
    XWindowAttributes attributes;
    XErrorTrap trap(connection->Display());
    const Status status = XGetWindowAttributes(connection->Display(), window, &attributes);
    return trap.Received() == 0 && status != 0;
}

XWindowId GetTopLevelWindow(XWindowId window)
{
    XConnection* connection = XConnection::Get();
    if (!connection || window == 0)
        return 0;
    Display* display = connection->Display();
    const Window root = connection->Root();
    Window current = window;
    XErrorTrap trap(display);
    for (int depth = 0; depth < 64; ++depth) {
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &rootReturn, &parent, &children, &count))
            return 0;
        XReplyPtr<Window> owned(children);
        if (parent == None || parent == root)
            return current;
        current = parent;
    }
    return current;
}

wxString GetWindowTitle(XWindowId window)
{
    XConnection* connection = XConnection::Get();
    if (!connection || window == 0)
        return wxString();
    const PropertyValue netName = ReadWindowProperty(*connection, window, "_NET_WM_NAME");
    if (netName.type != None && netName.format == 8 && !netName.bytes.empty())
        return wxString::FromUTF8(netName.bytes.data(), netName.bytes.size());
    const PropertyValue name = ReadWindowProperty(*connection, window, "WM_NAME");
    if (name.type == None || name.format != 8 || name.bytes.empty())
        return wxString();
    const std::string type = connection->AtomName(name.type);
    if (type == "UTF8_STRING")
        return wxString::FromUTF8(name.bytes.data(), name.bytes.size());
    if (type == "COMPOUND_TEXT") {
        XTextProperty text{reinterpret_cast<unsigned char*>(const_cast<char*>(name.bytes.data())),
                           name.type, 8, name.bytes.size()};
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(connection->Display(), &text, &list, &count) >= 0 && list) {
            wxString title = count > 0 ? wxString::FromUTF8(list[0]) : wxString();
            XFreeStringList(list);
            return title;
        }
    }
    return Latin1ToString(name.bytes);
}

namespace {

// The process of `window`, made by the client whose connecting process is
// `pid`. A live connecting process is taken as it is: its id could only
// belong to another process by now after the ids had gone all the way round.
// One that is ending has let go of its program already, before it is
// reported ended.
long WindowPid(XConnection& connection, Window window, long pid)
{
    if (pid <= 0 || (ProcessIsLive(pid) && !GetProcessProgramName(pid).empty()))
        return pid;
    return CachedConnectionHolder(connection, window, pid);
}

} // namespace

long GetWindowPid(XWindowId window)
{
    XConnection* connection = XConnection::Get();
    if (!connection || window == 0)
        return 0;
    return WindowPid(*connection, window, ConnectingPid(*connection, window));
}

wxString GetProcessProgramName(long pid)
{
    const std::string path = GetProcessExecutablePath(pid);
    const size_t slash = path.rfind('/');
    return wxString::FromUTF8(path.substr(slash == std::string::npos ? 0 : slash + 1));
}

namespace {

std::vector<XWindowId> ClientTopLevelWindows(XConnection& connection, const ClientRange& client)
{
    std::vector<XWindowId> result;
    if (client.mask == 0)
        return result;
    std::vector<Window> list = RootWindowList(connection, "_NET_CLIENT_LIST_STACKING");
    if (list.empty())
        list = RootWindowList(connection, "_NET_CLIENT_LIST");
    else
        std::reverse(list.begin(), list.end()); // listed bottom to top
    for (Window candidate : list) {
        if (client.Holds(candidate))
            result.push_back(candidate);
    }
    return result;
}

// What does not change while a clipboard owner's window lives: its top-level
// window, its program and the client that made it. Clipboard owners keep
// their window for many changes, and finding the program takes several
// round trips and reads of /proc.
struct OwnerAnswer
{
    Window window = None;
    long connectingPid = 0; // as the server names it: the window's identity
    XWindowId topLevel = 0;
    long pid = 0;
    wxString program;
    ClientRange client;
    bool clientKnown = false;
};
std::array<OwnerAnswer, 8> ownerAnswers;
std::size_t nextOwnerAnswer = 0;

// The answer kept for `window`, when it is still the window it was: the id
// of a destroyed window comes back with the next client that takes its
// slot, and that client is another connecting process (one X-Resource query
// tells). Without the extension nothing is kept.
OwnerAnswer* KeptOwnerAnswer(Window window, long connectingPid)
{
    if (connectingPid <= 0)
        return nullptr;
    for (OwnerAnswer& answer : ownerAnswers) {
        if (answer.window == window && answer.connectingPid == connectingPid &&
            ProcessIsLive(answer.pid))
            return &answer;
    }
    return nullptr;
}

} // namespace

std::vector<XWindowId> GetClientTopLevelWindows(XWindowId window)
{
    XConnection* connection = XConnection::Get();
    if (!connection || window == 0)
        return std::vector<XWindowId>();
    return ClientTopLevelWindows(*connection, ClientOf(*connection, window));
}

void GetWindowProgramAndTitle(XWindowId window, wxString& program, wxString& title)
{
    program.clear();
    title.clear();
    XConnection* connection = XConnection::Get();
    if (!connection || window == 0)
        return;
    const long connectingPid = connection->HasXRes() ? ConnectingPid(*connection, window) : 0;
    OwnerAnswer* kept = KeptOwnerAnswer(window, connectingPid);
    XWindowId topLevel = 0;
    long pid = 0;
    if (kept) {
        topLevel = kept->topLevel;
        pid = kept->pid;
        program = kept->program;
    } else {
        if (!IsWindow(window))
            return;
        topLevel = GetTopLevelWindow(window);
        // The server's answer of above serves here too.
        const long connecting =
            connection->HasXRes() ? connectingPid : ConnectingPid(*connection, window);
        pid = WindowPid(*connection, window, connecting);
        program = GetProcessProgramName(pid);
        if (program.empty() && pid > 0) {
            // The connecting process ended between the two questions
            // (xclip's, which forks a child to serve and exits): asked again,
            // the owner's connection names the child that holds it.
            pid = WindowPid(*connection, window, connecting);
            program = GetProcessProgramName(pid);
        }
        if (!program.empty() && connectingPid > 0) {
            OwnerAnswer& answer = ownerAnswers[nextOwnerAnswer];
            nextOwnerAnswer = (nextOwnerAnswer + 1) % ownerAnswers.size();
            answer = OwnerAnswer{window, connectingPid, topLevel, pid, program, {}, false};
            kept = &answer;
        }
    }
    title = Truncated(GetWindowTitle(topLevel), maxTitleLength);
    // Asked for only when needed, and once.
    XWindowId active = 0;
    bool activeKnown = false;
    auto activeWindow = [&] {
        if (!activeKnown) {
            active = GetActiveWindow();
            activeKnown = true;
        }
        return active;
    };
    long activePid = -1;
    auto activeWindowPid = [&] {
        if (activePid < 0)
            activePid = activeWindow() != 0 ? GetWindowPid(activeWindow()) : 0;
        return activePid;
    };
    if (program.empty() && activeWindow() != 0) {
        // The owner's program cannot be told (a client of another machine or
        // user, or a server that names no process): the change is taken to
        // come from the program of the active window, whose title follows.
        // Never from ours: our own changes are told apart before this.
        if (activeWindowPid() != static_cast<long>(wxGetProcessId())) {
            pid = activeWindowPid();
            program = GetProcessProgramName(pid);
        }
    }
    if (program.empty())
        return;
    if (title.empty()) {
        // Clipboard owners are mostly hidden windows: the title is that of
        // the program's active window, else of its topmost listed one.
        if (activeWindow() != 0 && activeWindow() != topLevel && activeWindowPid() == pid)
            title = Truncated(GetWindowTitle(activeWindow()), maxFallbackTitleLength);
        if (title.empty()) {
            ClientRange client;
            if (kept && kept->clientKnown) {
                client = kept->client;
            } else {
                client = ClientOf(*connection, window);
                if (kept) {
                    kept->client = client;
                    kept->clientKnown = true;
                }
            }
            for (XWindowId listed : ClientTopLevelWindows(*connection, client)) {
                title = Truncated(GetWindowTitle(listed), maxFallbackTitleLength);
                if (!title.empty())
                    break;
            }
        }
    }
    if (program.length() >= 4 && program.Right(4).Lower() == ".exe")
        program.RemoveLast(4);
}

} // namespace platform
