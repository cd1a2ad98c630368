#include "Utility/MainWindowPlacement.h"

#include <algorithm>

wxPoint PopupPositionAtPointer(const wxPoint& pointer, const wxSize& size, const wxRect& workArea)
{
    const int left = workArea.GetLeft();
    const int top = workArea.GetTop();
    // The edges as Windows gives them: one past the last pixel.
    const int right = left + workArea.GetWidth();
    const int bottom = top + workArea.GetHeight();
    int x = pointer.x - size.x / 2;
    int y = pointer.y - (2 * size.y) / 3;
    if (x < left)
        x = left + 5;
    if (x + size.x > right)
        x = right - size.x - 5;
    if (y < top)
        y = top + 5;
    if (y + size.y > bottom)
        y = bottom - size.y - 5;
    // A window larger than the work area would now begin off its left or top
    // edge, its title bar and menus out of reach: it begins at the edge.
    x = std::max(x, left);
    y = std::max(y, top);
    return wxPoint(x, y);
}

wxRect KeepInWorkArea(const wxRect& window, const wxRect& workArea)
{
    if (workArea.IsEmpty())
        return window;
    wxRect kept = window;
    kept.width = std::min(kept.width, workArea.width);
    kept.height = std::min(kept.height, workArea.height);
    kept.x = std::max(std::min(kept.x, workArea.x + workArea.width - kept.width), workArea.x);
    kept.y = std::max(std::min(kept.y, workArea.y + workArea.height - kept.height), workArea.y);
    return kept;
}

wxPoint PointCentredOnMonitor(const wxRect& monitor)
{
    return wxPoint(monitor.GetLeft() + monitor.GetWidth() / 2 - 200,
                   monitor.GetTop() + monitor.GetHeight() / 2 - 100);
}
