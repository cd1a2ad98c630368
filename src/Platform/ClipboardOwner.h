#pragma once

// Our offers on the system clipboard. An offer is an immutable snapshot of a
// clip's formats, converted to X targets when it is sealed; a thread with a
// connection of its own serves it (TARGETS, MULTIPLE, TIMESTAMP, INCR for
// large data) so that other programs can fetch it even while the UI thread
// sleeps, until another program takes the clipboard.
//
// A write takes the clipboard first and brings its formats afterwards (Take,
// then Seal), as a Windows program empties the clipboard and then fills it:
// meanwhile other programs' requests wait, so none of them sees the offer
// half made. During a paste into a program that pastes the
// PRIMARY selection (terminals do on Shift+Insert), the clipboard's offer
// can be lent to PRIMARY until that program has fetched it.

#include "Base/ClipboardMapping.h"
#include "Platform/XConnection.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// What we offer: the clip's Windows formats (answered from memory when we read
// our own offer) and the targets made from them.
struct ClipboardOffer
{
    std::vector<ClipboardFormatBytes> formats;
    std::vector<TargetBytes> targets;
    std::vector<XAtomId> targetAtoms; // parallel to `targets`
    std::vector<XAtomId> typeAtoms;   // parallel to `targets`
    uint64_t serial = 0;
    // False while the formats are still to come (between Take and Seal).
    bool sealed = true;
};

// The selections an offer can be served on.
enum class Selection
{
    Clipboard,
    Primary,
};

class ClipboardOwner
{
public:
    // The owner, started on first use; null when no display can be opened.
    static ClipboardOwner* Get();
    // The owner's window when it has been started, else 0; never starts it.
    static XWindowId WindowIfStarted();

    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Takes the clipboard for an offer whose formats come with Seal; other
    // programs' requests wait until then (at most a few seconds). Returns
    // the offer's serial, or 0 when the clipboard could not be taken.
    uint64_t Take();
    // Take, but only from our offer `ours` while it still holds the
    // clipboard: a program that has taken the clipboard since keeps it. The
    // owner's thread looks and takes in one step, with the server's time of
    // the take, so that another program's take in between is not lost. The
    // new offer's serial, or 0 when the clipboard was not taken.
    uint64_t TakeOver(uint64_t ours);
    enum class SealResult
    {
        Served, // the formats are served now
        Lost,   // another program took the clipboard before they came
        Failed, // the owner did not answer (its connection is broken)
    };
    // Completes the offer `serial` with its formats and answers the requests
    // that waited for them.
    SealResult Seal(uint64_t serial, std::vector<ClipboardFormatBytes> formats);
    // Whether the offer `serial` holds the clipboard now. Asks the server, so
    // a program that took the clipboard before this call is seen.
    bool Owns(uint64_t serial) const;
    // How many requests of other programs wait for an offer's formats now.
    size_t WaitingRequests() const;

    // The serial of the first offer after serial `after` that took the
    // clipboard with this server time (what change notices report), or 0.
    uint64_t OfferTakenAt(unsigned long serverTime, uint64_t after) const;

    // The serial of the latest offer that took the clipboard (0 before the
    // first).
    uint64_t LastPublishedSerial() const;

    // Our offer while we own the clipboard, else null.
    std::shared_ptr<const ClipboardOffer> CurrentOffer() const;
    // Our offer on PRIMARY while we own that selection, else null.
    std::shared_ptr<const ClipboardOffer> CurrentPrimaryOffer() const;

    // The window that owns the clipboard for us.
    XWindowId OwnerWindow() const { return window; }

    // Data transfers completed for the offer with this serial (TARGETS and
    // TIMESTAMP do not count), on both selections or on one of them.
    uint64_t FetchCount(uint64_t serial) const;
    uint64_t FetchCount(uint64_t serial, Selection selection) const;
    // Waits until some program has fetched data of the offer with this serial
    // (more than `after` transfers in all, as FetchCount counts them).
    // False on timeout, or at once when that offer is no longer ours.
    bool WaitForFetch(uint64_t serial, std::chrono::milliseconds timeout, uint64_t after = 0) const;

    enum class LoanResult
    {
        Lent,
        NotLent,   // `serial` is not the clipboard's offer now, or PRIMARY cannot be taken
        LoanEnded, // the loan to go on with is over: nothing lent
    };
    // Lends the clipboard's offer `serial` to PRIMARY: PRIMARY offers the
    // same snapshot until a program has fetched data from it there, or
    // `timeout` has passed. Then, unless another program has taken PRIMARY
    // meanwhile, PRIMARY is given back: taken with `saved` (what it held
    // before, as formats) or, when that is empty, left without an owner.
    // Without `saved` the loan running now goes on, and PRIMARY gets back
    // what it held before that loan. Loans end on the owner's thread at any
    // moment: when that loan is over by the time the thread gets to this
    // call (given back, or PRIMARY taken by another program), nothing is
    // lent, and LoanEnded tells the caller to read PRIMARY and ask again.
    LoanResult LendToPrimary(uint64_t serial,
                             std::optional<std::vector<ClipboardFormatBytes>> saved,
                             std::chrono::milliseconds timeout);
    // Whether a loan to PRIMARY is still running.
    bool IsLendingToPrimary() const;

private:
    struct Impl;
    explicit ClipboardOwner(std::unique_ptr<Impl> impl);
    std::shared_ptr<ClipboardOffer> MakeOffer(std::vector<ClipboardFormatBytes> formats) const;
    // Takes the clipboard with a new unsealed offer, which gets the next
    // serial (only from our offer `replacing` unless that is 0); that serial,
    // or 0 when the clipboard could not be taken.
    uint64_t TakeWith(uint64_t replacing);
    std::unique_ptr<Impl> impl;
    XWindowId window = 0;
};

} // namespace platform
