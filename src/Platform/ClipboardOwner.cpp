#include "Platform/ClipboardOwner.h"

#include "Platform/ClipboardMonitor.h"
#include "Platform/XInternal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A requestor that stops taking the chunks of a large transfer is given up.
constexpr auto transferIdleTimeout = std::chrono::seconds(5);
// How long the UI thread waits for the owner thread to carry out a command.
constexpr auto commandTimeout = std::chrono::seconds(2);
// The most (target, property) pairs one MULTIPLE request may ask for; real
// requestors ask for a handful. A longer list is refused, unread.
constexpr size_t maxMultiplePairs = 1024;
// Requests that came between Take and Seal wait at most this long, and only
// so many of them; the writer brings its formats within moments.
constexpr auto sealTimeout = std::chrono::seconds(3);
constexpr size_t maxHeldRequests = 64;

std::atomic<XWindowId> startedWindow{0};

size_t Index(Selection selection)
{
    return selection == Selection::Clipboard ? 0 : 1;
}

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
        Selection selection = Selection::Clipboard;
        Clock::time_point deadline;
    };

    enum class Answer
    {
        Failed,
        Sent,     // protocol data (TARGETS, TIMESTAMP, MULTIPLE)
        SentData, // a data target, whole
        Started,  // a data target, in chunks
    };

    // What we serve on one selection (owner thread only).
    struct Served
    {
        Atom atom = None;
        Time ownedSince = CurrentTime;
        std::shared_ptr<const ClipboardOffer> offer;
    };

    // A request for an offer whose formats have not come yet.
    struct HeldRequest
    {
        uint64_t serial;
        XSelectionRequestEvent request;
    };

    // The clipboard's offer lent to PRIMARY, and what PRIMARY gets back.
    struct Loan
    {
        bool active = false;
        bool fetched = false;
        uint64_t serial = 0;
        std::shared_ptr<const ClipboardOffer> saved;
        Clock::time_point deadline;
    };

    struct Command
    {
        enum class Kind
        {
            TakeClipboard,
            SealClipboard,
            LendToPrimary,
        };
        Command(Kind what, std::shared_ptr<const ClipboardOffer> about,
                std::shared_ptr<const ClipboardOffer> savedOffer = nullptr,
                Clock::duration limit = {})
            : kind(what), offer(std::move(about)), saved(std::move(savedOffer)), timeout(limit)
        {}
        Kind kind;
        std::shared_ptr<const ClipboardOffer> offer;
        std::shared_ptr<const ClipboardOffer> saved;
        Clock::duration timeout{};
        // LendToPrimary: go on with the loan that runs (`saved` is unused).
        bool continuesLoan = false;
        // TakeClipboard: only from our offer with this serial (0: from anyone).
        uint64_t replacing = 0;
        uint64_t request = 0;
    };

    ~Impl();
    bool Init();
    void Run();
    void Execute(const Command& command);
    int TakeClipboard(const std::shared_ptr<const ClipboardOffer>& offer, uint64_t request,
                      uint64_t replacing);
    int SealClipboard(const std::shared_ptr<const ClipboardOffer>& offer);
    int LendToPrimary(const Command& command);
    void GiveBackPrimary();
    bool TakeSelection(Selection selection, const std::shared_ptr<const ClipboardOffer>& offer,
                       Time& time, uint64_t request = 0, uint64_t replacing = 0);
    // Whether our offer `serial` still holds the selection, as of the
    // server time just taken.
    bool StillHolds(Selection selection, uint64_t serial);
    Time ServerTime();
    void HandleEvent(XEvent& event);
    void HandleRequest(const XSelectionRequestEvent& request);
    void Reply(const XSelectionRequestEvent& request,
               const std::shared_ptr<const ClipboardOffer>& offer, Selection selection);
    Answer AnswerTarget(const std::shared_ptr<const ClipboardOffer>& offer, Selection selection,
                        Window requestor, Atom target, Atom property,
                        std::vector<Transfer>& started);
    void ContinueTransfer(const XPropertyEvent& change);
    void EndTransfers(Window requestor, bool windowGone);
    void CountFetch(uint64_t serial, Selection selection);
    int NextTimeoutMs() const;
    void ExpireTransfers();
    void ExpireHeldRequests();
    void Finish(uint64_t request, int result);
    // The requests that wait for an offer's formats, handed out for an answer.
    std::vector<HeldRequest> TakeHeldRequests();
    // Whether the UI thread gave up waiting for the command (forgets it).
    bool Abandoned(uint64_t request);
    // UI thread: hands a command to the owner thread and waits for its
    // result; nothing when the thread did not answer in time.
    std::optional<int> Submit(Command command, std::unique_lock<std::mutex>& lock);

    std::unique_ptr<XDisplayConnection> connection;
    Display* display = nullptr;
    Window window = None;
    Atom targetsAtom = None, multiple = None, timestamp = None, incr = None, atomPair = None,
         integer = None, timeProperty = None;
    size_t chunkSize = 256 * 1024;
    int wakeFd = -1;
    std::thread thread;

    // Shared with the UI thread.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::shared_ptr<const ClipboardOffer> current;
    std::shared_ptr<const ClipboardOffer> primaryCurrent;
    std::deque<Command> commands;
    std::map<uint64_t, int> results;
    // Commands the UI thread stopped waiting for: not carried out, or, when
    // under way already, not completed.
    std::set<uint64_t> abandoned;
    uint64_t requested = 0;
    bool lending = false;
    size_t heldCount = 0;
    bool stop = false;
    uint64_t nextSerial = 1;
    uint64_t lastPublished = 0;
    std::map<uint64_t, std::array<uint64_t, 2>> fetches;
    // The latest offers that took the clipboard, with the server time used.
    std::deque<std::pair<uint64_t, Time>> taken;

    // Owner thread only.
    std::array<Served, 2> served;
    std::vector<HeldRequest> held;
    Clock::time_point heldDeadline;
    std::vector<Transfer> transfers;
    Loan loan;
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
    served[Index(Selection::Clipboard)].atom = connection->Atom("CLIPBOARD");
    served[Index(Selection::Primary)].atom = XA_PRIMARY;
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
        std::deque<Command> todo;
        {
            std::lock_guard lock(mutex);
            if (stop)
                return;
            todo.swap(commands);
        }
        for (const Command& command : todo)
            Execute(command);
        if (loan.active && (loan.fetched || Clock::now() >= loan.deadline)) {
            GiveBackPrimary();
            continue;
        }
        if (!todo.empty())
            continue; // carrying them out may have brought events
        ExpireTransfers();
        ExpireHeldRequests();
        // Their round trips may have read requests into Xlib's queue, where
        // poll does not see them: they would wait for whatever wakes us next.
        if (XEventsQueued(display, QueuedAlready) > 0)
            continue;
        pollfd descriptors[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        poll(descriptors, 2, NextTimeoutMs());
        if (descriptors[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(wakeFd, &count, sizeof count);
        }
    }
}

