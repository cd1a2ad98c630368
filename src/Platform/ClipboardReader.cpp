#include "Platform/ClipboardReader.h"

#include "Base/ClipboardFormats.h"
#include "Base/ClipboardMapping.h"
#include "Base/LargePages.h"
#include "Platform/ClipboardMonitor.h"
#include "Platform/ClipboardOwner.h"
#include "Platform/WindowManagerPings.h"
#include "Platform/XInternal.h"

#include <X11/extensions/Xfixes.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long a request may go without any progress before the owner counts as
// not answering.
constexpr auto idleTimeout = std::chrono::milliseconds(1000);

// What reading one clipboard change may cost at most, however the owner
// behaves: one that streams a transfer for ever, or lists many formats and
// answers each just in time, must neither fill our memory nor hold the UI
// thread for long. Real changes stay far below both: 256 MiB come over in
// about a second.
constexpr size_t sessionByteLimit = clipboardReadByteLimit;
constexpr auto sessionTimeLimit = clipboardReadTimeLimit;

// The targets looked at per change. Real programs offer a few dozen; every
// new name costs a registered format id, which are never given back.
constexpr size_t maxTargets = 256;

// How often the wait looks at the toolkit's connection for pings that were
// queued before it started waiting.
constexpr auto pingCheckInterval = std::chrono::milliseconds(200);

enum class FetchStatus
{
    Ok,
    Refused,      // the owner cannot give this target
    Timeout,      // no progress for the idle timeout
    OwnerChanged, // another owner, or none: the request is void
    OverTime,     // still going at the deadline
    TooLarge,     // more bytes than allowed: `value` holds the first of them
    TextTooLarge, // text that can only become longer than the text limit
};

// What one request may bring and how long it may take.
struct TransferLimits
{
    Clock::time_point deadline;
    size_t maxBytes = SIZE_MAX;
    // Unicode text is kept as UTF-16 ended by a NUL unit; when not 0, the
    // most bytes of it that are kept. A text target's bytes (UTF-8 or Latin-1)
    // make at least two UTF-16 bytes for every three before the first NUL, so
    // a transfer stops as soon as what came can only make more than that.
    size_t maxText = 0;
    // A value longer than `maxBytes` keeps its start (a list of targets read
    // up to a count); otherwise what came of it is dropped.
    bool keepStart = false;
};

// Follows the bytes of a text transfer as they come.
class TextMeasure
{
public:
    explicit TextMeasure(size_t limit) : maxText(limit) {}

    // Takes the next bytes of the transfer; whether what came so far can
    // only make more text than the limit.
    bool TooLargeWith(const char* bytes, size_t size)
    {
        if (maxText == 0)
            return false;
        if (!nulSeen) {
            const void* nul = std::memchr(bytes, '\0', size);
            nulSeen = nul != nullptr;
            scanned += nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : size;
        }
        const size_t leastText = (2 * scanned + 2) / 3 + 2;
        return leastText > maxText;
    }

private:
    size_t maxText;
    size_t scanned = 0; // bytes before the first NUL, as far as they came
    bool nulSeen = false;
};

// What is known about the current owner's formats, kept across sessions until
// the next change notice.
struct KnownFormats
{
    bool valid = false;
    Window owner = None;
    uint64_t notices = 0; // change notices received when it was learnt
    std::vector<std::string> targets;
    std::vector<FormatSource> plan;
    bool stalled = false; // the owner did not answer: ask it nothing more
};

// The requestor side of the selection protocol on the UI connection.
class SelectionReader
{
public:
    static SelectionReader* Get()
    {
        static std::unique_ptr<SelectionReader> reader;
        static bool tried = false;
        if (!tried) {
            tried = true;
            if (XConnection* connection = XConnection::Get())
                reader.reset(new SelectionReader(*connection));
        }
        return reader.get();
    }

    ~SelectionReader()
    {
        // The connection may already be gone when the process ends.
        if (XConnection::Existing() == &connection)
            XDestroyWindow(Display(), window);
    }

