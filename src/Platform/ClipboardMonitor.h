#pragma once

// Change notices of the system clipboard (CLIPBOARD selection), delivered on
// the UI thread through the GLib main loop. Each notice says whether the new
// contents are our own offer, so the program can tell its own writes apart.

#include "Platform/XConnection.h"

#include <cstdint>
#include <functional>

namespace platform {

struct ClipboardChange
{
    XWindowId owner = 0; // the new owner's window; 0 when the clipboard became empty
    bool ownOffer = false;
    // For our own offers: the serial of the offer that took the clipboard
    // (ClipboardOwner::Take), 0 when it cannot be told.
    uint64_t offerSerial = 0;
};

class ClipboardMonitor
{
public:
    using Listener = std::function<void(const ClipboardChange&)>;
    using OfferListener = std::function<void(uint64_t serial)>;

    // Keeps a listener registered for as long as it lives.
    class Subscription
    {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();
        void Reset();
        bool IsActive() const { return id != 0; }

    private:
        friend class ClipboardMonitor;
        explicit Subscription(int listenerId) : id(listenerId) {}
        int id = 0;
    };

    // Calls `listener` once for every change of the clipboard's owner (the
    // owner set anew, or gone). Inactive when there is no display or the X
    // server lacks XFixes. UI thread only.
    [[nodiscard]] static Subscription AddListener(Listener listener);

    // Calls `listener` for every offer of ours that takes the clipboard, at
    // once, on the thread that published it (the UI thread): the change
    // notice of the offer comes later, from the event loop.
    [[nodiscard]] static Subscription AddOfferListener(OfferListener listener);
    // Called by ClipboardOwner::Take when an offer took the clipboard.
    static void OfferPublished(uint64_t serial);

    // Starts watching (idempotent); false when changes cannot be seen.
    static bool Start();

    // Counts the notices received so far, handled or still waiting in the
    // queue; readers use it to know whether what they learnt about the
    // clipboard is still current. Reads what the server has sent, without
    // handling it.
    static uint64_t NoticesReceived();
};

} // namespace platform
