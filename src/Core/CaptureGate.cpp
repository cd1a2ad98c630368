#include "Core/CaptureGate.h"

#include <algorithm>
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

CaptureGate::Hold::Hold(CaptureGate& gate) : gate(gate)
{
    ++gate.holds;
}

CaptureGate::Hold::~Hold()
{
    --gate.holds;
}

void CaptureGate::Hold::NoteOwnWrite()
{
    gate.lastChangeTick = gate.now();
}

CaptureGate::CaptureGate(const long& delayCompensator, TickSource now, TimerStarter startTimer)
    : delayCompensator(delayCompensator), now(std::move(now)), startTimer(std::move(startTimer))
{}

void CaptureGate::OfferWritten(uint64_t serial)
{
    if (IsOpen() || serial == 0)
        return;
    hiddenOffers.push_back(serial);
    if (hiddenOffers.size() > maxHiddenOffers)
        hiddenOffers.pop_front();
    // What was dropped before is no longer on the clipboard, and what is
    // there now must not be captured.
    trailingCaptureDue = false;
}

bool CaptureGate::TakeHiddenOffer(uint64_t offerSerial)
{
    if (offerSerial == 0)
        return false;
    // Notices come in the order of the writes: hidden offers older than this
    // one never got theirs (another program took over first).
    while (!hiddenOffers.empty() && hiddenOffers.front() < offerSerial)
        hiddenOffers.pop_front();
    if (hiddenOffers.empty() || hiddenOffers.front() != offerSerial)
        return false;
    hiddenOffers.pop_front();
    return true;
}

void CaptureGate::DropChange()
{
    // A hidden offer whose notice is still to come was written after this
    // change: the clipboard holds our own contents now.
    if (hiddenOffers.empty())
        trailingCaptureDue = true;
}

bool CaptureGate::OnChange(uint64_t offerSerial, const std::function<void()>& capture)
{
    if (TakeHiddenOffer(offerSerial))
        return false;
    if (!IsOpen()) {
        // A gate that the listener closed drops the change for good.
        if (!enabled && !capturing)
            return false;
        // What a running capture reads may be older than this change. A
        // writer of ours that holds the gate leaves another program's change
        // on the clipboard unless it writes over it afterwards (which
        // OfferWritten tells): the change is captured once the writer is done.
        DropChange();
        if (trailingCaptureDue && !capturing)
            startTimer(static_cast<int>(quietWindowMs + 1));
        return false;
    }
    return Capture(capture);
}

bool CaptureGate::OnTimer(const std::function<void()>& capture)
{
    if (!trailingCaptureDue)
        return false;
    if (!IsOpen()) {
        // A capture of ours asks again when it ends; a writer is waited out.
        if (!capturing)
            startTimer(static_cast<int>(quietWindowMs + 1));
        return false;
    }
    // Changes came since the timer was asked for, or a writer moved the
    // reference time: the clipboard is not quiet yet.
    if (SaturatingSubtract(now(), lastChangeTick) <= quietWindowMs) {
        StartTimerForWindowEnd();
        return false;
    }
    return Capture(capture);
}

bool CaptureGate::Capture(const std::function<void()>& capture)
{
    // A change inside the window is dropped and leaves the reference time
    // where the previous capture put it: the window runs from the end of
    // that capture, so a quick series of changes cannot hold it open.
    if (SaturatingSubtract(now(), lastChangeTick) <= quietWindowMs) {
        DropChange();
        if (trailingCaptureDue)
            StartTimerForWindowEnd();
        return false;
    }
    // The gate stays closed for the whole capture and the reference time is
    // taken after it, whatever way the capture ends.
    struct EndOfCapture
    {
        CaptureGate& gate;
        int64_t previousTick;
        ~EndOfCapture()
        {
            gate.capturing = false;
            gate.lastChangeTick = gate.readWasVoid
                                      ? previousTick
                                      : SaturatingSubtract(gate.now(), gate.delayCompensator);
            gate.readWasVoid = false;
            if (gate.trailingCaptureDue)
                gate.StartTimerForWindowEnd();
        }
    };
    capturing = true;
    EndOfCapture end{*this, lastChangeTick};
    // This capture reads what the clipboard holds now, which covers every
    // change dropped before.
    trailingCaptureDue = false;
    capture();
    return true;
}

void CaptureGate::ReadWasVoid()
{
    if (capturing)
        readWasVoid = true;
}

void CaptureGate::StartTimerForWindowEnd()
{
    const int64_t windowEnd = SaturatingSubtract(lastChangeTick, -(quietWindowMs + 1));
    const int64_t delay = SaturatingSubtract(windowEnd, now());
    startTimer(static_cast<int>(std::clamp<int64_t>(delay, 1, std::numeric_limits<int>::max())));
}