    ::Display* Display() const { return connection.Display(); }
    XConnection& Connection() const { return connection; }
    Atom AtomOf(const char* name) const { return connection.Atom(name); }

    Atom ClipboardAtom() const { return clipboard; }
    Window CurrentOwner(Atom selection) const { return XGetSelectionOwner(Display(), selection); }
    Window CurrentOwner() const { return CurrentOwner(clipboard); }

    // Asks `owner` of `selection` for `target` and waits for the whole value
    // (INCR included) within `limits`. `received` counts the bytes that came,
    // also of a transfer that was given up.
    FetchStatus Fetch(Atom selection, Window owner, Atom target, PropertyValue& value,
                      const TransferLimits& limits, size_t& received);

    KnownFormats known;

    bool KnownIsCurrent(Window owner) const
    {
        // `owner` comes from a round trip, so every notice sent before it is
        // in the queue by now and counted.
        return known.valid && known.owner == owner && monitored &&
               known.notices == ClipboardMonitor::NoticesReceived();
    }

private:
    explicit SelectionReader(XConnection& uiConnection) : connection(uiConnection)
    {
        clipboard = connection.Atom("CLIPBOARD");
        incr = connection.Atom("INCR");
        window = CreateRequestorWindow();
        for (int i = 0; i < propertyCount; ++i) {
            const std::string name = "_KESTRILOG_SELECTION_" + std::to_string(i);
            properties[i] = connection.Atom(name.c_str());
        }
        // Change notices keep `known` honest and cut requests short.
        monitored = ClipboardMonitor::Start();
    }

