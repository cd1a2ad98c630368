#include "Platform/XConnection.h"

#include "Base/EscapedExceptions.h"
#include "Platform/XInternal.h"

#include <X11/extensions/XRes.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdk.h>
#include <glib.h>
#include <wx/app.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// Our connections and the first error each one met while a trap was set. The
// handler runs on whichever thread made the failing call, hence the mutex;
// nobody calls Xlib while holding it.
class ErrorRegistry
{
public:
    static ErrorRegistry& Get()
    {
        static ErrorRegistry registry;
        return registry;
    }

    void Add(Display* display)
    {
        std::lock_guard lock(mutex);
        if (!installed) {
            // Installed after GTK has set its own, so GTK's errors go back to it.
            previous = XSetErrorHandler(&ErrorRegistry::OnError);
            installed = true;
        }
        displays[display] = 0;
    }

    void Remove(Display* display)
    {
        std::lock_guard lock(mutex);
        displays.erase(display);
    }

    // Starts a trap: returns what an enclosing trap had seen so far.
    int Reset(Display* display)
    {
        std::lock_guard lock(mutex);
        const int outer = displays[display];
        displays[display] = 0;
        return outer;
    }

    void Restore(Display* display, int outer)
    {
        std::lock_guard lock(mutex);
        auto it = displays.find(display);
        if (it != displays.end())
            it->second = outer;
    }

    int FirstError(Display* display)
    {
        std::lock_guard lock(mutex);
        auto it = displays.find(display);
        return it == displays.end() ? 0 : it->second;
    }

private:
    static int OnError(Display* display, XErrorEvent* error)
    {
        XErrorHandler chained = nullptr;
        {
            ErrorRegistry& self = Get();
            std::lock_guard lock(self.mutex);
            auto it = self.displays.find(display);
            if (it != self.displays.end()) {
                // Ours: the code that made the request reads it from its trap.
                if (it->second == 0)
                    it->second = error->error_code;
                return 0;
            }
            chained = self.previous;
        }
        return chained ? chained(display, error) : 0;
    }

    std::mutex mutex;
    std::map<Display*, int> displays;
    XErrorHandler previous = nullptr;
    bool installed = false;
};

class AtomCache
{
public:
    static AtomCache& Get()
    {
        static AtomCache cache;
        return cache;
    }

    Atom Intern(Display* display, const char* name)
    {
        {
            std::lock_guard lock(mutex);
            auto it = atoms.find(name);
            if (it != atoms.end())
                return it->second;
        }
        const Atom atom = XInternAtom(display, name, False);
        std::lock_guard lock(mutex);
        atoms.emplace(name, atom);
        names.emplace(atom, name);
        return atom;
    }

    std::string Name(Display* display, Atom atom)
    {
        if (atom == None)
            return std::string();
        {
            std::lock_guard lock(mutex);
            auto it = names.find(atom);
            if (it != names.end())
                return it->second;
        }
        std::string name;
        {
            // An atom from another client may be invalid: BadAtom is expected.
            XErrorTrap trap(display);
            XReplyPtr<char> text(XGetAtomName(display, atom));
            if (trap.Sync() != 0 || !text)
                return std::string();
            name = text.get();
        }
        std::lock_guard lock(mutex);
        names.emplace(atom, name);
        atoms.emplace(name, atom);
        return name;
    }

    std::vector<std::string> Names(Display* display, const std::vector<Atom>& list)
    {
        std::vector<std::string> result(list.size());
        std::vector<Atom> unknown;
        {
            std::lock_guard lock(mutex);
            for (size_t i = 0; i < list.size(); ++i) {
                auto it = names.find(list[i]);
                if (it != names.end())
                    result[i] = it->second;
                else if (list[i] != None)
                    unknown.push_back(list[i]);
            }
        }
        if (unknown.empty())
            return result;
        // One round trip for all; when one atom is bad the request fails as a
        // whole, and the names are then asked one by one.
        std::vector<char*> texts(unknown.size(), nullptr);
        int error = 0;
        {
            XErrorTrap trap(display);
            const Status status = XGetAtomNames(display, unknown.data(),
                                                static_cast<int>(unknown.size()), texts.data());
            error = trap.Sync();
            if (!status)
                error = error ? error : BadAtom;
        }
        if (error == 0) {
            std::lock_guard lock(mutex);
            for (size_t i = 0; i < unknown.size(); ++i) {
                if (texts[i]) {
                    names.emplace(unknown[i], texts[i]);
                    atoms.emplace(texts[i], unknown[i]);
                    XFree(texts[i]);
                }
            }
        } else {
            for (char* text : texts) {
                if (text)
                    XFree(text);
            }
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (result[i].empty())
                result[i] = Name(display, list[i]);
        }
        return result;
    }

private:
    std::mutex mutex;
    std::unordered_map<std::string, Atom> atoms;
    std::unordered_map<Atom, std::string> names;
};

