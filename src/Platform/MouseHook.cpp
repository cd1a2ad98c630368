#include "Platform/MouseHook.h"

#include "Base/EscapedExceptions.h"
#include "Platform/XConnection.h"
#include "Platform/XInternal.h"

#include <X11/extensions/XInput2.h>
#include <glib.h>

#include <algorithm>
#include <vector>

namespace platform {

// Every hook of the process shares one selection of raw events on the root
// window: the server keeps one mask per client and window, so each change
// selects what all hooks together want.
struct MouseHook::Registry
{
    static Registry& Get()
    {
        static Registry registry;
        return registry;
    }

    bool Add(MouseHook* hook)
    {
        if (!Connect())
            return false;
        hooks.push_back(hook);
        Select();
        return true;
    }

    void Remove(MouseHook* hook)
    {
        std::erase(hooks, hook);
        if (!connection || !XConnection::Existing())
            return;
        Select();
        if (!WantsMoves() && moveSource != 0) {
            g_source_remove(moveSource);
            moveSource = 0;
        }
    }

private:
    bool Connect();
    bool WantsMoves() const
    {
        return std::any_of(hooks.begin(), hooks.end(),
                           [](const MouseHook* hook) { return hook->watchMoves; });
    }
    void Select();
    void OnGenericEvent(const XEvent& event);
    void OnButton(int detail, bool down);
    static gboolean ReportMove(gpointer data);
    void Deliver(const MouseHookEvent& event, bool moves);

    XConnection* connection = nullptr;
    XConnection::Registration genericHandler;
    int opcode = -1;
    bool tried = false;
    std::vector<MouseHook*> hooks;
    // The pending report of the latest burst of moves.
    guint moveSource = 0;
};

bool MouseHook::Registry::Connect()
{
    if (tried)
        return opcode >= 0;
    tried = true;
    connection = XConnection::Get();
    if (!connection)
        return false;
    Display* display = connection->Display();
    int event = 0;
    int error = 0;
    int extensionOpcode = 0;
    if (!XQueryExtension(display, "XInputExtension", &extensionOpcode, &event, &error))
        return false;
    // From 2.1 on the server sends raw events also while some program holds a
    // grab, which every button press starts: an older one would report
    // almost nothing.
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 ||
        (major == 2 && minor < 1))
        return false;
    opcode = extensionOpcode;
    genericHandler = connection->AddHandler(
        GenericEvent, [this](const XEvent& generic) { OnGenericEvent(generic); });
    return true;
}

void MouseHook::Registry::Select()
{
    Display* display = connection->Display();
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (!hooks.empty()) {
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawButtonRelease);
        if (WantsMoves())
            XISetMask(bits, XI_RawMotion);
    }
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISelectEvents(display, connection->Root(), &mask, 1);
    XFlush(display);
}

void MouseHook::Registry::OnGenericEvent(const XEvent& event)
{
    if (event.xcookie.extension != opcode)
        return;
    Display* display = connection->Display();
    XGenericEventCookie cookie = event.xcookie;
    if (!XGetEventData(display, &cookie))
        return;
    const int type = cookie.evtype;
    const int detail = static_cast<const XIRawEvent*>(cookie.data)->detail;
    XFreeEventData(display, &cookie);

    if (type == XI_RawButtonPress || type == XI_RawButtonRelease) {
        OnButton(detail, type == XI_RawButtonPress);
    } else if (type == XI_RawMotion && moveSource == 0 && WantsMoves()) {
        // The place is read once the events that came together are handled:
        // a fast mouse sends hundreds of moves a second.
        moveSource = g_idle_add_full(G_PRIORITY_DEFAULT, &Registry::ReportMove, this, nullptr);
    }
}

void MouseHook::Registry::OnButton(int detail, bool down)
{
    MouseHookEvent event;
    // X numbers the buttons 1 left, 2 middle, 3 right, 4 to 7 for the wheels,
    // 8 back and 9 forward.
    switch (detail) {
    case 1:
        event.message = down ? MOUSE_LEFT_DOWN : MOUSE_LEFT_UP;
        break;
    case 2:
        event.message = down ? MOUSE_MIDDLE_DOWN : MOUSE_MIDDLE_UP;
        break;
    case 3:
        event.message = down ? MOUSE_RIGHT_DOWN : MOUSE_RIGHT_UP;
        break;
    case 8:
    case 9:
        event.message = down ? MOUSE_X_DOWN : MOUSE_X_UP;
        event.xButton = detail - 7;
        break;
    default:
        return;
    }
    Display* display = connection->Display();
    Window root = 0;
    Window child = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, connection->Root(), &root, &child, &event.x, &event.y, &windowX,
                  &windowY, &buttons);
    Deliver(event, false);
}

gboolean MouseHook::Registry::ReportMove(gpointer data)
{
    auto* self = static_cast<Registry*>(data);
    self->moveSource = 0;
    if (!XConnection::Existing() || !self->WantsMoves())
        return G_SOURCE_REMOVE;
    Display* display = self->connection->Display();
    MouseHookEvent event;
    Window root = 0;
    Window child = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(display, self->connection->Root(), &root, &child, &event.x, &event.y,
                      &windowX, &windowY, &buttons))
        self->Deliver(event, true);
    return G_SOURCE_REMOVE;
}

void MouseHook::Registry::Deliver(const MouseHookEvent& event, bool moves)
{
    // A handler may remove hooks, its own among them.
    const std::vector<MouseHook*> current = hooks;
    for (MouseHook* hook : current) {
        if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
            continue;
        if (moves && !hook->watchMoves)
            continue;
        RunGuarded("handling the mouse", [&] { hook->handler(event); });
    }
}

MouseHook::MouseHook(Handler eventHandler, bool moves)
    : handler(std::move(eventHandler)), watchMoves(moves)
{}

std::unique_ptr<MouseHook> MouseHook::Install(Handler handler, bool watchMoves)
{
    std::unique_ptr<MouseHook> hook(new MouseHook(std::move(handler), watchMoves));
    if (!Registry::Get().Add(hook.get()))
        return nullptr;
    return hook;
}

MouseHook::~MouseHook()
{
    Registry::Get().Remove(this);
}

bool GetDesktopSize(int& width, int& height)
{
    XConnection* connection = XConnection::Get();
    if (!connection)
        return false;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int rootWidth = 0;
    unsigned int rootHeight = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(connection->Display(), connection->Root(), &root, &x, &y, &rootWidth,
                      &rootHeight, &border, &depth))
        return false;
    width = static_cast<int>(rootWidth);
    height = static_cast<int>(rootHeight);
    return true;
}

} // namespace platform
