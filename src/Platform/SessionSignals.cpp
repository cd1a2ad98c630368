#include "Platform/SessionSignals.h"

#include <glib-unix.h>

#include <csignal>

namespace platform {

EndOfSessionWatch::EndOfSessionWatch(std::function<void()> callback) : onEnd(std::move(callback))
{
    sources[0] = g_unix_signal_add(SIGTERM, &EndOfSessionWatch::OnSignal, this);
    sources[1] = g_unix_signal_add(SIGHUP, &EndOfSessionWatch::OnSignal, this);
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
        callback();
    return G_SOURCE_REMOVE;
}

} // namespace platform