    Window CreateRequestorWindow()
    {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        return XCreateWindow(Display(), connection.Root(), -10, -10, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
    }

    // An owner whose chunked transfer we gave up on waits for its property to
    // be deleted and then writes the next chunk, into whatever request uses
    // that property then. A new requestor window leaves it writing to nothing.
    void RenewWindow()
    {
        XDestroyWindow(Display(), window);
        window = CreateRequestorWindow();
    }

    // Replies to an abandoned request may still come; each request writes to
    // the next property of a small ring, so a late reply is not taken for the
    // answer to a newer one.
    static constexpr int propertyCount = 8;

    XConnection& connection;
    Window window = None;
    Atom clipboard = None;
    Atom incr = None;
    Atom properties[propertyCount] = {};
    int nextProperty = 0;
    bool monitored = false;
};

struct WaitContext
{
    Window window;
    Atom selection;
    int noticeType;
    int noticeCount;
};

// Takes every event meant for our requestor window; counts (and leaves in
// place, for the change listeners) the clipboard's change notices.
Bool TakeReaderEvent(Display*, XEvent* event, XPointer arg)
{
    auto* context = reinterpret_cast<WaitContext*>(arg);
    if (event->type == SelectionNotify)
        return event->xselection.requestor == context->window ? True : False;
    if (event->type == PropertyNotify)
        return event->xproperty.window == context->window ? True : False;
    if (event->type == context->noticeType &&
        reinterpret_cast<XFixesSelectionNotifyEvent*>(event)->selection == context->selection)
        ++context->noticeCount;
    return False;
}

FetchStatus SelectionReader::Fetch(Atom selection, Window owner, Atom target, PropertyValue& value,
                                   const TransferLimits& limits, size_t& received)
{
    received = 0;
    ::Display* display = Display();
    const Atom property = properties[nextProperty];
    nextProperty = (nextProperty + 1) % propertyCount;
    XDeleteProperty(display, window, property);
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    XFlush(display);

    const int noticeType = connection.XFixesEventBase() < 0
                               ? -1
                               : connection.XFixesEventBase() + XFixesSelectionNotify;
    // Change notices are watched for the clipboard only; a request for
    // another selection ends by its timeouts.
    WaitContext context{window, selection, noticeType, 0};
    int noticesChecked = 0;
    bool incremental = false;
    Atom incrementalType = None;
    int incrementalFormat = 0;
    TextMeasure text(limits.maxText);
    // The chunks of a transfer, joined once it is complete: a value grown
    // in place is copied whole every time it doubles, and those copies of
    // hundreds of megabytes keep the thread from the window manager's pings.
    std::vector<std::string> chunks;
    auto idleDeadline = Clock::now() + idleTimeout;
    const int toolkitFd = ToolkitConnectionFd();
    AnswerWindowManagerPings();
    auto pingsAnswered = Clock::now();

    // Ends an unfinished chunked transfer: the owner is left waiting.
    auto abandon = [&](FetchStatus status) {
        if (incremental) {
            value.type = incrementalType;
            value.format = incrementalFormat;
            if (status == FetchStatus::TooLarge && limits.keepStart) {
                for (const std::string& part : chunks)
                    value.bytes += part;
            }
            RenewWindow();
        }
        return status;
    };

    for (;;) {
        XEvent event;
        for (;;) {
            // An owner that sends quickly keeps this loop going (one that has
            // the next chunk ready before the last is read, or a client that
            // sends us events without end, never lets the queue run empty):
            // the pings are answered and the time limit looked at from here
            // too.
            const auto now = Clock::now();
            if (now >= limits.deadline)
                return abandon(FetchStatus::OverTime);
            if (now - pingsAnswered >= pingCheckInterval) {
                AnswerWindowManagerPings();
                pingsAnswered = Clock::now();
            }
            context.noticeCount = 0;
            if (!XCheckIfEvent(display, &event, &TakeReaderEvent,
                               reinterpret_cast<XPointer>(&context)))
                break;
            if (!incremental && event.type == SelectionNotify) {
                const XSelectionEvent& reply = event.xselection;
                if (reply.selection != selection || reply.target != target)
                    continue;
                if (reply.property == None)
                    return FetchStatus::Refused;
                if (reply.property != property)
                    continue; // answer to an abandoned request
                if (!ReadProperty(display, window, property, true, value, nullptr,
                                  limits.maxBytes) ||
                    value.type == None)
                    return FetchStatus::Refused;
                if (value.type != incr) {
                    received = value.bytes.size();
                    if (value.cut) {
                        XDeleteProperty(display, window, property);
                        return FetchStatus::TooLarge;
                    }
                    return text.TooLargeWith(value.bytes.data(), value.bytes.size())
                               ? FetchStatus::TextTooLarge
                               : FetchStatus::Ok;
                }
                // INCR: reading (and so deleting) the announcement started the
                // transfer; the data follows in chunks, ended by an empty one.
                // The size it announces is the owner's word only: nothing is
                // set aside for it.
                incremental = true;
                value = PropertyValue();
                idleDeadline = Clock::now() + idleTimeout;
            } else if (incremental && event.type == PropertyNotify) {
                const XPropertyEvent& change = event.xproperty;
                if (change.atom != property || change.state != PropertyNewValue)
                    continue;
                PropertyValue chunk;
                if (!ReadProperty(display, window, property, true, chunk, nullptr,
                                  limits.maxBytes - received))
                    return abandon(FetchStatus::Refused);
                if (chunk.type == None)
                    continue; // an old notice; the chunk it announced is read
                if (incrementalType == None) {
                    incrementalType = chunk.type;
                    incrementalFormat = chunk.format;
                }
                received += chunk.bytes.size();
                if (chunk.cut)
                    return abandon(FetchStatus::TooLarge);
                if (text.TooLargeWith(chunk.bytes.data(), chunk.bytes.size()))
                    return abandon(FetchStatus::TextTooLarge);
                if (!chunk.bytes.empty())
                    chunks.push_back(std::move(chunk.bytes));
                if (chunk.items == 0) {
                    AnswerWindowManagerPings();
                    value.bytes.reserve(received);
                    AdviseLargePages(value.bytes.data(), value.bytes.capacity());
                    for (const std::string& part : chunks)
                        value.bytes += part;
                    value.type = incrementalType;
                    value.format = incrementalFormat;
                    value.items = value.format ? value.bytes.size() * 8 / value.format : 0;
                    return FetchStatus::Ok;
                }
                idleDeadline = Clock::now() + idleTimeout;
            }
        }
        // The last scan went through the whole queue: it counted every
        // change notice not yet handled. A new one means the owner may be gone.
        if (context.noticeCount > noticesChecked) {
            noticesChecked = context.noticeCount;
            if (CurrentOwner(selection) != owner)
                return abandon(FetchStatus::OwnerChanged);
            continue; // that round trip may have brought events
        }
        const auto now = Clock::now();
        if (now >= limits.deadline)
            return abandon(FetchStatus::OverTime);
        if (now >= idleDeadline)
            return abandon(FetchStatus::Timeout);
        const auto wakeUp = std::min({idleDeadline, limits.deadline, now + pingCheckInterval});
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeUp - now);
        pollfd descriptors[2] = {{ConnectionNumber(display), POLLIN, 0}, {toolkitFd, POLLIN, 0}};
        const int ready = poll(descriptors, toolkitFd < 0 ? 1 : 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return abandon(FetchStatus::Timeout);
        // The window manager's pings wait in the toolkit's queue, which only
        // the event loop empties.
        AnswerWindowManagerPings();
        pingsAnswered = Clock::now();
        if (ready > 0 && descriptors[0].revents != 0)
            XEventsQueued(display, QueuedAfterReading);
    }
}

bool IsTextTarget(const std::string& target)
{
    static const std::vector<std::string> textTargets = {"UTF8_STRING",
                                                         "STRING",
                                                         "TEXT",
                                                         "text/plain",
                                                         "text/html",
                                                         "text/uri-list",
                                                         "x-special/gnome-copied-files",
                                                         "text/rtf",
                                                         "application/rtf",
                                                         passwordManagerHintTarget};
    if (std::find(textTargets.begin(), textTargets.end(), target) != textTargets.end())
        return true;
    if (target.rfind("text/plain", 0) == 0)
        return true;
    const auto& urlTargets = SourceUrlTargets();
    return std::find(urlTargets.begin(), urlTargets.end(), target) != urlTargets.end();
}

// Some owners answer every request with the same data: the type that comes
// back must fit what was asked for.
bool TypeFits(const std::string& target, const std::string& type, int format)
{
    if (type == target)
        return true;
    if (!IsTextTarget(target) || format != 8)
        return false;
    return type == "UTF8_STRING" || type == "STRING" || type == "TEXT" || type == "C_STRING" ||
           type.rfind("text/plain", 0) == 0 || (target == "TEXT" && type == "COMPOUND_TEXT");
}

} // namespace

