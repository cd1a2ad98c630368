#include "Utility/CaptureGate.h"

#include <limits>
#include <utility>

namespace {

// a - b, held at the ends of the range instead of overflowing (the
// compensator is a user option and may be absurd).
int64_t SaturatingSubtract(int64_t a, int64_t b)
{
    int64_t result = 0;
    if (!__builtin_sub_overflow(a, b, &result))
        return result;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

} // namespace

CaptureGate::CaptureGate(bool& gateOpen, int64_t& lastChangeTick, const long& delayCompensator,
                         TickSource now)
    : gateOpen(gateOpen), lastChangeTick(lastChangeTick), delayCompensator(delayCompensator),
      now(std::move(now))
{}

void CaptureGate::OfferWritten(uint64_t serial)
{
    if (gateOpen || serial == 0)
        return;
    hiddenOffers.push_back(serial);
    if (hiddenOffers.size() > maxHiddenOffers)
        hiddenOffers.pop_front();
}

bool CaptureGate::OnChange(uint64_t offerSerial, const std::function<void()>& capture)
{
    if (offerSerial != 0) {
        // Notices come in the order of the writes: hidden offers older than
        // this one never got theirs (another program took over first).
        while (!hiddenOffers.empty() && hiddenOffers.front() < offerSerial)
            hiddenOffers.pop_front();
        if (!hiddenOffers.empty() && hiddenOffers.front() == offerSerial) {
            hiddenOffers.pop_front();
            return false;
        }
    }
    if (!gateOpen)
        return false;

    // The gate stays closed for the whole capture and the reference time is
    // taken after it, whatever way the capture ends.
    struct Reopen
    {
        CaptureGate& gate;
        ~Reopen()
        {
            gate.lastChangeTick = SaturatingSubtract(gate.now(), gate.delayCompensator);
            gate.gateOpen = true;
        }
    };
    gateOpen = false;
    Reopen reopen{*this};
    if (SaturatingSubtract(now(), lastChangeTick) <= quietWindowMs)
        return false;
    capture();
    return true;
}
