// The main window: the clipboard listener with its capture gate, and the
// close request.
#include "App/MainWindow/MainFrame.h"

#include "App/HistoryTab/CHFrame.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <exception>

void MainFrame::StartClipboardListener()
{
    // Our own writes are noted the moment they happen, while the writer
    // still holds the gate closed; their notices come later.
    platform::SystemClipboard& clipboard = platform::SystemClipboard::Get();
    offerListener =
        clipboard.WatchOwnOffers([this](uint64_t serial) { captureGate.OfferWritten(serial); });
    clipboardListener = clipboard.WatchChanges(
        [this](const platform::ClipboardChange& change) { OnClipboardChangeNotice(change); });
    if (!clipboardListener.IsActive())
        wxLogDebug("Clipboard changes cannot be watched on this display.");
}

void MainFrame::StopClipboardListener()
{
    clipboardListener.Reset();
    offerListener.Reset();
    captureBurstTimer.Stop();
    captureGate.ForgetDroppedChanges();
}

void MainFrame::OnClipboardChangeNotice(const platform::ClipboardChange& change)
{
    // An owner that went away leaves an empty clipboard on X, with nothing to
    // capture; it must not start a quiet window that drops the next change.
    if (change.owner == 0)
        return;
    // The notice comes from the event loop's X source: nothing may escape.
    try {
        captureGate.OnChange(change.offerSerial, [this] { RunCapture(); });
    } catch (const std::exception& e) {
        wxLogError(_("Can't capture the clipboard change.\n %s"), wxString::FromUTF8(e.what()));
    } catch (...) {
        wxLogError(_("Can't capture the clipboard change."));
    }
}

void MainFrame::OnCaptureBurstTimer(wxTimerEvent&)
{
    try {
        captureGate.OnTimer([this] { RunCapture(); });
    } catch (const std::exception& e) {
        wxLogError(_("Can't capture the clipboard change.\n %s"), wxString::FromUTF8(e.what()));
    } catch (...) {
        wxLogError(_("Can't capture the clipboard change."));
    }
}

void MainFrame::RunCapture()
{
    if (captureClipboardChange)
        captureClipboardChange();
    else if (auto* history = dynamic_cast<CHFrame*>(pHistoryTab))
        history->OnClipboardChange();
}

void MainFrame::CaptureReadWasVoid()
{
    captureGate.ReadWasVoid();
}

void MainFrame::PostCloseRequest()
{
    wxCommandEvent request(wxEVT_BUTTON, ID_CLOSE_REQUEST);
    request.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(request);
}

void MainFrame::OnCloseRequest(wxCommandEvent& event)
{
    // A button of that id somewhere inside the window is not a close request.
    if (event.GetEventObject() != this) {
        event.Skip();
        return;
    }
    // Without asking; under a running modal dialog the dialog ends first and
    // the window goes once the code that showed it has control back.
    Quit(true);
}
