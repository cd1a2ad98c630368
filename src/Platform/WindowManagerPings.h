#pragma once

// The window manager asks every program now and then whether it still
// responds (_NET_WM_PING) and offers to kill one that stays silent. While the
// UI thread waits for another program (the clipboard reader waiting for an
// owner) the event loop does not run; these answer the pings meanwhile
// without running it, so no other handler can re-enter. UI thread only.

namespace platform {

// The toolkit's X connection, to be waited on beside others; -1 without one.
int ToolkitConnectionFd();

// Answers every ping to our windows that has arrived; every other event stays
// queued for the toolkit, in its order.
void AnswerWindowManagerPings();

} // namespace platform
