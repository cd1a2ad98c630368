#pragma once

// Decides which clipboard change notices become captures. It works on the
// main window's gate fields, so the program's writers keep using them as the
// plain values they are: a closed gate drops a notice; an open one takes it
// only when it comes after the quiet window that follows the previous
// capture (149 ms from the reference time, which the compensator option
// moves back); and an offer the program wrote itself while the gate was
// closed is never captured, however late its notice is handled (change
// notices arrive asynchronously on X11).

#include <cstdint>
#include <deque>
#include <functional>

class CaptureGate
{
public:
    // Milliseconds of a monotonic clock.
    using TickSource = std::function<int64_t()>;

    // A change this many milliseconds after the reference time, or fewer,
    // is ignored.
    static constexpr int64_t quietWindowMs = 149;

    // The references must outlive the gate.
    CaptureGate(bool& gateOpen, int64_t& lastChangeTick, const long& delayCompensator,
                TickSource now);

    // The program has put offer `serial` on the clipboard. Called right
    // when it is written, before its notice arrives.
    void OfferWritten(uint64_t serial);

    // One change notice; `offerSerial` is the serial of our own offer that
    // it announces (0 for another program's). Runs `capture` when the change
    // is to be captured, with the gate closed meanwhile; afterwards the
    // reference time becomes now less the compensator, also when `capture`
    // throws. Returns whether `capture` ran.
    bool OnChange(uint64_t offerSerial, const std::function<void()>& capture);

private:
    // Forgets offers whose notices cannot come any more.
    static constexpr size_t maxHiddenOffers = 64;

    bool& gateOpen;
    int64_t& lastChangeTick;
    const long& delayCompensator;
    TickSource now;
    // Serials of our offers written while the gate was closed, oldest first.
    std::deque<uint64_t> hiddenOffers;
};