void ClipboardOwner::Impl::Finish(uint64_t request, int result)
{
    std::lock_guard lock(mutex);
    if (abandoned.erase(request) == 0)
        results[request] = result;
    changed.notify_all();
}

std::vector<ClipboardOwner::Impl::HeldRequest> ClipboardOwner::Impl::TakeHeldRequests()
{
    std::vector<HeldRequest> handed;
    std::swap(handed, held);
    std::lock_guard lock(mutex);
    heldCount = 0;
    return handed;
}

bool ClipboardOwner::Impl::Abandoned(uint64_t request)
{
    std::lock_guard lock(mutex);
    return abandoned.erase(request) != 0;
}

void ClipboardOwner::Impl::Execute(const Command& command)
{
    if (Abandoned(command.request))
        return;
    int result = 0;
    switch (command.kind) {
    case Command::Kind::TakeClipboard:
        result = TakeClipboard(command.offer, command.request, command.replacing);
        break;
    case Command::Kind::SealClipboard:
        result = SealClipboard(command.offer);
        break;
    case Command::Kind::LendToPrimary:
        result = LendToPrimary(command);
        break;
    }
    Finish(command.request, result);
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

bool ClipboardOwner::Impl::TakeSelection(Selection selection,
                                         const std::shared_ptr<const ClipboardOffer>& offer,
                                         Time& time, uint64_t request, uint64_t replacing)
{
    Served& target = served[Index(selection)];
    time = ServerTime();
    // The server may have kept us waiting (another client grabbed it) until
    // the UI thread reported a failure: then the take must not happen late.
    if (request != 0 && Abandoned(request))
        return false;
    if (replacing != 0 && !StillHolds(selection, replacing))
        return false;
    XSetSelectionOwner(display, target.atom, window, time);
    if (XGetSelectionOwner(display, target.atom) != window)
        return false;
    target.ownedSince = time;
    target.offer = offer;
    return true;
}

bool ClipboardOwner::Impl::StillHolds(Selection selection, uint64_t serial)
{
    // A program that took the selection from us before the server gave us
    // the take's time has had SelectionClear sent to us ahead of the event
    // that brought that time, and the owner is asked once more right before
    // the take. A program that takes it after that does so with a later
    // time, against which the server refuses our older one; only a take in
    // that moment stamped with an older time of its own would be overtaken.
    XEvent event;
    while (XCheckTypedWindowEvent(display, window, SelectionClear, &event))
        HandleEvent(event);
    const Served& target = served[Index(selection)];
    return target.offer && target.offer->serial == serial &&
           XGetSelectionOwner(display, target.atom) == window;
}

int ClipboardOwner::Impl::TakeClipboard(const std::shared_ptr<const ClipboardOffer>& offer,
                                        uint64_t request, uint64_t replacing)
{
    // Requests still waiting for an older offer's formats get nothing now.
    const std::vector<HeldRequest> orphans = TakeHeldRequests();
    for (const HeldRequest& waiting : orphans)
        Reply(waiting.request, nullptr, Selection::Clipboard);

    Time time = CurrentTime;
    bool owning = TakeSelection(Selection::Clipboard, offer, time, request, replacing);
    if (owning && Abandoned(request)) {
        // Reported as a failure meanwhile: it must not stay ours.
        XSetSelectionOwner(display, served[Index(Selection::Clipboard)].atom, None, time);
        XFlush(display);
        served[Index(Selection::Clipboard)].offer.reset();
        owning = false;
    }
    std::lock_guard lock(mutex);
    if (owning) {
        current = offer;
        lastPublished = offer->serial;
        fetches[offer->serial] = {0, 0};
        taken.emplace_back(offer->serial, time);
        while (taken.size() > 64)
            taken.pop_front();
        // Old counts are of no use to anyone waiting now.
        while (fetches.size() > 16)
            fetches.erase(fetches.begin());
    }
    return owning ? 1 : 0;
}

int ClipboardOwner::Impl::SealClipboard(const std::shared_ptr<const ClipboardOffer>& offer)
{
    Served& clipboard = served[Index(Selection::Clipboard)];
    const bool owning = clipboard.offer && clipboard.offer->serial == offer->serial;
    if (owning) {
        clipboard.offer = offer;
        std::lock_guard lock(mutex);
        current = offer;
    }
    // The requests that waited were made while the offer held the clipboard:
    // they get its formats, also when another program has taken it since.
    const std::vector<HeldRequest> waiting = TakeHeldRequests();
    for (const HeldRequest& entry : waiting)
        Reply(entry.request, entry.serial == offer->serial ? offer : nullptr, Selection::Clipboard);
    return static_cast<int>(owning ? SealResult::Served : SealResult::Lost);
}

int ClipboardOwner::Impl::LendToPrimary(const Command& command)
{
    const Served& clipboard = served[Index(Selection::Clipboard)];
    if (!clipboard.offer || clipboard.offer->serial != command.offer->serial ||
        !clipboard.offer->sealed)
        return static_cast<int>(LoanResult::NotLent);
    // A loan still running keeps what PRIMARY held before it.
    const bool stillLending = loan.active && served[Index(Selection::Primary)].offer &&
                              served[Index(Selection::Primary)].offer->serial == loan.serial;
    if (command.continuesLoan && !stillLending) {
        // The caller saw the loan before it ended here (given back, or
        // PRIMARY taken by another program): PRIMARY holds what the caller
        // has not read, which an empty `saved` would throw away afterwards.
        if (loan.active)
            GiveBackPrimary();
        return static_cast<int>(LoanResult::LoanEnded);
    }
    std::shared_ptr<const ClipboardOffer> saved = stillLending ? loan.saved : command.saved;
    Time time = CurrentTime;
    if (!TakeSelection(Selection::Primary, clipboard.offer, time, command.request)) {
        if (loan.active)
            GiveBackPrimary();
        return static_cast<int>(LoanResult::NotLent);
    }
    loan.active = true;
    loan.fetched = false;
    loan.serial = clipboard.offer->serial;
    loan.saved = std::move(saved);
    loan.deadline = Clock::now() + command.timeout;
    std::lock_guard lock(mutex);
    primaryCurrent = clipboard.offer;
    auto& counts = fetches[loan.serial];
    counts[Index(Selection::Primary)] = 0;
    lending = true;
    return static_cast<int>(LoanResult::Lent);
}

void ClipboardOwner::Impl::GiveBackPrimary()
{
    loan.active = false;
    Served& primary = served[Index(Selection::Primary)];
    std::shared_ptr<const ClipboardOffer> now;
    // Another program that took PRIMARY meanwhile (the user selected
    // something) keeps it.
    if (primary.offer && primary.offer->serial == loan.serial &&
        XGetSelectionOwner(display, primary.atom) == window) {
        Time time = CurrentTime;
        if (loan.saved && TakeSelection(Selection::Primary, loan.saved, time)) {
            now = loan.saved;
        } else {
            // Released with the time it was taken at: should another program
            // have taken it since, this does nothing to theirs.
            XSetSelectionOwner(display, primary.atom, None, primary.ownedSince);
            XFlush(display);
            primary.offer.reset();
        }
    } else {
        now = primary.offer;
    }
    loan.saved.reset();
    std::lock_guard lock(mutex);
    primaryCurrent = now;
    lending = false;
    changed.notify_all();
}

void ClipboardOwner::Impl::HandleEvent(XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        HandleRequest(event.xselectionrequest);
        break;
    case SelectionClear:
        for (Served& selection : served) {
            if (event.xselectionclear.selection != selection.atom ||
                XGetSelectionOwner(display, selection.atom) == window)
                continue;
            selection.offer.reset();
            // A loan ends when PRIMARY is taken away: what the user selected
            // now is theirs to keep.
            if (&selection == &served[Index(Selection::Primary)] && loan.active)
                loan.fetched = true;
            std::lock_guard lock(mutex);
            (&selection == &served[0] ? current : primaryCurrent).reset();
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
    const auto which = std::find_if(served.begin(), served.end(), [&request](const Served& s) {
        return s.atom == request.selection;
    });
    if (which == served.end() || request.owner != window) {
        Reply(request, nullptr, Selection::Clipboard);
        return;
    }
    const Selection selection = which == served.begin() ? Selection::Clipboard : Selection::Primary;
    const std::shared_ptr<const ClipboardOffer> offer = which->offer;
    // A request made before we took the selection asks for older contents.
    // Server time is 32-bit milliseconds and wraps after 49 days.
    const bool madeBefore =
        request.time != CurrentTime &&
        static_cast<int32_t>(static_cast<uint32_t>(request.time - which->ownedSince)) < 0;
    if (!offer || madeBefore) {
        Reply(request, nullptr, selection);
        return;
    }
    if (!offer->sealed) {
        if (held.size() >= maxHeldRequests) {
            Reply(request, nullptr, selection);
            return;
        }
        if (held.empty())
            heldDeadline = Clock::now() + sealTimeout;
        held.push_back(HeldRequest{offer->serial, request});
        std::lock_guard lock(mutex);
        heldCount = held.size();
        return;
    }
    Reply(request, offer, selection);
}

void ClipboardOwner::Impl::Reply(const XSelectionRequestEvent& request,
                                 const std::shared_ptr<const ClipboardOffer>& offer,
                                 Selection selection)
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
    if (offer) {
        // Obsolete requestors name no property: the target serves as one.
        const Atom property = request.property != None ? request.property : request.target;
        const Answer answer =
            AnswerTarget(offer, selection, request.requestor, request.target, property, started);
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
        CountFetch(offer->serial, selection);
}

ClipboardOwner::Impl::Answer
ClipboardOwner::Impl::AnswerTarget(const std::shared_ptr<const ClipboardOffer>& offer,
                                   Selection selection, Window requestor, Atom target,
                                   Atom property, std::vector<Transfer>& started)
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
        const long time = static_cast<long>(served[Index(selection)].ownedSince);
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
            const Answer answer = list[i] == multiple ? Answer::Failed
                                                      : AnswerTarget(offer, selection, requestor,
                                                                     list[i], list[i + 1], started);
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
            CountFetch(offer->serial, selection);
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
                                   selection, Clock::now() + transferIdleTimeout});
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
        const Selection selection = transfer.selection;
        const Window requestor = transfer.requestor;
        transfers.erase(it);
        if (delivered)
            CountFetch(serial, selection);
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

