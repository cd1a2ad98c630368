#include "Platform/SessionSignals.h"

#include "Base/EscapedExceptions.h"

#include <glib-unix.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace platform {

namespace {

constexpr int watchedSignals[2] = {SIGTERM, SIGHUP};

} // namespace

// The same two signals, watched from a thread and a main context of its own:
// GLib hands a signal to every source that watches it, so this one sees it
// also while the user-interface thread is busy. From the first signal on it
// gives the program `endDeadline`; then the signal takes its default action.
class EndOfSessionWatch::Deadline
{
public:
    Deadline();
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    struct Watched
    {
        Deadline* owner;
        int signal;
        GSource* source;
    };

    static gboolean OnSignal(gpointer watched);
    static gboolean OnExpired(gpointer self);
    void RemoveSignalSources();

    GMainContext* context = g_main_context_new();
    Watched watched[2] = {};
    // Written and read on the deadline thread only.
    int endingSignal = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

EndOfSessionWatch::Deadline::Deadline()
{
    for (size_t i = 0; i < std::size(watchedSignals); ++i) {
        watched[i] = {this, watchedSignals[i], g_unix_signal_source_new(watchedSignals[i])};
        g_source_set_callback(watched[i].source, &Deadline::OnSignal, &watched[i], nullptr);
        g_source_attach(watched[i].source, context);
    }
    thread = std::thread([this] {
        while (!stopping.load())
            g_main_context_iteration(context, TRUE);
    });
}

EndOfSessionWatch::Deadline::~Deadline()
{
    stopping.store(true);
    g_main_context_wakeup(context);
    thread.join();
    RemoveSignalSources();
    // Destroys a deadline that is still running: the program has ended.
    g_main_context_unref(context);
}

void EndOfSessionWatch::Deadline::RemoveSignalSources()
{
    for (Watched& w : watched) {
        if (w.source) {
            g_source_destroy(w.source);
            g_source_unref(w.source);
        }
        w.source = nullptr;
    }
}

gboolean EndOfSessionWatch::Deadline::OnSignal(gpointer data)
{
    auto* w = static_cast<Watched*>(data);
    Deadline* self = w->owner;
    self->endingSignal = w->signal;
    // Once the user-interface thread has let go of its sources too, a second
    // signal takes the default action at once.
    self->RemoveSignalSources();
    GSource* timer = g_timeout_source_new(static_cast<guint>(endDeadline.count()));
    g_source_set_callback(timer, &Deadline::OnExpired, self, nullptr);
    g_source_attach(timer, self->context);
    g_source_unref(timer);
    return G_SOURCE_REMOVE;
}

gboolean EndOfSessionWatch::Deadline::OnExpired(gpointer data)
{
    const int signal = static_cast<Deadline*>(data)->endingSignal;
    // What the signal would have done had nobody watched it: the process
    // ends, and whoever sent it sees that it ended by that signal.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal);
    _exit(128 + signal);
}

EndOfSessionWatch::EndOfSessionWatch(std::function<void()> callback)
    : onEnd(std::move(callback)), deadline(std::make_unique<Deadline>())
{
    for (size_t i = 0; i < std::size(watchedSignals); ++i)
        sources[i] = g_unix_signal_add(watchedSignals[i], &EndOfSessionWatch::OnSignal, this);
}

EndOfSessionWatch::~EndOfSessionWatch()
{
    Stop();
}

void EndOfSessionWatch::Stop()
{
    // Removing the last source of a signal gives it back its default action.
    for (unsigned& source : sources) {
        if (source != 0)
            g_source_remove(source);
        source = 0;
    }
    deadline.reset();
}

int EndOfSessionWatch::OnSignal(void* self)
{
    auto* watch = static_cast<EndOfSessionWatch*>(self);
    // The sources are gone when this returns G_SOURCE_REMOVE; forget them
    // first so that Stop() does not remove them twice.
    const std::function<void()> callback = std::move(watch->onEnd);
    for (unsigned& source : watch->sources) {
        if (source != 0 && source != g_source_get_id(g_main_current_source()))
            g_source_remove(source);
        source = 0;
    }
    if (callback)
        RunGuarded("ending with the session", callback);
    return G_SOURCE_REMOVE;
}

} // namespace platform
