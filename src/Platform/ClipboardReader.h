#pragma once

// Reading the system clipboard (the CLIPBOARD selection, and PRIMARY where a
// paste needs to keep it) in Windows clipboard formats, on the raw selection
// protocol. UI thread only.

#include "Platform/ClipboardOwner.h"
#include "Platform/SystemClipboard.h"
#include "Platform/XConnection.h"

#include <wx/buffer.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One look at the clipboard, what the Windows "open clipboard" is for a
// reader. The owner's list of formats is taken once, when first needed; each
// format's bytes are fetched on first request and kept for the session's life,
// so asking twice costs one transfer. Every request has an idle timeout of
// about a second and ends at once when the owner changes or goes away; after
// that the session asks that owner nothing more. A session reads at most a
// few hundred targets' names, clipboardReadByteLimit and
// clipboardReadTimeLimit of the owner's answers in all: past that the
// transfer under way is dropped (GaveUp tells which) and the owner is asked
// nothing more either. Our own offer is read from memory, never through X (it would
// wait on ourselves). The waits run on our own connection: no nested main
// loop, so no handler can re-enter meanwhile; only the window manager's pings
// are answered.
class ClipboardSession
{
public:
    // `readOwnOfferThroughX` lets tests read our own offer the way other
    // programs do.
    explicit ClipboardSession(bool readOwnOfferThroughX = false);
    // A look at another selection (PRIMARY), with the same limits. Changes
    // of PRIMARY are not watched: a request to an owner that goes away ends
    // by its timeout.
    explicit ClipboardSession(Selection selection);
    ~ClipboardSession();
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;

    // The formats offered, in the owner's order; empty when the clipboard is
    // empty, has no display, or its owner does not answer.
    const std::vector<int>& Formats();
    bool HasFormat(int format);
    // The bytes of a format; null when the format has no data.
    const std::string* Data(int format);
    // The bytes of a format put into `out`, for a reader that keeps them.
    // Bytes not read yet are converted straight into it, and the session
    // keeps no copy of them (a later Data or TakeData asks the owner again).
    // False when the format has no data.
    bool TakeData(int format, wxMemoryBuffer& out);
    // Unicode text (CF_UNICODETEXT) of more than `maxBytes` bytes, as it is
    // kept (UTF-16 ended by a NUL unit), is not wanted: its transfer stops as
    // soon as the owner has sent more than can make that much, and the format
    // then has no data. 0 (the default) for no limit. Call it before the
    // text's data is asked for.
    void LimitText(size_t maxBytes);
    // Whether the text was left unread for being over that limit.
    bool TextTooLarge() const;
    // Whether the owner changed or went away while a request of this session
    // waited for it: what was read is part of an offer that is over, maybe
    // without formats the owner had.
    bool OwnerLost() const;
    // The read that the session gave up for the session's limits, if any.
    ClipboardContents::GivenUp GaveUp() const;
    // The owner's window (0 when the clipboard has none).
    XWindowId Owner();
    bool IsOwnOffer();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Whether the clipboard offers a format. Answered from what was learnt since
// the last change; only after a change is the owner asked for its formats.
bool IsClipboardFormatAvailable(int format);

// The window that owns the clipboard now, or 0.
XWindowId GetClipboardOwnerWindow();

// Whether there is a clipboard to use at all (a display could be opened).
bool HasClipboard();

// For a paste into a program that pastes the PRIMARY selection (terminals do
// on Shift+Insert): when the clipboard holds our offer, PRIMARY offers it too
// until a program has fetched it from there, or for `timeout` at most; then
// PRIMARY gets back what it held, read now like the clipboard (with the same
// limits), or no owner when it had none. False when nothing was lent.
bool LendClipboardToPrimary(std::chrono::milliseconds timeout);

} // namespace platform