struct ClipboardSession::Impl
{
    Impl(bool throughX, Selection which) : readOwnOfferThroughX(throughX), selection(which) {}

    // What is known of the owner's formats: kept across sessions for the
    // clipboard, whose changes are watched; learnt anew for PRIMARY.
    KnownFormats& Known(SelectionReader& reader)
    {
        return selection == Selection::Clipboard ? reader.known : ownKnown;
    }
    Atom SelectionAtom(const SelectionReader& reader) const
    {
        return selection == Selection::Clipboard ? reader.ClipboardAtom() : XA_PRIMARY;
    }

    struct Reply
    {
        std::string type;
        std::string bytes;
    };

    void Start();
    void LearnFormats(SelectionReader& reader);
    FetchStatus Request(SelectionReader& reader, Atom target, PropertyValue& value,
                        size_t maxBytes = SIZE_MAX, size_t maxText = 0);
    void Stall(SelectionReader& reader);
    std::optional<Reply> FetchTarget(const std::string& target, size_t maxText = 0);
    // Reads a format from the owner into `out` (a string or a buffer);
    // false when it has no data.
    template <typename Out>
    bool Convert(int format, Out& out);
    std::string SourceUrl();

    bool readOwnOfferThroughX;
    Selection selection;
    KnownFormats ownKnown;
    bool started = false;
    Window owner = None;
    bool own = false;
    std::shared_ptr<const ClipboardOffer> offer;
    std::vector<std::string> targets;
    std::vector<FormatSource> plan;
    std::vector<int> formats;
    bool stalled = false;
    std::map<int, std::optional<std::string>> cache;
    // What the session has cost so far, against its limits.
    size_t bytesRead = 0;
    Clock::duration waited{};
    size_t textLimit = 0;
    bool textTooLarge = false;
    bool ownerLost = false;
    // The format whose requests go out now (0: the list of formats), and
    // the read given up for the limits above.
    int reading = 0;
    ClipboardContents::GivenUp givenUp;
};

