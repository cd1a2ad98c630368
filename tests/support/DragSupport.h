#pragma once

// Dragging with the real pointer in the desktop tests: bringing the pointer
// onto a window before a press, and a drop target that records what a drag
// offers.

#include "TestSupport.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/window.h>

#include <chrono>
#include <string>

namespace testsupport {

// Moves the pointer to `screenPoint` on `window` and waits until the window
// has seen it arrive: a press goes to whatever window is under the pointer,
// which can still be one of the window manager's (such as the frame of the
// previous test's window, which it has yet to take away on a loaded
// machine). It goes next to the point first, as it may be there already.
inline bool MovePointerOnto(wxWindow* window, const wxPoint& screenPoint)
{
    bool pointerSeen = false;
    auto onArrival = [&pointerSeen](wxMouseEvent& event) {
        pointerSeen = true;
        event.Skip();
    };
    window->Bind(wxEVT_MOTION, onArrival);
    window->Bind(wxEVT_ENTER_WINDOW, onArrival);
    RunCommand("xdotool mousemove " + std::to_string(screenPoint.x) + " " +
               std::to_string(screenPoint.y + 1) + " >/dev/null 2>&1");
    RunCommand("xdotool mousemove " + std::to_string(screenPoint.x) + " " +
               std::to_string(screenPoint.y) + " >/dev/null 2>&1");
    const bool arrived = WaitFor([&] { return pointerSeen && wxGetMousePosition() == screenPoint; },
                                 std::chrono::seconds(10));
    window->Unbind(wxEVT_MOTION, onArrival);
    window->Unbind(wxEVT_ENTER_WINDOW, onArrival);
    return arrived;
}

// Records what a drag offers when dropped on its window, in one format.
class RecordingDropTarget : public wxDropTarget
{
public:
    explicit RecordingDropTarget(const char* format)
        : wxDropTarget(new wxCustomDataObject(wxDataFormat(format)))
    {}

    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override
    {
        over = true;
        return wxDragCopy;
    }

    wxDragResult OnData(wxCoord, wxCoord, wxDragResult result) override
    {
        if (GetData()) {
            auto* data = static_cast<wxCustomDataObject*>(GetDataObject());
            received.assign(static_cast<const char*>(data->GetData()), data->GetSize());
        }
        dropped = true;
        return result;
    }

    bool over = false;
    bool dropped = false;
    std::string received;
};

} // namespace testsupport
