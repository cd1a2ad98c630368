#include "Utility/CAddApplicationButton.h"

#include "Platform/Windows.h"

void GetAppNameFromWindow(unsigned long window, wxString& name, wxString* title)
{
    name.clear();
    if (title)
        title->clear();
    if (!platform::IsWindow(window))
        return;
    // No climbing to the top: on X the window manager's frame stands between
    // a program's top-level window and the root, and it belongs to the
    // window manager. The program of any window of a client is the client's.
    if (title)
        *title = platform::GetWindowTitle(window);
    const long pid = platform::GetWindowPid(window);
    name = platform::GetProcessProgramName(pid);
    if (name.empty())
        return;
    if (title && title->empty()) {
        const platform::XWindowId active = platform::GetActiveWindow();
        if (active != window && platform::GetWindowPid(active) == pid)
            *title = platform::GetWindowTitle(active);
    }
    if (name.length() >= 4 && name.Right(4).Lower() == ".exe")
        name.RemoveLast(4);
}
