#pragma once

// GTK takes the keyboard focus off every control of a window that is
// disabled, and does not give it back when the window is enabled again. The
// toolkit's safe yield disables all our windows for a moment: a window of
// ours that gets the keyboard afterwards (the window a paste goes into, or
// the one the user goes back to) has no control to hand it to, and what is
// typed or pasted there goes nowhere until the user clicks into it.

#include <memory>

namespace platform {

struct KeptFocus;

// While one lives, the focused control of each of our top-level windows is
// noted; when it goes, a window that has no focused control any more gets
// its control back (without being brought to the front), as long as the
// control is still inside it and can take the focus. UI thread only.
class FocusKeeper
{
public:
    FocusKeeper();
    ~FocusKeeper();
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    std::unique_ptr<KeptFocus> kept;
};

// The toolkit's safe yield (no window spared) with the focused controls kept.
bool SafeYield(bool onlyIfNeeded);

} // namespace platform
