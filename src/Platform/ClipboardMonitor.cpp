#include "Platform/ClipboardMonitor.h"

#include "Platform/ClipboardOwner.h"
#include "Platform/XInternal.h"

#include <X11/extensions/Xfixes.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

class MonitorState
{
public:
    static MonitorState& Get()
    {
        static MonitorState state;
        return state;
    }

    bool Start()
    {
        if (started)
            return available;
        started = true;
        XConnection* connection = XConnection::Get();
        if (!connection || connection->XFixesEventBase() < 0)
            return false;
        Display* display = connection->Display();
        clipboard = connection->Atom("CLIPBOARD");
        // The owner set anew, and an owner that vanishes without handing the
        // clipboard on (its window destroyed or its client gone).
        XFixesSelectSelectionInput(display, connection->Root(), clipboard,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
        lastOwner = XGetSelectionOwner(display, clipboard);
        registration = connection->AddHandler(connection->XFixesEventBase() + XFixesSelectionNotify,
                                              [this](const XEvent& event) { OnNotice(event); });
        available = true;
        return true;
    }

    int Add(ClipboardMonitor::Listener listener, ClipboardMonitor::OfferListener offerListener)
    {
        if (!Start())
            return 0;
        const int id = nextId++;
        listeners.push_back(std::make_shared<Entry>(
            Entry{id, std::move(listener), std::move(offerListener), true}));
        return id;
    }

    void OfferPublished(uint64_t offerSerial)
    {
        std::vector<std::shared_ptr<Entry>> current = listeners;
        for (const auto& entry : current) {
            if (entry->alive && entry->offerListener)
                entry->offerListener(offerSerial);
        }
    }

    void Remove(int id)
    {
        std::erase_if(listeners, [id](const std::shared_ptr<Entry>& entry) {
            if (entry->id != id)
                return false;
            entry->alive = false;
            return true;
        });
    }

    uint64_t NoticesReceived()
    {
        if (!available)
            return serial;
        XConnection* connection = XConnection::Get();
        Display* display = connection->Display();
        XEventsQueued(display, QueuedAfterReading);
        struct Context
        {
            int type;
            Atom selection;
            uint64_t queued;
        } context{connection->XFixesEventBase() + XFixesSelectionNotify, clipboard, 0};
        XEvent event;
        // A predicate that never takes an event: it only looks.
        XCheckIfEvent(
            display, &event,
            [](Display*, XEvent* candidate, XPointer arg) -> Bool {
                auto* ctx = reinterpret_cast<Context*>(arg);
                if (candidate->type == ctx->type &&
                    reinterpret_cast<XFixesSelectionNotifyEvent*>(candidate)->selection ==
                        ctx->selection)
                    ++ctx->queued;
                return False;
            },
            reinterpret_cast<XPointer>(&context));
        return serial + context.queued;
    }

    uint64_t serial = 0;

private:
    struct Entry
    {
        int id;
        ClipboardMonitor::Listener listener;
        ClipboardMonitor::OfferListener offerListener;
        bool alive;
    };

    void OnNotice(const XEvent& event)
    {
        const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (notice.selection != clipboard)
            return;
        // Counted even when not reported: readers compare counts of received
        // notices, handled or not.
        ++serial;
        ClipboardChange change;
        if (notice.subtype == XFixesSetSelectionOwnerNotify) {
            change.owner = notice.owner;
        } else {
            // A dying client may be reported both by its window and by its
            // connection: one change only.
            if (lastOwner == None)
                return;
            change.owner = 0;
        }
        lastOwner = change.owner;
        change.ownOffer = change.owner != 0 && change.owner == ClipboardOwner::WindowIfStarted();
        if (change.ownOffer && notice.subtype == XFixesSetSelectionOwnerNotify) {
            // The notice carries the time with which the offer took the
            // clipboard; the owner knows which offer that was.
            change.offerSerial =
                ClipboardOwner::Get()->OfferTakenAt(notice.selection_timestamp, lastOfferSerial);
            if (change.offerSerial != 0)
                lastOfferSerial = change.offerSerial;
        }
        std::vector<std::shared_ptr<Entry>> current = listeners;
        for (const auto& entry : current) {
            if (entry->alive && entry->listener)
                entry->listener(change);
        }
    }

    bool started = false;
    bool available = false;
    Atom clipboard = None;
    Window lastOwner = None;
    uint64_t lastOfferSerial = 0;
    XConnection::Registration registration;
    std::vector<std::shared_ptr<Entry>> listeners;
    int nextId = 1;
};

} // namespace

ClipboardMonitor::Subscription ClipboardMonitor::AddListener(Listener listener)
{
    return Subscription(MonitorState::Get().Add(std::move(listener), nullptr));
}

ClipboardMonitor::Subscription ClipboardMonitor::AddOfferListener(OfferListener listener)
{
    return Subscription(MonitorState::Get().Add(nullptr, std::move(listener)));
}

void ClipboardMonitor::OfferPublished(uint64_t serial)
{
    MonitorState::Get().OfferPublished(serial);
}

bool ClipboardMonitor::Start()
{
    return MonitorState::Get().Start();
}

uint64_t ClipboardMonitor::NoticesReceived()
{
    return MonitorState::Get().NoticesReceived();
}

ClipboardMonitor::Subscription::Subscription(Subscription&& other) noexcept : id(other.id)
{
    other.id = 0;
}

ClipboardMonitor::Subscription&
ClipboardMonitor::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        Reset();
        id = other.id;
        other.id = 0;
    }
    return *this;
}

ClipboardMonitor::Subscription::~Subscription()
{
    Reset();
}

void ClipboardMonitor::Subscription::Reset()
{
    if (id != 0)
        MonitorState::Get().Remove(id);
    id = 0;
}

} // namespace platform