void ClipboardOwner::Impl::CountFetch(uint64_t serial, Selection selection)
{
    // PRIMARY goes back once the program that pastes it has its data; the
    // loop gives it back after the request is answered.
    if (loan.active && selection == Selection::Primary && serial == loan.serial)
        loan.fetched = true;
    std::lock_guard lock(mutex);
    auto it = fetches.find(serial);
    if (it != fetches.end())
        ++it->second[Index(selection)];
    changed.notify_all();
}

int ClipboardOwner::Impl::NextTimeoutMs() const
{
    std::optional<Clock::time_point> next;
    auto consider = [&next](Clock::time_point when) {
        if (!next || when < *next)
            next = when;
    };
    for (const Transfer& transfer : transfers)
        consider(transfer.deadline);
    if (!held.empty())
        consider(heldDeadline);
    if (loan.active)
        consider(loan.deadline);
    if (!next)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*next - Clock::now());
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

// A writer that never brought its formats: the waiting requests are refused
// and the offer stays empty.
void ClipboardOwner::Impl::ExpireHeldRequests()
{
    if (held.empty() || Clock::now() < heldDeadline)
        return;
    const std::vector<HeldRequest> waiting = TakeHeldRequests();
    Served& clipboard = served[Index(Selection::Clipboard)];
    if (clipboard.offer && !clipboard.offer->sealed) {
        auto empty = std::make_shared<ClipboardOffer>();
        empty->serial = clipboard.offer->serial;
        clipboard.offer = empty;
        std::lock_guard lock(mutex);
        current = empty;
    }
    for (const HeldRequest& entry : waiting)
        Reply(entry.request, nullptr, Selection::Clipboard);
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

std::shared_ptr<ClipboardOffer>
ClipboardOwner::MakeOffer(std::vector<ClipboardFormatBytes> formats) const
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
    return offer;
}