XConnection* instance = nullptr;

} // namespace

bool ReadProperty(Display* display, Window window, Atom property, bool deleteIt,
                  PropertyValue& value, std::string* appendTo, size_t maxBytes)
{
    value = PropertyValue();
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long bytesAfter = 0;
    unsigned char* raw = nullptr;
    // One request for the whole value, or for as much of it as is wanted: the
    // length is in 32-bit units, and the server deletes the property only
    // when nothing of it is left behind.
    const long units = static_cast<long>(std::min<size_t>(maxBytes / 4, LONG_MAX / 4));
    const int status =
        XGetWindowProperty(display, window, property, 0, units, deleteIt ? True : False,
                           AnyPropertyType, &type, &format, &items, &bytesAfter, &raw);
    XReplyPtr<unsigned char> data(raw);
    if (status != Success)
        return false;
    value.type = type;
    value.format = format;
    value.items = items;
    value.cut = bytesAfter > 0;
    if (type == None || !data || items == 0)
        return true;
    std::string& target = appendTo ? *appendTo : value.bytes;
    const size_t start = target.size();
    if (format == 8) {
        target.append(reinterpret_cast<const char*>(data.get()), items);
    } else if (format == 16) {
        const auto* shorts = reinterpret_cast<const short*>(data.get());
        target.resize(start + items * 2);
        for (unsigned long i = 0; i < items; ++i) {
            const auto unit = static_cast<uint16_t>(shorts[i]);
            std::memcpy(&target[start + i * 2], &unit, 2);
        }
    } else if (format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data.get());
        target.resize(start + items * 4);
        for (unsigned long i = 0; i < items; ++i) {
            const auto item = static_cast<uint32_t>(longs[i]);
            std::memcpy(&target[start + i * 4], &item, 4);
        }
    }
    return true;
}

std::vector<unsigned long> PropertyLongs(const PropertyValue& value)
{
    std::vector<unsigned long> longs;
    if (value.format != 32)
        return longs;
    longs.resize(value.bytes.size() / 4);
    for (size_t i = 0; i < longs.size(); ++i) {
        uint32_t item = 0;
        std::memcpy(&item, &value.bytes[i * 4], 4);
        longs[i] = item;
    }
    return longs;
}

std::string DisplayName()
{
    GdkDisplay* display = gdk_display_get_default();
    const char* name = display ? gdk_display_get_name(display) : nullptr;
    return name ? name : std::string();
}

// --- XDisplayConnection ---

std::unique_ptr<XDisplayConnection> XDisplayConnection::Open()
{
    // The display GTK uses, so that every part of the program sees one desktop.
    const char* name = nullptr;
    if (GdkDisplay* gdkDisplay = gdk_display_get_default())
        name = gdk_display_get_name(gdkDisplay);
    ::Display* display = XOpenDisplay(name);
    if (!display)
        return nullptr;
    ErrorRegistry::Get().Add(display);
    return std::unique_ptr<XDisplayConnection>(new XDisplayConnection(display));
}

XDisplayConnection::XDisplayConnection(::Display* openedDisplay) : display(openedDisplay) {}

XDisplayConnection::~XDisplayConnection()
{
    XCloseDisplay(display);
    ErrorRegistry::Get().Remove(display);
}

int XDisplayConnection::Fd() const
{
    return ConnectionNumber(display);
}

XWindowId XDisplayConnection::Root() const
{
    return DefaultRootWindow(display);
}

XAtomId XDisplayConnection::Atom(const char* name) const
{
    return AtomCache::Get().Intern(display, name);
}

std::string XDisplayConnection::AtomName(XAtomId atom) const
{
    return AtomCache::Get().Name(display, atom);
}

std::vector<std::string> XDisplayConnection::AtomNames(const std::vector<XAtomId>& atoms) const
{
    return AtomCache::Get().Names(display, atoms);
}

// --- XErrorTrap ---

XErrorTrap::XErrorTrap(Display* trappedDisplay) : display(trappedDisplay)
{
    outerError = ErrorRegistry::Get().Reset(display);
}

XErrorTrap::~XErrorTrap()
{
    ErrorRegistry::Get().Restore(display, outerError);
}

int XErrorTrap::Sync()
{
    XSync(display, False);
    return ErrorRegistry::Get().FirstError(display);
}

int XErrorTrap::Received() const
{
    return ErrorRegistry::Get().FirstError(display);
}

// --- XConnection ---

