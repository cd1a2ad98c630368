// Work done by handlers on our own X connection (a clipboard notice, a hot
// key) must be followed by the toolkit's idle processing, as work done for
// events the toolkit dispatched itself is: windows lay out and repaint only
// then, so without it a new row of the history appeared only at the next
// mouse move or key press.
#include "ClipboardTestHelpers.h"
#include "Platform/ClipboardMonitor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

TEST(XEventIdle, AClipboardNoticeIsFollowedByIdleProcessing)
{
    ASSERT_TRUE(platform::ClipboardMonitor::Start());
    testsupport::Sandbox sandbox;
    const std::string file = sandbox.File("text");
    cliptest::WriteFile(file, "idle after a notice");

    bool noticed = false;
    auto subscription = platform::ClipboardMonitor::AddListener(
        [&](const platform::ClipboardChange&) { noticed = true; });

    // A loop of our own, so that idle events come only as the toolkit sends
    // them (the tests' waiting helper runs idle processing itself).
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    bool idleAfterNotice = false;
    std::atomic<bool> timedOut = false;
    auto onIdle = [&](wxIdleEvent& event) {
        if (noticed && !idleAfterNotice && !timedOut) {
            idleAfterNotice = true;
            loop.Exit();
        }
        event.Skip();
    };
    wxTheApp->Bind(wxEVT_IDLE, onIdle);

    // The change comes from another process once the loop runs; a thread of
    // ours ends the loop after a deadline when nothing else does. Neither
    // sends the toolkit an event before the deadline.
    std::unique_ptr<cliptest::XclipOwner> owner;
    wxTheApp->CallAfter([&] { owner = std::make_unique<cliptest::XclipOwner>(file); });
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread deadline([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, testsupport::defaultWait, [&] { return done; })) {
            timedOut = true;
            wxTheApp->CallAfter([&] { loop.Exit(); });
        }
    });

    loop.Run();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    deadline.join();
    wxTheApp->Unbind(wxEVT_IDLE, onIdle);

    EXPECT_TRUE(noticed);
    EXPECT_TRUE(idleAfterNotice);
    EXPECT_FALSE(timedOut);
}