std::optional<int> ClipboardOwner::Impl::Submit(Command command, std::unique_lock<std::mutex>& lock)
{
    const uint64_t request = ++requested;
    command.request = request;
    commands.push_back(std::move(command));
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
    if (!changed.wait_for(lock, commandTimeout, [&] { return results.count(request) != 0; })) {
        abandoned.insert(request);
        return std::nullopt;
    }
    const int result = results[request];
    results.erase(request);
    return result;
}

uint64_t ClipboardOwner::TakeWith(uint64_t replacing)
{
    auto offer = std::make_shared<ClipboardOffer>();
    offer->sealed = false;
    std::unique_lock lock(impl->mutex);
    offer->serial = impl->nextSerial++;
    const uint64_t serial = offer->serial;
    Impl::Command command{Impl::Command::Kind::TakeClipboard, std::move(offer)};
    command.replacing = replacing;
    const std::optional<int> taken = impl->Submit(std::move(command), lock);
    if (!taken || *taken == 0)
        return 0;
    lock.unlock();
    ClipboardMonitor::OfferPublished(serial);
    return serial;
}

uint64_t ClipboardOwner::Take()
{
    return TakeWith(0);
}

uint64_t ClipboardOwner::TakeOver(uint64_t ours)
{
    return ours == 0 ? 0 : TakeWith(ours);
}

