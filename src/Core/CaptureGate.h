#pragma once

// Decides which clipboard change notices become captures. It owns whether
// the gate is open and the reference time of the quiet window; the
// program's own writers close it through a Hold. A closed gate drops a
// notice; an open one takes it only when it comes after the quiet window
// that follows the previous capture (149 ms from the reference time, which
// the compensator option moves back); and an offer the program wrote itself
// while the gate was closed is never captured, however late its notice is
// handled (change notices arrive asynchronously on X11).
//
// The window runs from the end of the previous capture: a change dropped
// inside it does not start it again, so a quick series of changes is
// sampled about once per window instead of losing everything between its
// first and its last change. The window only coalesces notices: it must not
// lose contents. When a change is dropped inside the window, or while a
// capture runs, the gate captures once more when the window is over, so the
// last change of a quick burst always reaches the history, after the first.
// A change of another program that comes while a writer of ours holds the
// gate is captured the same way once the writer is done: the writer leaves
// it on the clipboard (a paste gives the user's clipboard back only over its
// own offer). A write of the program's own behind the closed gate takes the
// place of what was dropped before it, and cancels that capture. A capture
// that read nothing because the owner changed meanwhile starts no window.

#include <cstdint>
#include <deque>
#include <functional>

class CaptureGate
{
public:
    // Milliseconds of a monotonic clock.
    using TickSource = std::function<int64_t()>;
    // Asks for OnTimer to be called once, `delayMs` from now; a new request
    // replaces the one before.
    using TimerStarter = std::function<void(int delayMs)>;

    // A change this many milliseconds after the reference time, or fewer,
    // is ignored.
    static constexpr int64_t quietWindowMs = 149;

    // Closes the gate for as long as it lives, while the program writes the
    // clipboard itself. Holds nest: the gate opens again only when the last
    // one goes, so an inner writer cannot open it in the middle of an outer
    // one's work.
    class Hold
    {
    public:
        explicit Hold(CaptureGate& gate);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // The holder is about to put contents that must not be captured:
        // the quiet window runs from now, as after a capture.
        void NoteOwnWrite();

    private:
        CaptureGate& gate;
    };

    // The compensator must outlive the gate. The gate starts closed.
    CaptureGate(const long& delayCompensator, TickSource now, TimerStarter startTimer);

    // Lets changes through whenever no hold and no capture closes the gate
    // (the listener starts).
    void Open() { enabled = true; }
    // Lets no change through until Open, whatever the holds do (the
    // listener stops).
    void Close() { enabled = false; }
    // Whether a change noticed now would be considered at all.
    bool IsOpen() const { return enabled && holds == 0 && !capturing; }
    // The reference time of the quiet window (milliseconds of the clock).
    int64_t LastChangeTick() const { return lastChangeTick; }

    // The program has put offer `serial` on the clipboard. Called right
    // when it is written, before its notice arrives.
    void OfferWritten(uint64_t serial);

    // One change notice; `offerSerial` is the serial of our own offer that
    // it announces (0 for another program's). Runs `capture` when the change
    // is to be captured, with the gate closed meanwhile; afterwards the
    // reference time becomes now less the compensator, also when `capture`
    // throws. A dropped change leaves the reference time alone; unless the
    // listener closed the gate, or a hidden offer of ours took its place,
    // it is captured later from the timer. Returns whether `capture` ran.
    bool OnChange(uint64_t offerSerial, const std::function<void()>& capture);

    // The timer asked for has fired: runs `capture` for the changes dropped
    // since the last capture, once the window after them is over and the
    // gate is open; while it is not, asks for the timer again. Returns
    // whether `capture` ran.
    bool OnTimer(const std::function<void()>& capture);

    // The capture running now read nothing: the clipboard changed hands
    // while it read (an owner that did not answer, then another program's
    // copy). No window starts from it, so the new owner's change is captured
    // as soon as its notice comes instead of after the window.
    void ReadWasVoid();

    // Whether a capture for dropped changes waits for the window to end.
    bool IsTrailingCaptureDue() const { return trailingCaptureDue; }

    // Forgets dropped changes (the listener stops listening).
    void ForgetDroppedChanges() { trailingCaptureDue = false; }

private:
    // Forgets offers whose notices cannot come any more.
    static constexpr size_t maxHiddenOffers = 64;

    // Whether the notice announces one of our hidden offers (and forgets it
    // and every older one).
    bool TakeHiddenOffer(uint64_t offerSerial);
    // Notes a change that was not captured (any but our hidden offers).
    void DropChange();
    // When the window is over: closes the gate, runs `capture` and reopens
    // the gate; otherwise drops the change.
    bool Capture(const std::function<void()>& capture);
    // Asks for the timer at the end of the window that runs now.
    void StartTimerForWindowEnd();

    // Open unless Close was called since the last Open.
    bool enabled = false;
    // How many Holds live now.
    int holds = 0;
    int64_t lastChangeTick = 0;
    const long& delayCompensator;
    TickSource now;
    TimerStarter startTimer;
    // Serials of our offers written while the gate was closed, oldest first.
    std::deque<uint64_t> hiddenOffers;
    // True while `capture` runs, which closes the gate.
    bool capturing = false;
    // The running capture read nothing (ReadWasVoid).
    bool readWasVoid = false;
    // A change was dropped since the last capture, and no hidden offer of
    // ours has taken its place.
    bool trailingCaptureDue = false;
};