// Asks the owner for `target` within what is left of the session's limits
// (and within `maxBytes`), and learns from the outcome whether to ask it
// anything more.
FetchStatus ClipboardSession::Impl::Request(SelectionReader& reader, Atom target,
                                            PropertyValue& value, size_t maxBytes, size_t maxText)
{
    const auto start = Clock::now();
    TransferLimits limits;
    limits.deadline =
        start + (waited < sessionTimeLimit ? sessionTimeLimit - waited : Clock::duration::zero());
    const size_t bytesLeft = sessionByteLimit - std::min(bytesRead, sessionByteLimit);
    limits.maxBytes = std::min(maxBytes, bytesLeft);
    limits.maxText = maxText;
    limits.keepStart = maxBytes != SIZE_MAX;
    size_t received = 0;
    const FetchStatus status =
        reader.Fetch(SelectionAtom(reader), owner, target, value, limits, received);
    waited += Clock::now() - start;
    bytesRead += received;
    switch (status) {
    case FetchStatus::OwnerChanged:
        ownerLost = true;
        Stall(reader);
        break;
    case FetchStatus::Timeout:
        Stall(reader);
        break;
    case FetchStatus::OverTime:
        // The caller says what became of the clip (GaveUp); a notice here
        // would raise a box of its own for every such offer.
        wxLogDebug("The clipboard owner kept sending for more than %d s: nothing more is read "
                   "from it until the clipboard changes.",
                   static_cast<int>(sessionTimeLimit.count()));
        givenUp = {ClipboardContents::GivenUp::Limit::Time, reading};
        Stall(reader);
        break;
    case FetchStatus::TooLarge:
        if (bytesLeft < maxBytes) {
            wxLogDebug("The clipboard owner sent more than %d MiB: nothing more is read from "
                       "it until the clipboard changes.",
                       static_cast<int>(sessionByteLimit >> 20));
            givenUp = {ClipboardContents::GivenUp::Limit::Bytes, reading};
            Stall(reader);
        }
        break;
    default:
        break;
    }
    return status;
}

void ClipboardSession::Impl::Stall(SelectionReader& reader)
{
    stalled = true;
    if (Known(reader).owner == owner)
        Known(reader).stalled = true;
}

// The owner's formats: its targets, and whether a password manager marked
// them secret.
void ClipboardSession::Impl::LearnFormats(SelectionReader& reader)
{
    reading = 0;
    KnownFormats& known = Known(reader);
    known = KnownFormats();
    known.owner = owner;
    known.notices = ClipboardMonitor::NoticesReceived();
    known.valid = true;
    PropertyValue value;
    // Atoms come as 32-bit items; only the first `maxTargets` are read.
    const FetchStatus status = Request(reader, reader.AtomOf("TARGETS"), value, maxTargets * 4);
    if (status == FetchStatus::TooLarge && value.format == 32)
        wxLogInfo("The clipboard owner offers more than %d targets: only the first are read.",
                  static_cast<int>(maxTargets));
    else if (status != FetchStatus::Ok || value.format != 32)
        return;
    const auto longs = PropertyLongs(value);
    known.targets = reader.Connection().Connection().AtomNames(
        std::vector<XAtomId>(longs.begin(), longs.end()));
    bool hintSecret = false;
    if (std::find(known.targets.begin(), known.targets.end(), passwordManagerHintTarget) !=
        known.targets.end()) {
        PropertyValue hint;
        if (Request(reader, reader.AtomOf(passwordManagerHintTarget), hint) == FetchStatus::Ok)
            hintSecret = IsSecretHint(hint.bytes);
    }
    known.plan = PlanFormats(known.targets, hintSecret);
}