ClipboardOwner::SealResult ClipboardOwner::Seal(uint64_t serial,
                                                std::vector<ClipboardFormatBytes> formats)
{
    std::shared_ptr<ClipboardOffer> offer = MakeOffer(std::move(formats));
    offer->serial = serial;
    std::unique_lock lock(impl->mutex);
    const std::optional<int> result =
        impl->Submit({Impl::Command::Kind::SealClipboard, std::move(offer)}, lock);
    return result ? static_cast<SealResult>(*result) : SealResult::Failed;
}

bool ClipboardOwner::Owns(uint64_t serial) const
{
    if (XConnection* ui = XConnection::Get()) {
        if (XGetSelectionOwner(ui->Display(), ui->Atom("CLIPBOARD")) != window)
            return false;
    }
    std::lock_guard lock(impl->mutex);
    return impl->current && impl->current->serial == serial && impl->lastPublished == serial;
}

size_t ClipboardOwner::WaitingRequests() const
{
    std::lock_guard lock(impl->mutex);
    return impl->heldCount;
}

ClipboardOwner::LoanResult
ClipboardOwner::LendToPrimary(uint64_t serial,
                              std::optional<std::vector<ClipboardFormatBytes>> saved,
                              std::chrono::milliseconds timeout)
{
    std::shared_ptr<ClipboardOffer> savedOffer;
    if (saved && !saved->empty())
        savedOffer = MakeOffer(std::move(*saved));
    auto lent = std::make_shared<ClipboardOffer>();
    lent->serial = serial;
    std::unique_lock lock(impl->mutex);
    if (savedOffer)
        savedOffer->serial = impl->nextSerial++;
    Impl::Command command{Impl::Command::Kind::LendToPrimary, std::move(lent),
                          std::move(savedOffer), timeout};
    command.continuesLoan = !saved;
    const std::optional<int> result = impl->Submit(std::move(command), lock);
    return result ? static_cast<LoanResult>(*result) : LoanResult::NotLent;
}

