#pragma once

// The one road by which the program pastes into another program: the
// history tab's paste and plain-text paste, Multiple Pasting (one joined
// text, or clip by clip), the snippets tab's paste and Quick Copy all go
// through it. The main window owns it and hands it to its tabs; it reaches
// the window through the window's presenter (WindowPresenter) and the
// capture gate, filter and counters through the tabs' services.
//
// A paste (Run), in this order:
//   1. one at a time: while another runs, a new one is refused;
//   2. the capture gate held closed (until after step 9);
//   3. the paste counted;
//   4. the main window hidden, unless the paste keeps it;
//   5. the user's clipboard saved, when the options ask to give it back;
//   6. the paste target brought to the front;
//   7. the wait until Ctrl and Shift are up (bounded: the paste is given up);
//   8. `deliver`: for each clip, PutClipAndSendPaste puts it on the
//      clipboard, types the paste keystroke and waits until the target has
//      fetched it;
//   9. the saved clipboard given back, if the paste took the clipboard
//      and its take still holds it (its clip complete or not);
//  10. `afterRestore`, then the main window shown again unless it hides
//      after pasting.
// Quick Copy is the same road cut in two: PutForQuickCopy puts the clip
// (steps 1, 2 and the put), and FinishQuickCopy, once the user has let go of
// the keys, types the keystroke and counts the paste (or counts a copy).
//
// Where it yields: after a clip is put and after its keystroke (step 8),
// all through the wait for the fetch when the target is a window of ours
// (the first-run wizard's practice field, which fetches only while our
// events run), after the restore (step 9) and after Quick Copy's put. Steps
// 6 and 7, the fetch by another program and the "/Options/Sleep" pauses
// wait without handling events, each for a bounded time. What may come in
// during a yield, and how it is kept out:
//   - a global hot key: the main window holds it back and carries it out
//     once the paste is over (WhenOver); carried out in the middle of it,
//     hot key 1 would bring up the window that the paste then hides again,
//     and the user's next keys would go to the program pasted into;
//   - a key of a tab that pastes (another paste, the plain-text paste, a
//     Quick Copy step): refused while IsRunning(), so that no other clip
//     lands between this one's put and its keystroke;
//   - the tick of Quick Copy's key-release timer: it waits for a later tick
//     while IsRunning();
//   - the change notices of our own writes (the clips, the restore): the
//     capture gate is closed from step 2 to the end of step 9, and the quiet
//     window after our own write starts just before the restore and Quick
//     Copy's put, so none of them is captured;
//   - another program's change of the clipboard (a clipboard tool, a program
//     that copies what is pasted into it): its contents stay, since each
//     later write of the paste (the next clip, the restore) replaces only
//     the paste's own offer, and the capture gate captures it once the paste
//     is over; the paste's remaining clips are not pasted;
//   - anything else (tooltips' timers) runs as it comes: none of it writes
//     the clipboard or types.

#include "Core/CaptureGate.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MainFrameOptions;
class MCContentDataBase;
class TabServices;
class WindowPresenter;

class PasteService
{
public:
    // How long a paste waits at most for its target to fetch what was put
    // before the clipboard changes again (the next clip, or the restore).
    static constexpr std::chrono::milliseconds fetchWait{1000};

    // Reads the live options (paste keystroke, restore, pauses, markers) and
    // the services' capture filter at each paste, holds their capture gate
    // closed while it writes and counts the pastes with their counters;
    // hides, shows and fronts `window`, which owns the clipboard while a
    // paste writes it. All must outlive the service.
    PasteService(const MainFrameOptions& options, WindowPresenter& window, TabServices& services);
    PasteService(const PasteService&) = delete;
    PasteService& operator=(const PasteService&) = delete;

    // Whether a paste or a Quick Copy put runs now (from one of its yields).
    bool IsRunning() const { return running; }
    // Runs `work` once no paste runs: at once when none does, else from the
    // event loop once the running paste or Quick Copy put is over, in the
    // order asked.
    void WhenOver(std::function<void()> work);

    // The whole paste around `deliver` (which puts the clips and types the
    // keystroke, true when it did), the window hidden unless `keepWindow`.
    // Returns what `deliver` returned; false, doing nothing, while another
    // paste runs or when the modifiers stay held.
    bool Run(bool keepWindow, const std::function<bool()>& deliver,
             const std::function<void()>& afterRestore = {});
    // Step 8 for one clip, from inside `deliver`: puts the clip on the
    // clipboard and types the paste keystroke; false (and no keystroke)
    // when the clip did not reach the clipboard, another program took it
    // before the keystroke, or another program has changed the clipboard
    // since the paste's previous clip (its contents stay).
    bool PutClipAndSendPaste(MCContentDataBase& clip);

    // Quick Copy's step: puts the clip on the clipboard (with the copy
    // marker the options ask for) without capturing it. False when it did
    // not reach the clipboard, or while a paste runs.
    bool PutForQuickCopy(MCContentDataBase& clip);
    // The keys of Quick Copy are up: with "/Options/AutomaticalyPasteClipAtQuickCopy"
    // the clip is pasted into the program in front and counted as a paste,
    // else it counts as a copy.
    void FinishQuickCopy();

    // Types the paste keystroke into the program in front: Ctrl+V with
    // "/Options/PasteWithCtrlV", else Shift+Insert, with which terminals
    // paste PRIMARY: PRIMARY then offers the clipboard's contents too until
    // the program has fetched them, and gets its own back afterwards.
    void SendPasteKeystroke();

private:
    // The clipboard as it is now, to be given back after a paste: every
    // format the capture filter keeps, however large its text and whoever
    // owns it. Null when nothing was read.
    std::shared_ptr<MCContentDataBase> SaveClipboard();
    // Gives the saved clipboard back under `hold`; failures are not
    // reported.
    void RestoreClipboard(MCContentDataBase& saved, CaptureGate::Hold& hold);

    const MainFrameOptions& options;
    WindowPresenter& window;
    TabServices& services;
    // A paste's or a Quick Copy put's turn: `running` while it lives; what
    // waits for it is handed to the event loop as it ends.
    class Turn
    {
    public:
        explicit Turn(PasteService& service);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        PasteService& service;
    };
    void HandOverWaiting();

    // Set while a paste or a Quick Copy put runs.
    bool running = false;
    // The offer of the running paste's last clip, or its take when the clip
    // did not reach the clipboard (0: none yet): the paste's next write, and
    // the restore, replace only it.
    uint64_t pastedOffer = 0;
    std::vector<std::function<void()>> waiting;
};