void ClipboardSession::Impl::Start()
{
    if (started)
        return;
    started = true;
    SelectionReader* reader = SelectionReader::Get();
    if (!reader)
        return;
    owner = reader->CurrentOwner(SelectionAtom(*reader));
    if (owner == None)
        return;
    const XWindowId ourWindow = ClipboardOwner::WindowIfStarted();
    if (ourWindow != 0 && owner == ourWindow && !readOwnOfferThroughX) {
        own = true;
        offer = selection == Selection::Clipboard ? ClipboardOwner::Get()->CurrentOffer()
                                                  : ClipboardOwner::Get()->CurrentPrimaryOffer();
        if (offer) {
            for (const ClipboardFormatBytes& item : offer->formats) {
                if (std::find(formats.begin(), formats.end(), item.format) == formats.end())
                    formats.push_back(item.format);
            }
        }
        return;
    }
    if (selection != Selection::Clipboard || !reader->KnownIsCurrent(owner))
        LearnFormats(*reader);
    const KnownFormats& known = Known(*reader);
    targets = known.targets;
    plan = known.plan;
    stalled = known.stalled;
    for (const FormatSource& source : plan)
        formats.push_back(source.format);
}

std::optional<ClipboardSession::Impl::Reply>
ClipboardSession::Impl::FetchTarget(const std::string& target, size_t maxText)
{
    if (stalled)
        return std::nullopt;
    SelectionReader* reader = SelectionReader::Get();
    PropertyValue value;
    const FetchStatus status =
        Request(*reader, reader->AtomOf(target.c_str()), value, SIZE_MAX, maxText);
    if (status == FetchStatus::TextTooLarge)
        textTooLarge = true;
    if (status != FetchStatus::Ok)
        return std::nullopt;
    const std::string type = reader->Connection().AtomName(value.type);
    if (!TypeFits(target, type, value.format))
        return std::nullopt;
    return Reply{type, std::move(value.bytes)};
}

std::string ClipboardSession::Impl::SourceUrl()
{
    for (const std::string& target : SourceUrlTargets()) {
        if (std::find(targets.begin(), targets.end(), target) == targets.end())
            continue;
        if (auto reply = FetchTarget(target)) {
            std::string url = DecodeSourceUrl(reply->bytes);
            if (!url.empty())
                return url;
        }
    }
    return std::string();
}

ClipboardSession::ClipboardSession(bool readOwnOfferThroughX)
    : impl(std::make_unique<Impl>(readOwnOfferThroughX, Selection::Clipboard))
{}

ClipboardSession::ClipboardSession(Selection selection)
    : impl(std::make_unique<Impl>(false, selection))
{}

ClipboardSession::~ClipboardSession() = default;

const std::vector<int>& ClipboardSession::Formats()
{
    impl->Start();
    return impl->formats;
}

bool ClipboardSession::HasFormat(int format)
{
    const auto& list = Formats();
    return std::find(list.begin(), list.end(), format) != list.end();
}

const std::string* ClipboardSession::Data(int format)
{
    impl->Start();
    if (impl->own) {
        if (!impl->offer)
            return nullptr;
        for (const ClipboardFormatBytes& item : impl->offer->formats) {
            if (item.format == format)
                return item.hasData ? &item.bytes : nullptr;
        }
        return nullptr;
    }
    auto cached = impl->cache.find(format);
    if (cached != impl->cache.end())
        return cached->second ? &*cached->second : nullptr;

    std::optional<std::string> result;
    std::string converted;
    if (impl->Convert(format, converted))
        result = std::move(converted);
    auto& slot = impl->cache[format];
    slot = std::move(result);
    return slot ? &*slot : nullptr;
}

