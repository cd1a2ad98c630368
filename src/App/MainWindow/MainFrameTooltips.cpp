// The main window: the text tooltip and the picture preview, with their
// placement, the hide timer and the window events that hide them.
#include "App/MainWindow/MainFrame.h"

#include "App/MainWindow/MyImageToolTip.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "Platform/TrackingTooltip.h"
#include "Platform/WindowOrigin.h"
#include "Utility/TooltipPlacement.h"

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/image.h>

namespace {

// Hides the main window's tooltips whenever a dialog or wizard of ours is
// activated, whichever window had the keyboard before (the main window's own
// deactivation hides them too, but they also show while it is not active:
// Quick Copy's, or a list's when the window manager has not yet told).
class DialogActivationWatch : public wxEventFilter
{
public:
    explicit DialogActivationWatch(MainFrame& frame) : frame(frame)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~DialogActivationWatch() override { wxEvtHandler::RemoveFilter(this); }
    DialogActivationWatch(const DialogActivationWatch&) = delete;
    DialogActivationWatch& operator=(const DialogActivationWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_ACTIVATE &&
            static_cast<wxActivateEvent&>(event).GetActive() &&
            dynamic_cast<wxDialog*>(event.GetEventObject()))
            frame.HideTooltip();
        return Event_Skip;
    }

private:
    MainFrame& frame;
};

// Longer tooltip lines wrap.
constexpr int maxTipWidth = 500;
// Where the text tooltip waits, out of sight, until it is placed.
constexpr int parkingPosition = 16000;

} // namespace

void MainFrame::CreateTrackingTooltip()
{
    if (tooltipWindow)
        return;
    tooltipWindow = new platform::TrackingTooltip(this, toolTipParseLinks);
    tooltipWindow->SetMaxTipWidth(maxTipWidth);
    tooltipWindow->TrackActivate(false);
}

void MainFrame::ShowTextTooltip(const wxString& text, int x, int y, int xLimit, int ms)
{
    if (!tooltipWindow)
        return;
    tooltipWindow->UpdateTipText(text);
    tooltipWindow->TrackPosition(parkingPosition, parkingPosition);
    tooltipWindow->TrackActivate(true);
    wxPoint place(x, y);
    const wxSize bubble = tooltipWindow->GetBubbleSize();
    if (bubble != wxSize())
        place = PlaceTextTooltip(place, bubble, xLimit, GetMonitorWorkArea(place));
    tooltipWindow->TrackPosition(place.x, place.y);
    // A negative time would restart the timer with its previous interval.
    if (ms > 0)
        tooltipTimer.StartOnce(ms);
}

void MainFrame::ShowImageTooltip(wxBitmap bitmap, int x, int y, int xLimit, int ms)
{
    CloseImageToolTip();
    const wxSize pictureSize = bitmap.IsOk() ? bitmap.GetSize() : wxSize();
    const wxPoint at(x, y);
    const ImageTooltipPlacement placement =
        PlaceImageTooltip(pictureSize, at, xLimit, xLimit != 0 ? GetMonitorWorkArea(at) : wxRect());
    if (!placement.show)
        return;
    if (placement.size != pictureSize) {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(placement.size.x, placement.size.y, wxIMAGE_QUALITY_HIGH);
        bitmap = wxBitmap(image);
    }
    pImageToolTip = new MyImageToolTip(
        bitmap, wxSPLASH_NO_CENTRE | wxSPLASH_NO_TIMEOUT, ms, placement.beside ? this : nullptr,
        wxID_ANY, placement.position, wxDefaultSize, wxBORDER_SIMPLE | wxSTAY_ON_TOP);
    pImageToolTip->Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnImageToolTipClose, this);
    pImageToolTip->Move(placement.position);
    if (ms > 0)
        tooltipTimer.StartOnce(ms);
}

void MainFrame::HideTooltip()
{
    if (tooltipWindow)
        tooltipWindow->TrackActivate(false);
    CloseImageToolTip();
}

void MainFrame::KeepTooltip()
{
    tooltipTimer.Stop();
}

void MainFrame::CloseImageToolTip()
{
    if (pImageToolTip)
        pImageToolTip->Close(true);
}

void MainFrame::OnImageToolTipClose(wxCloseEvent& event)
{
    // The preview closes itself too, at a key or a click anywhere.
    if (event.GetEventObject() == pImageToolTip)
        pImageToolTip = nullptr;
    // The splash screen destroys itself.
    event.Skip();
}

void MainFrame::OnHideTooltipTimer(wxTimerEvent&)
{
    HideTooltip();
}

void MainFrame::OnMove(wxMoveEvent& event)
{
    // Window managers on X report moves that are none while they frame a
    // window (the frame's corner, then the window's again): only a new place
    // of the window on the screen, as the X server has it, is a move.
    const wxPoint origin = platform::GetWindowOriginOnScreen(this);
    if (origin == wxDefaultPosition || origin != lastOrigin) {
        lastOrigin = origin;
        HideTooltip();
    }
    event.Skip();
}

void MainFrame::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxPoint before = GetPosition();
    wxFrame::DoSetSize(x, y, width, height, sizeFlags);
    // A move the program makes itself is reported before the X server has
    // carried it out, so OnMove cannot see it there: it hides here.
    if (GetPosition() != before)
        HideTooltip();
}

std::unique_ptr<wxEventFilter> MainFrame::WatchDialogActivation()
{
    return std::make_unique<DialogActivationWatch>(*this);
}

void MainFrame::ShowTabTooltipOnceActive()
{
    RequestTabTooltip(false);
}

void MainFrame::RequestTabTooltip(bool wasHidden)
{
    ++tabTooltipRequest;
    // The window manager makes a window active some time after it was asked
    // to (mapping it first when it was hidden), and only beside an active
    // window does a tab show its tooltip.
    if (!wasHidden && IsShown() && !IsIconized() && IsActive())
        QueueTabTooltip();
    else
        tabTooltipWaitsForActivation = true;
}

void MainFrame::QueueTabTooltip()
{
    tabTooltipWaitsForActivation = false;
    CallAfter([this, request = tabTooltipRequest] {
        if (request == tabTooltipRequest && IsShown() && pCurrentTab)
            pCurrentTab->ShowTooltipForCurrentItem();
    });
}

void MainFrame::DropTabTooltip()
{
    tabTooltipWaitsForActivation = false;
    ++tabTooltipRequest;
}

void MainFrame::OnActivate(wxActivateEvent& event)
{
    if (!event.GetActive())
        HideTooltip();
    else if (tabTooltipWaitsForActivation && IsShown())
        QueueTabTooltip();
    event.Skip();
}
