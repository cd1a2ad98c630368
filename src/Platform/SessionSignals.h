#pragma once

// Brings the end of the user's session into the main loop: SIGTERM (sent at
// log-off and shutdown) and SIGHUP (the session's terminal or manager went
// away) run a callback on the user-interface thread at the loop's next turn,
// never inside the signal handler itself. A logout never waits on us: a
// program that has not ended shortly after the signal, because its
// user-interface thread is busy or the way out stalls, is ended by the
// signal as if nobody had watched it.

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class EndOfSessionWatch
{
public:
    // How long the program has to end after the first signal. Its state is
    // saved first thing, so this only bounds the orderly close; it is long
    // enough for that close on a busy machine and short beside the time a
    // session manager gives programs before it kills them.
    static constexpr std::chrono::milliseconds endDeadline{5000};

    // `onEnd` runs once, for the first of the two signals. A second signal
    // after that takes its default action, so a program that hangs while
    // ending can still be terminated; the first one takes it too when the
    // program is still there `endDeadline` after it.
    explicit EndOfSessionWatch(std::function<void()> onEnd);
    ~EndOfSessionWatch();
    EndOfSessionWatch(const EndOfSessionWatch&) = delete;
    EndOfSessionWatch& operator=(const EndOfSessionWatch&) = delete;

private:
    class Deadline;

    static int OnSignal(void* self);
    void Stop();

    std::function<void()> onEnd;
    unsigned sources[2] = {0, 0};
    std::unique_ptr<Deadline> deadline;
};

} // namespace platform