// A GLib source that reports the connection ready both when its socket is
// readable and when Xlib already holds queued events (read during some other
// request's reply), which a plain fd watch would miss.
struct XConnection::Source
{
    GSource base;
    XConnection* owner;
    GPollFD poll;
};

namespace {

gboolean SourcePrepare(GSource* base, gint* timeout)
{
    auto* source = reinterpret_cast<XConnection::Source*>(base);
    Display* display = source->owner->Display();
    *timeout = -1;
    XFlush(display);
    return XEventsQueued(display, QueuedAlready) > 0;
}

gboolean SourceCheck(GSource* base)
{
    auto* source = reinterpret_cast<XConnection::Source*>(base);
    Display* display = source->owner->Display();
    if (source->poll.revents & G_IO_IN)
        return XEventsQueued(display, QueuedAfterReading) > 0;
    return XEventsQueued(display, QueuedAlready) > 0;
}

gboolean SourceDispatch(GSource* base, GSourceFunc, gpointer)
{
    reinterpret_cast<XConnection::Source*>(base)->owner->DispatchPending();
    return G_SOURCE_CONTINUE;
}

GSourceFuncs sourceFuncs = {SourcePrepare, SourceCheck, SourceDispatch, nullptr, nullptr, nullptr};

} // namespace

XConnection* XConnection::Get()
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (auto opened = XDisplayConnection::Open()) {
            // Made after the error registry that its destructor uses, so it
            // is destroyed before it when the process ends.
            static std::unique_ptr<XConnection> holder(new XConnection(std::move(opened)));
            instance = holder.get();
        }
    }
    return instance;
}

XConnection* XConnection::Existing()
{
    return instance;
}

XConnection::XConnection(std::unique_ptr<XDisplayConnection> opened) : connection(std::move(opened))
{
    ::Display* display = connection->Display();
    int eventBase = 0;
    int errorBase = 0;
    if (XFixesQueryExtension(display, &eventBase, &errorBase)) {
        int major = 5;
        int minor = 0;
        XFixesQueryVersion(display, &major, &minor);
        xfixesEventBase = eventBase;
    }
    hasXRes = XResQueryExtension(display, &eventBase, &errorBase);

    GSource* created = g_source_new(&sourceFuncs, sizeof(Source));
    source = reinterpret_cast<Source*>(created);
    source->owner = this;
    source->poll.fd = connection->Fd();
    source->poll.events = G_IO_IN | G_IO_HUP | G_IO_ERR;
    source->poll.revents = 0;
    g_source_add_poll(created, &source->poll);
    // A handler may run a nested event loop (a paste yields to pending events);
    // events that arrive meanwhile must still be delivered.
    g_source_set_can_recurse(created, TRUE);
    g_source_set_name(created, "Kestrilog X connection");
    g_source_attach(created, nullptr);
}

XConnection::~XConnection()
{
    if (instance == this)
        instance = nullptr;
    GSource* base = reinterpret_cast<GSource*>(source);
    g_source_destroy(base);
    g_source_unref(base);
}

XConnection::Registration XConnection::AddHandler(int eventType, Handler handler)
{
    const int id = nextHandlerId++;
    handlers.push_back(std::make_shared<Entry>(Entry{id, eventType, std::move(handler), true}));
    return Registration(id);
}

void XConnection::RemoveHandler(int id)
{
    std::erase_if(handlers, [id](const std::shared_ptr<Entry>& entry) {
        if (entry->id != id)
            return false;
        entry->alive = false; // a dispatch in progress must not call it any more
        return true;
    });
}

void XConnection::DispatchPending()
{
    ::Display* display = connection->Display();
    bool dispatched = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        Dispatch(event);
        dispatched = true;
    }
    // The toolkit sends idle events only after events it dispatched itself;
    // work done by our handlers (a new tree row, a window to repaint) waits
    // for idle processing too, so ask for it.
    if (dispatched)
        wxWakeUpIdle();
}

void XConnection::Dispatch(const XEvent& event)
{
    // Copied first: a handler may add or remove handlers.
    std::vector<std::shared_ptr<Entry>> matching;
    for (const auto& entry : handlers) {
        if (entry->eventType == event.type)
            matching.push_back(entry);
    }
    for (const auto& entry : matching) {
        if (entry->alive)
            RunGuarded("handling an event of the X server", [&] { entry->handler(event); });
    }
}

XConnection::Registration::Registration(Registration&& other) noexcept : id(other.id)
{
    other.id = 0;
}

XConnection::Registration& XConnection::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        Reset();
        id = other.id;
        other.id = 0;
    }
    return *this;
}

XConnection::Registration::~Registration()
{
    Reset();
}

void XConnection::Registration::Reset()
{
    if (id != 0 && instance)
        instance->RemoveHandler(id);
    id = 0;
}

} // namespace platform