bool ClipboardSession::TakeData(int format, wxMemoryBuffer& out)
{
    impl->Start();
    out.SetDataLen(0);
    // Bytes already read stay for whoever looks at them again; bytes not
    // read yet are converted into `out` alone.
    if (impl->own || impl->cache.count(format) > 0) {
        const std::string* bytes = Data(format);
        if (bytes)
            out.AppendData(bytes->data(), bytes->size());
        return bytes != nullptr;
    }
    return impl->Convert(format, out);
}

template <typename Out>
bool ClipboardSession::Impl::Convert(int format, Out& out)
{
    auto source = std::find_if(plan.begin(), plan.end(),
                               [format](const FormatSource& s) { return s.format == format; });
    if (source == plan.end())
        return false;
    const size_t maxText = format == CF_UNICODETEXT ? textLimit : 0;
    reading = format;
    for (const std::string& target : source->targets) {
        // The owner's bytes go as soon as they are converted.
        std::optional<Reply> reply = FetchTarget(target, maxText);
        if (!reply) {
            if (stalled || textTooLarge)
                break; // the other encodings of the text are as long
            continue;
        }
        const std::string url = target == "text/html" ? SourceUrl() : std::string();
        if (TargetToFormat(format, target, reply->type, reply->bytes, url, out))
            return true;
    }
    return false;
}

void ClipboardSession::LimitText(size_t maxBytes)
{
    impl->textLimit = maxBytes;
}

bool ClipboardSession::TextTooLarge() const
{
    return impl->textTooLarge;
}

bool ClipboardSession::OwnerLost() const
{
    return impl->ownerLost;
}

ClipboardContents::GivenUp ClipboardSession::GaveUp() const
{
    return impl->givenUp;
}

XWindowId ClipboardSession::Owner()
{
    impl->Start();
    return impl->owner;
}

bool ClipboardSession::IsOwnOffer()
{
    impl->Start();
    return impl->own;
}

bool IsClipboardFormatAvailable(int format)
{
    return ClipboardSession().HasFormat(format);
}

XWindowId GetClipboardOwnerWindow()
{
    SelectionReader* reader = SelectionReader::Get();
    return reader ? reader->CurrentOwner() : 0;
}

bool HasClipboard()
{
    return SelectionReader::Get() != nullptr;
}

bool LendClipboardToPrimary(std::chrono::milliseconds timeout)
{
    if (ClipboardOwner::WindowIfStarted() == 0 || !HasClipboard())
        return false;
    ClipboardOwner* owner = ClipboardOwner::Get();
    const std::shared_ptr<const ClipboardOffer> offer = owner->CurrentOffer();
    if (!offer || !offer->sealed || GetClipboardOwnerWindow() != owner->OwnerWindow())
        return false;
    // What PRIMARY holds, to give it back. A loan still running knows that
    // already (PRIMARY holds our clip now). The owner's thread may end that
    // loan before it gets to this one: then nothing is lent and, as only
    // this thread starts loans, the second try finds none running and reads
    // PRIMARY.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<std::vector<ClipboardFormatBytes>> saved;
        if (!owner->IsLendingToPrimary()) {
            saved.emplace();
            ClipboardSession primary(Selection::Primary);
            const int viewerIgnore = RegisterClipboardFormat(viewerIgnoreFormatName);
            for (int format : primary.Formats()) {
                if (const std::string* bytes = primary.Data(format))
                    saved->push_back({format, *bytes, true});
                else if (format == viewerIgnore)
                    saved->push_back({format, std::string(), false});
            }
        }
        const ClipboardOwner::LoanResult result =
            owner->LendToPrimary(offer->serial, std::move(saved), timeout);
        if (result != ClipboardOwner::LoanResult::LoanEnded)
            return result == ClipboardOwner::LoanResult::Lent;
    }
    return false;
}

} // namespace platform