bool ClipboardOwner::IsLendingToPrimary() const
{
    std::lock_guard lock(impl->mutex);
    return impl->lending;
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

std::shared_ptr<const ClipboardOffer> ClipboardOwner::CurrentPrimaryOffer() const
{
    std::lock_guard lock(impl->mutex);
    return impl->primaryCurrent;
}

uint64_t ClipboardOwner::FetchCount(uint64_t serial) const
{
    std::lock_guard lock(impl->mutex);
    auto it = impl->fetches.find(serial);
    return it == impl->fetches.end() ? 0 : it->second[0] + it->second[1];
}

uint64_t ClipboardOwner::FetchCount(uint64_t serial, Selection selection) const
{
    std::lock_guard lock(impl->mutex);
    auto it = impl->fetches.find(serial);
    return it == impl->fetches.end() ? 0 : it->second[Index(selection)];
}

bool ClipboardOwner::WaitForFetch(uint64_t serial, std::chrono::milliseconds timeout,
                                  uint64_t after) const
{
    std::unique_lock lock(impl->mutex);
    auto fetched = [&] {
        auto it = impl->fetches.find(serial);
        return it != impl->fetches.end() && it->second[0] + it->second[1] > after;
    };
    impl->changed.wait_for(lock, timeout, [&] {
        return fetched() || !impl->current || impl->current->serial != serial || impl->stop;
    });
    return fetched();
}

} // namespace platform
