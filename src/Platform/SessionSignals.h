#pragma once

// Brings the end of the user's session into the main loop: SIGTERM (sent at
// log-off and shutdown) and SIGHUP (the session's terminal or manager went
// away) run a callback on the user-interface thread at the loop's next turn,
// never inside the signal handler itself.

#include <functional>

namespace platform {

class EndOfSessionWatch
{
public:
    // `onEnd` runs once, for the first of the two signals. A second signal
    // after that takes its default action, so a program that hangs while
    // ending can still be terminated.
    explicit EndOfSessionWatch(std::function<void()> onEnd);
    ~EndOfSessionWatch();
    EndOfSessionWatch(const EndOfSessionWatch&) = delete;
    EndOfSessionWatch& operator=(const EndOfSessionWatch&) = delete;

private:
    static int OnSignal(void* self);
    void Stop();

    std::function<void()> onEnd;
    unsigned sources[2] = {0, 0};
};

} // namespace platform
