#include "Platform/ClipboardOwner.h"

#include "Platform/ClipboardMonitor.h"
#include "Platform/XInternal.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A requestor that stops taking the chunks of a large transfer is given up.
constexpr auto transferIdleTimeout = std::chrono::seconds(5);
// How long Publish waits for the owner thread to confirm the ownership.
constexpr auto publishTimeout = std::chrono::seconds(2);
// The most (target, property) pairs one MULTIPLE request may ask for; real
// requestors ask for a handful. A longer list is refused, unread.
constexpr size_t maxMultiplePairs = 1024;

std::atomic<XWindowId> startedWindow{0};

} // namespace

struct ClipboardOwner::Impl
{
    // One large value on its way to a requestor in chunks (INCR).
    struct Transfer
    {
        Window requestor;
        Atom property;
        Atom type;
        std::shared_ptr<const std::string> data;
        size_t offset = 0;
        uint64_t serial = 0;
        Clock::time_point deadline;
    };

    enum class Answer
    {
        Failed,
        Sent,     // protocol data (TARGETS, TIMESTAMP, MULTIPLE)
        SentData, // a data target, whole
        Started,  // a data target, in chunks
    };

    ~Impl();
    bool Init();
    void Run();
    void TakeOwnership(const std::shared_ptr<const ClipboardOffer>& offer, uint64_t request);
    Time ServerTime();
    void HandleEvent(XEvent& event);
    void HandleRequest(const XSelectionRequestEvent& request);
    Answer AnswerTarget(const std::shared_ptr<const ClipboardOffer>& offer, Window requestor,
                        Atom target, Atom property, std::vector<Transfer>& started);
    void ContinueTransfer(const XPropertyEvent& change);
    void EndTransfers(Window requestor, bool windowGone);
    void CountFetch(uint64_t serial);
    int NextTimeoutMs() const;
    void ExpireTransfers();

    std::unique_ptr<XDisplayConnection> connection;
    Display* display = nullptr;
    Window window = None;
    Atom clipboard = None, targetsAtom = None, multiple = None, timestamp = None, incr = None,
         atomPair = None, integer = None, timeProperty = None;
    size_t chunkSize = 256 * 1024;
    int wakeFd = -1;
    std::thread thread;

    // Shared with the UI thread.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::shared_ptr<const ClipboardOffer> current;
    std::shared_ptr<const ClipboardOffer> pending;
    uint64_t requested = 0;
    uint64_t handled = 0;
    bool lastResult = false;
    bool stop = false;
    uint64_t nextSerial = 1;
    uint64_t lastPublished = 0;
    std::map<uint64_t, uint64_t> fetches;
    // The latest offers that took the clipboard, with the server time used.
    std::deque<std::pair<uint64_t, Time>> taken;

    // Owner thread only.
    Time ownedSince = CurrentTime;
    std::shared_ptr<const ClipboardOffer> serving;
    std::vector<Transfer> transfers;
};

ClipboardOwner::Impl::~Impl()
{
    if (thread.joinable()) {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
        thread.join();
    }
    if (window != None)
        XDestroyWindow(display, window);
    if (wakeFd >= 0)
        close(wakeFd);
}

bool ClipboardOwner::Impl::Init()
{
    connection = XDisplayConnection::Open();
    if (!connection)
        return false;
    display = connection->Display();
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
        return false;
    clipboard = connection->Atom("CLIPBOARD");
    targetsAtom = connection->Atom("TARGETS");
    multiple = connection->Atom("MULTIPLE");
    timestamp = connection->Atom("TIMESTAMP");
    incr = connection->Atom("INCR");
    atomPair = connection->Atom("ATOM_PAIR");
    integer = connection->Atom("INTEGER");
    timeProperty = connection->Atom("_KESTRILOG_OWNER_TIME");
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    window = XCreateWindow(display, connection->Root(), -10, -10, 1, 1, 0, 0, InputOnly,
                           CopyFromParent, CWEventMask, &attributes);
    // Values above one request go in chunks; the request limit leaves room
    // for the request's own header.
    long maxRequest = XExtendedMaxRequestSize(display);
    if (maxRequest == 0)
        maxRequest = XMaxRequestSize(display);
    chunkSize = std::clamp<size_t>(static_cast<size_t>(maxRequest) * 4 - 4096, 4096, 1 << 20);
    XFlush(display);
    thread = std::thread([this] { Run(); });
    return true;
}

