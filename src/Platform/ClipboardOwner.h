#pragma once

// Our offers on the system clipboard. An offer is an immutable snapshot of a
// clip's formats, converted to X targets when it is published; a thread with
// a connection of its own serves it (TARGETS, MULTIPLE, TIMESTAMP, INCR for
// large data) so that other programs can fetch it even while the UI thread
// sleeps, until another program takes the clipboard.

#include "Platform/ClipboardMapping.h"
#include "Platform/XConnection.h"

#include <chrono>
#include <cstdint>
#include <memory>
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

    // Converts the formats to targets and takes the clipboard with them.
    // Returns the new offer's serial, or 0 when the clipboard could not be taken.
    uint64_t Publish(std::vector<ClipboardFormatBytes> formats);

    // The serial of the first offer after serial `after` that took the
    // clipboard with this server time (what change notices report), or 0.
    uint64_t OfferTakenAt(unsigned long serverTime, uint64_t after) const;

    // The serial of the latest successful Publish (0 before the first).
    uint64_t LastPublishedSerial() const;

    // Our offer while we own the clipboard, else null.
    std::shared_ptr<const ClipboardOffer> CurrentOffer() const;

    // The window that owns the clipboard for us.
    XWindowId OwnerWindow() const { return window; }

    // Data transfers completed for the offer with this serial (TARGETS and
    // TIMESTAMP do not count).
    uint64_t FetchCount(uint64_t serial) const;
    // Waits until some program has fetched data of the offer with this serial.
    // False on timeout, or at once when that offer is no longer ours.
    bool WaitForFetch(uint64_t serial, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    explicit ClipboardOwner(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
    XWindowId window = 0;
};

} // namespace platform
