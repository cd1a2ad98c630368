#include "Utility/TooltipPlacement.h"

#include "Platform/Windows.h"
#include "Utility/MainWindowPlacement.h"

#include <wx/display.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <climits>

namespace {

// Distance kept from the right and bottom edges of the work area.
constexpr int edgeMargin = 10;
// Left of the main window this much stays free of the picture.
constexpr int leftReserve = 200;
// Larger pictures are not shown at all.
constexpr int maxPictureSide = 8000;

int RightOf(const wxRect& area)
{
    return area.x + area.width;
}

int BottomOf(const wxRect& area)
{
    return area.y + area.height;
}

// Squared distance from a point to a rectangle (0 inside).
long long DistanceSquared(const wxRect& area, const wxPoint& point)
{
    const long long dx = point.x < area.x           ? area.x - point.x
                         : point.x >= RightOf(area) ? point.x - RightOf(area) + 1
                                                    : 0;
    const long long dy = point.y < area.y            ? area.y - point.y
                         : point.y >= BottomOf(area) ? point.y - BottomOf(area) + 1
                                                     : 0;
    return dx * dx + dy * dy;
}

} // namespace

wxPoint PlaceTextTooltip(const wxPoint& at, const wxSize& bubble, int xLimit,
                         const wxRect& workArea)
{
    if (bubble.x == 0 && bubble.y == 0)
        return at;
    wxPoint place = at;
    if (place.x + bubble.x > RightOf(workArea) - edgeMargin) {
        if (xLimit == 0)
            place.x = RightOf(workArea) - bubble.x - edgeMargin;
        else if (xLimit - bubble.x > 0)
            place.x = xLimit - bubble.x;
        else
            // No room left of the limit either: over the main window rather
            // than cut off by the screen's edge.
            place.x = std::max(workArea.x, RightOf(workArea) - bubble.x - edgeMargin);
    }
    if (place.y + bubble.y > BottomOf(workArea) - edgeMargin)
        place.y = BottomOf(workArea) - bubble.y - edgeMargin;
    return place;
}

ImageTooltipPlacement PlaceImageTooltip(const wxSize& picture, const wxPoint& at, int xLimit,
                                        const wxRect& workArea)
{
    ImageTooltipPlacement placement;
    const int width = picture.x;
    const int height = picture.y;
    if (width <= 0 || height <= 0 || width > maxPictureSide || height > maxPictureSide)
        return placement;
    placement.show = true;
    placement.position = at;
    placement.size = picture;
    if (xLimit == 0)
        return placement;

    placement.beside = true;
    const int spaceRight = RightOf(workArea) - at.x - edgeMargin;
    const int spaceLeft = xLimit - workArea.x - leftReserve;
    if (width <= spaceRight)
        return placement;
    if (width <= spaceLeft) {
        placement.position.x = xLimit - width;
        return placement;
    }
    const int target = spaceLeft > spaceRight ? spaceLeft : spaceRight;
    // No room on either side (a main window across the whole screen): a
    // picture scaled to nothing would show nothing, so it stays whole.
    if (target <= 0)
        return placement;
    // Scaled by target / width: exactly `target` wide, the height in
    // proportion (truncated, but never below one pixel).
    const int scaledHeight = static_cast<int>(static_cast<long long>(height) * target / width);
    placement.size = wxSize(target, std::max(1, scaledHeight));
    if (spaceLeft > spaceRight)
        placement.position.x = xLimit - target;
    return placement;
}

namespace {

// The monitor that holds `point`, else the nearest; wxNOT_FOUND without any.
int NearestMonitor(const wxPoint& point)
{
    int index = wxDisplay::GetFromPoint(point);
    if (index == wxNOT_FOUND) {
        long long nearest = LLONG_MAX;
        const unsigned count = wxDisplay::GetCount();
        for (unsigned i = 0; i < count; ++i) {
            const long long distance = DistanceSquared(wxDisplay(i).GetGeometry(), point);
            if (distance < nearest) {
                nearest = distance;
                index = static_cast<int>(i);
            }
        }
    }
    return index;
}

} // namespace

wxRect GetMonitorWorkArea(const wxPoint& point)
{
    const int index = NearestMonitor(point);
    if (index == wxNOT_FOUND)
        return wxRect();
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

wxRect GetDialogWorkArea(const wxWindow& inside)
{
    const wxWindow* dialog = wxGetTopLevelParent(const_cast<wxWindow*>(&inside));
    const wxWindow* owner = dialog && dialog->GetParent() ? dialog->GetParent() : dialog;
    const wxRect rect = owner ? owner->GetScreenRect() : wxRect();
    return GetMonitorWorkArea(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
}

wxRect GetMonitorRect(const wxPoint& point)
{
    const int index = NearestMonitor(point);
    if (index == wxNOT_FOUND)
        return wxRect();
    return wxDisplay(static_cast<unsigned>(index)).GetGeometry();
}

wxPoint GetCaretScreenPosition(bool centreOnMonitor)
{
    static const wxPoint screenCentre(wxSystemSettings::GetMetric(wxSYS_SCREEN_X) / 2,
                                      wxSystemSettings::GetMetric(wxSYS_SCREEN_Y) / 2);
    // No caret is known on X: the focused window stands in for it.
    platform::XWindowId window = platform::GetFocusWindow();
    wxRect rect = window != 0 ? platform::GetWindowRect(window) : wxRect();
    if (rect.IsEmpty()) {
        window = platform::GetActiveWindow();
        rect = window != 0 ? platform::GetWindowRect(window) : wxRect();
    }
    if (rect.IsEmpty())
        return screenCentre;
    const wxPoint point = rect.GetTopLeft() + wxPoint(20, 20);
    if (!centreOnMonitor)
        return point;
    const wxRect monitor = GetMonitorRect(point);
    return monitor.IsEmpty() ? point : PointCentredOnMonitor(monitor);
}
