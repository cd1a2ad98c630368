#pragma once

// The system clipboard as the clip code uses it: a look at the contents (the
// formats in the owner's order and the bytes of each), the program behind an
// owner, publishing our own offer, and change notices. The program runs on
// the X11 implementation; tests of the capture rules put an in-memory one in
// its place, so that they need no display.

#include "Base/ClipboardMapping.h"
#include "Platform/ClipboardMonitor.h"

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What one look at the clipboard reads of an owner at most, in time and in
// bytes, however the owner behaves: past either, the look gives up reading.
constexpr std::chrono::seconds clipboardReadTimeLimit{5};
constexpr size_t clipboardReadByteLimit = size_t(256) << 20;

// One look at the clipboard, what an open clipboard is for a reader: the
// owner it came from, that owner's formats in its order, and the bytes of
// each format, fetched at most once.
class ClipboardContents
{
public:
    // A read given up because the owner's offer did not fit in the look's
    // limits (not an owner that stopped answering, nor the text limit).
    struct GivenUp
    {
        enum class Limit
        {
            None,
            Time,  // the owner's answers took more than clipboardReadTimeLimit
            Bytes, // they came to more than clipboardReadByteLimit
        };
        Limit limit = Limit::None;
        // The format being read then; 0 for the owner's list of formats.
        int format = 0;
    };

    virtual ~ClipboardContents() = default;
    // The formats offered; empty when the clipboard is empty or its owner
    // does not answer.
    virtual const std::vector<int>& Formats() = 0;
    // The bytes of a format; null when the format has no data.
    virtual const std::string* Data(int format) = 0;
    // The bytes of a format put into `out`, for a reader that keeps them,
    // where the look may keep no copy of its own (a later Data may ask the
    // owner again). False when the format has no data.
    virtual bool TakeData(int format, wxMemoryBuffer& out);
    // Leaves the Unicode text unread when it is longer than `maxBytes` (as
    // the clipboard keeps it), stopping its transfer as soon as it can only
    // be that long; the text then has no data. 0 for no limit. Call it before
    // the text's data is asked for.
    virtual void LimitText(size_t maxBytes) = 0;
    // Whether the text was left unread for being over that limit.
    virtual bool TextTooLarge() const = 0;
    // Whether the owner changed or went away while a format was read from
    // it: what was read is part of an offer that is over, maybe without
    // formats the owner had.
    virtual bool OwnerLost() const = 0;
    // The owner whose contents these are (0: none).
    virtual XWindowId Owner() = 0;
    // The read that this look gave up, if any; a look at an owner given up
    // by an earlier look asks it nothing and gives up nothing itself.
    virtual GivenUp GaveUp() const { return {}; }
};

// Keeps a listener of the clipboard registered for as long as it lives.
class ClipboardWatch
{
public:
    ClipboardWatch() = default;
    explicit ClipboardWatch(std::function<void()> stop);
    ClipboardWatch(ClipboardWatch&& other) noexcept;
    ClipboardWatch& operator=(ClipboardWatch&& other) noexcept;
    ~ClipboardWatch();
    void Reset();
    bool IsActive() const { return static_cast<bool>(stop); }

private:
    std::function<void()> stop;
};

class SystemClipboard
{
public:
    virtual ~SystemClipboard() = default;

    // Whether there is a clipboard to use at all (a display could be opened).
    virtual bool IsAvailable() = 0;
    // A look at the contents as they are now.
    virtual std::unique_ptr<ClipboardContents> Read() = 0;
    // Whether the clipboard offers a format, without reading the contents.
    virtual bool HasFormat(int format) = 0;
    // The owner now (0: none).
    virtual XWindowId Owner() = 0;
    // The program behind an owner (its executable's name without ".exe")
    // and the title of its window; each empty when it cannot be told.
    virtual void DescribeOwner(XWindowId owner, wxString& program, wxString& title) = 0;
    // Whether the program can put offers of its own on the clipboard.
    virtual bool CanPublish() = 0;
    // Takes the clipboard for an offer of ours whose formats follow with
    // Seal; other programs' requests wait for them. The offer's serial, or 0
    // when the clipboard could not be taken.
    virtual uint64_t Take() = 0;
    // Take, but only from our offer `ours` while it still holds the
    // clipboard: what another program has put there since stays. 0 when the
    // clipboard was not taken.
    virtual uint64_t TakeOver(uint64_t ours) = 0;
    enum class SealResult
    {
        Served, // the formats are on the clipboard now
        Lost,   // another program took the clipboard before they came
        Failed, // they could not be handed over
    };
    // Completes the offer `serial` with its formats.
    virtual SealResult Seal(uint64_t serial, std::vector<ClipboardFormatBytes> formats) = 0;
    // Whether the offer `serial` holds the clipboard now.
    virtual bool Owns(uint64_t serial) = 0;
    // How many data transfers other programs have fetched of our offer
    // `serial` so far (0 where this cannot be told).
    virtual uint64_t FetchCount(uint64_t serial);
    // Waits until other programs have fetched more than `after` data
    // transfers of our offer `serial`, for at most `timeout`; false on
    // timeout or when the offer is gone. A clipboard that cannot tell says
    // true at once.
    virtual bool WaitForFetch(uint64_t serial, uint64_t after, std::chrono::milliseconds timeout);
    // Calls `listener` once for every change of the owner, on the UI thread.
    // Inactive when changes cannot be seen.
    [[nodiscard]] virtual ClipboardWatch
    WatchChanges(std::function<void(const ClipboardChange&)> listener) = 0;
    // Calls `listener` at once for every offer of ours that takes the
    // clipboard, before the change notice of that offer.
    [[nodiscard]] virtual ClipboardWatch
    WatchOwnOffers(std::function<void(uint64_t serial)> listener) = 0;

    // The clipboard the program uses: the system's, unless a test has put
    // another in its place.
    static SystemClipboard& Get();
    // Puts `clipboard` in place of the system's; null gives the system's back.
    static void Use(SystemClipboard* clipboard);
};

} // namespace platform
