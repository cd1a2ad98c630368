#pragma once

// A window manager hands the keyboard focus to a window of ours by setting it
// there and then sending the window a WM_TAKE_FOCUS message; the toolkit
// answers the message by setting the focus once more, at the time the message
// carries. Read late, because the UI thread was busy (say right after a modal
// dialog closed, when the window manager hands the focus back to the main
// window), that answer takes the focus away from the program the user or our
// paste activated meanwhile whenever both carry the same time, as they do when
// the activation came without a time of its own and the window manager reused
// its last one. The toolkit answers inside its own event handling, before any
// filter of ours sees the message.

namespace platform {

struct FocusHandOverSource;

// While one lives, a WM_TAKE_FOCUS message is dropped unread by the toolkit
// when, by the time the toolkit would read it, another window holds the
// keyboard focus than the one the message is for (or one inside it): the
// window manager set the focus there first, so someone moved it on since.
// With no window holding the focus, the toolkit answers as ever. UI thread
// only; one at a time.
class FocusHandOverGuard
{
public:
    FocusHandOverGuard();
    ~FocusHandOverGuard();
    FocusHandOverGuard(const FocusHandOverGuard&) = delete;
    FocusHandOverGuard& operator=(const FocusHandOverGuard&) = delete;

private:
    FocusHandOverSource* source = nullptr;
};

} // namespace platform
