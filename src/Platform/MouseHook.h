#pragma once

// Watching the mouse of the whole desktop, as a low-level mouse hook does:
// every button press and release, and (when asked for) every move of the
// pointer, in whichever program, reported on the UI thread. It only watches
// (XInput 2 raw events selected on the root window): it never grabs, swallows
// or changes an event, so every program receives what it received before.
// UI thread only.

#include <functional>
#include <memory>

namespace platform {

// The mouse messages a hook reports, with the values Windows gives them.
enum MouseMessage
{
    MOUSE_MOVE = 0x0200,
    MOUSE_LEFT_DOWN = 0x0201,
    MOUSE_LEFT_UP = 0x0202,
    MOUSE_RIGHT_DOWN = 0x0204,
    MOUSE_RIGHT_UP = 0x0205,
    MOUSE_MIDDLE_DOWN = 0x0207,
    MOUSE_MIDDLE_UP = 0x0208,
    MOUSE_X_DOWN = 0x020B,
    MOUSE_X_UP = 0x020C,
};

struct MouseHookEvent
{
    int message = MOUSE_MOVE;
    // Where the pointer is, in desktop coordinates: for moves, read when the
    // move is reported (moves that come in a burst are reported once, with
    // the place where the burst ended).
    int x = 0;
    int y = 0;
    // For MOUSE_X_DOWN and MOUSE_X_UP: 1 the first extra button (back), 2 the
    // second (forward).
    int xButton = 0;
};

class MouseHook
{
public:
    using Handler = std::function<void(const MouseHookEvent&)>;

    // Starts watching the buttons, and the moves too with `watchMoves` (each
    // reported move costs a round trip to the X server, so a hook that does
    // not need them leaves them out). Null when there is no display or the
    // server lacks XInput 2.2 (the triggers then do nothing).
    static std::unique_ptr<MouseHook> Install(Handler handler, bool watchMoves);
    ~MouseHook();
    MouseHook(const MouseHook&) = delete;
    MouseHook& operator=(const MouseHook&) = delete;

    struct Registry; // the hooks of the process, defined in the .cpp file

private:
    MouseHook(Handler handler, bool watchMoves);

    Handler handler;
    bool watchMoves;
    friend struct Registry;
};

// The size of the whole desktop, all monitors together (the root window's);
// false when there is no display.
bool GetDesktopSize(int& width, int& height);

} // namespace platform