void ClipboardOwner::Impl::Run()
{
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            HandleEvent(event);
        }
        std::shared_ptr<const ClipboardOffer> offer;
        uint64_t request = 0;
        {
            std::lock_guard lock(mutex);
            if (stop)
                return;
            if (pending) {
                offer = std::move(pending);
                pending.reset();
                request = requested;
            }
        }
        if (offer) {
            TakeOwnership(offer, request);
            continue;
        }
        ExpireTransfers();
        pollfd descriptors[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        poll(descriptors, 2, NextTimeoutMs());
        if (descriptors[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(wakeFd, &count, sizeof count);
        }
    }
}

// A timestamp from the server, as the protocol wants for taking a selection:
// the time of a (zero-length) change of a property of our own window.
Time ClipboardOwner::Impl::ServerTime()
{
    XChangeProperty(display, window, timeProperty, XA_STRING, 8, PropModeAppend, nullptr, 0);
    struct Match
    {
        Window window;
        Atom property;
    } match{window, timeProperty};
    XEvent event;
    XIfEvent(
        display, &event,
        [](Display*, XEvent* candidate, XPointer arg) -> Bool {
            const auto* want = reinterpret_cast<const Match*>(arg);
            return candidate->type == PropertyNotify &&
                           candidate->xproperty.window == want->window &&
                           candidate->xproperty.atom == want->property
                       ? True
                       : False;
        },
        reinterpret_cast<XPointer>(&match));
    return event.xproperty.time;
}

void ClipboardOwner::Impl::TakeOwnership(const std::shared_ptr<const ClipboardOffer>& offer,
                                         uint64_t request)
{
    const Time time = ServerTime();
    XSetSelectionOwner(display, clipboard, window, time);
    const bool owning = XGetSelectionOwner(display, clipboard) == window;
    if (owning) {
        ownedSince = time;
        serving = offer;
    }
    std::lock_guard lock(mutex);
    if (owning) {
        current = offer;
        fetches[offer->serial] = 0;
        taken.emplace_back(offer->serial, time);
        while (taken.size() > 64)
            taken.pop_front();
        // Old counts are of no use to anyone waiting now.
        while (fetches.size() > 16)
            fetches.erase(fetches.begin());
    }
    if (request >= handled) {
        handled = request;
        lastResult = owning;
    }
    changed.notify_all();
}

void ClipboardOwner::Impl::HandleEvent(XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        HandleRequest(event.xselectionrequest);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == clipboard &&
            XGetSelectionOwner(display, clipboard) != window) {
            serving.reset();
            std::lock_guard lock(mutex);
            current.reset();
            changed.notify_all();
        }
        break;
    case PropertyNotify:
        if (event.xproperty.state == PropertyDelete)
            ContinueTransfer(event.xproperty);
        break;
    case DestroyNotify:
        EndTransfers(event.xdestroywindow.window, true);
        break;
    default:
        break;
    }
}

void ClipboardOwner::Impl::HandleRequest(const XSelectionRequestEvent& request)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = None;
    reply.time = request.time;

    std::vector<Transfer> started;
    bool countData = false;
    const std::shared_ptr<const ClipboardOffer> offer = serving;
    // A request made before we took the clipboard asks for older contents.
    // Server time is 32-bit milliseconds and wraps after 49 days.
    const bool madeBefore =
        request.time != CurrentTime &&
        static_cast<int32_t>(static_cast<uint32_t>(request.time - ownedSince)) < 0;
    if (offer && request.selection == clipboard && request.owner == window && !madeBefore) {
        // Obsolete requestors name no property: the target serves as one.
        const Atom property = request.property != None ? request.property : request.target;
        const Answer answer =
            AnswerTarget(offer, request.requestor, request.target, property, started);
        if (answer != Answer::Failed)
            reply.property = property;
        countData = answer == Answer::SentData;
    }
    XErrorTrap trap(display);
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    if (trap.Sync() != 0) {
        // The requestor went away meanwhile.
        EndTransfers(request.requestor, true);
        return;
    }
    for (Transfer& transfer : started)
        transfers.push_back(std::move(transfer));
    if (countData)
        CountFetch(offer->serial);
}

ClipboardOwner::Impl::Answer
ClipboardOwner::Impl::AnswerTarget(const std::shared_ptr<const ClipboardOffer>& offer,
                                   Window requestor, Atom target, Atom property,
                                   std::vector<Transfer>& started)
{
    XErrorTrap trap(display);
    if (target == targetsAtom) {
        std::vector<long> atoms = {static_cast<long>(targetsAtom), static_cast<long>(multiple),
                                   static_cast<long>(timestamp)};
        for (XAtomId atom : offer->targetAtoms)
            atoms.push_back(static_cast<long>(atom));
        XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
        return trap.Sync() == 0 ? Answer::Sent : Answer::Failed;
    }
    if (target == timestamp) {
        const long time = static_cast<long>(ownedSince);
        XChangeProperty(display, requestor, property, integer, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return trap.Sync() == 0 ? Answer::Sent : Answer::Failed;
    }
    if (target == multiple) {
        // The property holds (target, property) pairs; a pair that cannot be
        // answered gets None as its property.
        PropertyValue pairs;
        if (!ReadProperty(display, requestor, property, false, pairs, nullptr,
                          maxMultiplePairs * 8) ||
            pairs.format != 32 || pairs.cut)
            return Answer::Failed;
        std::vector<unsigned long> list = PropertyLongs(pairs);
        uint64_t whole = 0;
        for (size_t i = 0; i + 1 < list.size(); i += 2) {
            const Answer answer =
                list[i] == multiple ? Answer::Failed
                                    : AnswerTarget(offer, requestor, list[i], list[i + 1], started);
            if (answer == Answer::Failed)
                list[i + 1] = None;
            if (answer == Answer::SentData)
                ++whole;
        }
        std::vector<long> longs(list.begin(), list.end());
        XChangeProperty(display, requestor, property, atomPair, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(longs.data()),
                        static_cast<int>(longs.size()));
        if (trap.Sync() != 0)
            return Answer::Failed;
        for (uint64_t i = 0; i < whole; ++i)
            CountFetch(offer->serial);
        return Answer::Sent;
    }
    const auto found = std::find(offer->targetAtoms.begin(), offer->targetAtoms.end(), target);
    if (found == offer->targetAtoms.end())
        return Answer::Failed;
    const size_t index = static_cast<size_t>(found - offer->targetAtoms.begin());
    const TargetBytes& item = offer->targets[index];
    const Atom type = offer->typeAtoms[index];
    const std::string& bytes = *item.bytes;
    if (bytes.size() > chunkSize) {
        // Announce the size and send the chunks as the requestor deletes the
        // property; we must hear those deletions (and the window's end).
        XSelectInput(display, requestor, PropertyChangeMask | StructureNotifyMask);
        const long size = static_cast<long>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
        XChangeProperty(display, requestor, property, incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        if (trap.Sync() != 0)
            return Answer::Failed;
        started.push_back(Transfer{requestor, property, type, item.bytes, 0, offer->serial,
                                   Clock::now() + transferIdleTimeout});
        return Answer::Started;
    }
    XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    return trap.Sync() == 0 ? Answer::SentData : Answer::Failed;
}

void ClipboardOwner::Impl::ContinueTransfer(const XPropertyEvent& change)
{
    auto it = std::find_if(transfers.begin(), transfers.end(), [&change](const Transfer& t) {
        return t.requestor == change.window && t.property == change.atom;
    });
    if (it == transfers.end())
        return;
    Transfer& transfer = *it;
    const std::string& bytes = *transfer.data;
    const size_t length = std::min(chunkSize, bytes.size() - transfer.offset);
    XErrorTrap trap(display);
    // The last chunk is followed by an empty one, which ends the transfer.
    XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data() + transfer.offset),
                    static_cast<int>(length));
    XFlush(display);
    transfer.offset += length;
    transfer.deadline = Clock::now() + transferIdleTimeout;
    if (length == 0) {
        const bool delivered = trap.Sync() == 0;
        const uint64_t serial = transfer.serial;
        const Window requestor = transfer.requestor;
        transfers.erase(it);
        if (delivered)
            CountFetch(serial);
        EndTransfers(requestor, false);
    }
}

// Forgets the transfers to a requestor (all of them when its window is gone)
// and stops listening to its window once none is left.
void ClipboardOwner::Impl::EndTransfers(Window requestor, bool windowGone)
{
    if (windowGone) {
        std::erase_if(transfers,
                      [requestor](const Transfer& t) { return t.requestor == requestor; });
        return;
    }
    const bool stillUsed =
        std::any_of(transfers.begin(), transfers.end(),
                    [requestor](const Transfer& t) { return t.requestor == requestor; });
    if (stillUsed)
        return;
    XErrorTrap trap(display);
    XSelectInput(display, requestor, NoEventMask);
    trap.Sync();
}

void ClipboardOwner::Impl::CountFetch(uint64_t serial)
{
    std::lock_guard lock(mutex);
    auto it = fetches.find(serial);
    if (it != fetches.end())
        ++it->second;
    changed.notify_all();
}

int ClipboardOwner::Impl::NextTimeoutMs() const
{
    if (transfers.empty())
        return -1;
    auto next = transfers.front().deadline;
    for (const Transfer& transfer : transfers)
        next = std::min(next, transfer.deadline);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    return static_cast<int>(std::max<long>(left.count(), 0)) + 1;
}

void ClipboardOwner::Impl::ExpireTransfers()
{
    const auto now = Clock::now();
    std::vector<Window> stale;
    std::erase_if(transfers, [&](const Transfer& transfer) {
        if (transfer.deadline > now)
            return false;
        stale.push_back(transfer.requestor);
        return true;
    });
    for (Window requestor : stale)
        EndTransfers(requestor, false);
}

// --- ClipboardOwner ---

ClipboardOwner* ClipboardOwner::Get()
{
    static bool tried = false;
    static ClipboardOwner* instance = nullptr;
    if (!tried) {
        tried = true;
        auto impl = std::make_unique<Impl>();
        if (impl->Init()) {
            // Made after the error registry and atom cache that it uses, so it
            // is destroyed before them when the process ends.
            static std::unique_ptr<ClipboardOwner> holder(new ClipboardOwner(std::move(impl)));
            instance = holder.get();
            startedWindow = instance->window;
        }
    }
    return instance;
}

XWindowId ClipboardOwner::WindowIfStarted()
{
    return startedWindow;
}

ClipboardOwner::ClipboardOwner(std::unique_ptr<Impl> started)
    : impl(std::move(started)), window(impl->window)
{}

ClipboardOwner::~ClipboardOwner()
{
    startedWindow = 0;
}

uint64_t ClipboardOwner::Publish(std::vector<ClipboardFormatBytes> formats)
{
    auto offer = std::make_shared<ClipboardOffer>();
    offer->targets = FormatsToTargets(formats);
    offer->formats = std::move(formats);
    // Atoms are interned here, on the UI connection, not by the owner thread.
    XConnection* ui = XConnection::Get();
    const XDisplayConnection& names = ui ? ui->Connection() : *impl->connection;
    for (const TargetBytes& target : offer->targets) {
        offer->targetAtoms.push_back(names.Atom(target.target));
        offer->typeAtoms.push_back(names.Atom(target.type));
    }
    std::unique_lock lock(impl->mutex);
    const uint64_t serial = impl->nextSerial++;
    offer->serial = serial;
    impl->pending = std::move(offer);
    const uint64_t request = ++impl->requested;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(impl->wakeFd, &one, sizeof one);
    const bool done =
        impl->changed.wait_for(lock, publishTimeout, [&] { return impl->handled >= request; });
    if (!done || !impl->lastResult || impl->handled != request)
        return 0;
    impl->lastPublished = serial;
    lock.unlock();
    ClipboardMonitor::OfferPublished(serial);
    return serial;
}

uint64_t ClipboardOwner::OfferTakenAt(unsigned long serverTime, uint64_t after) const
{
    std::lock_guard lock(impl->mutex);
    for (const auto& [serial, time] : impl->taken) {
        if (serial > after && time == serverTime)
            return serial;
    }
    return 0;
}

uint64_t ClipboardOwner::LastPublishedSerial() const
{
    std::lock_guard lock(impl->mutex);
    return impl->lastPublished;
}

std::shared_ptr<const ClipboardOffer> ClipboardOwner::CurrentOffer() const
{
    std::lock_guard lock(impl->mutex);
    return impl->current;
}

uint64_t ClipboardOwner::FetchCount(uint64_t serial) const
{
    std::lock_guard lock(impl->mutex);
    auto it = impl->fetches.find(serial);
    return it == impl->fetches.end() ? 0 : it->second;
}

bool ClipboardOwner::WaitForFetch(uint64_t serial, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(impl->mutex);
    auto fetched = [&] {
        auto it = impl->fetches.find(serial);
        return it != impl->fetches.end() && it->second > 0;
    };
    impl->changed.wait_for(lock, timeout, [&] {
        return fetched() || !impl->current || impl->current->serial != serial || impl->stop;
    });
    return fetched();
}

} // namespace platform
