// The history tab's item tooltip, which follows the selection beside the
// main window, and the statistics box.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/WindowPresenter.h"
#include "Core/ClipDescription.h"
#include "Core/ClipFormatNames.h"
#include "Core/ClipType.h"
#include "Core/MCContentData.h"
#include "Core/MyDataProvider.h"
#include "GUI/CHTreeCtrl.h"

#include <wx/msgdlg.h>

namespace {

// How long the selection must rest before its tooltip shows.
constexpr int tooltipDelayMs = 50;

} // namespace

void CHFrame::ShowTooltipForCurrentItem()
{
    ShowTooltipForItem(pTree->GetFocusedItem());
}

void CHFrame::ShowTooltipForItem(wxTreeItemId item)
{
    // Only beside the window in front, for a clip of the list as it is.
    if (!presenter.IsWindowActive() || !pTree->IsShownOnScreen() || !IsDatabaseOpen())
        return;
    const int id = pTree->GetMyItemId(item);
    if (id == 0)
        return;
    const wxRect window = presenter.WindowScreenRect();
    const int x = window.x + window.width + 1;
    const int y = pTree->GetScreenPosition().y;
    const int xLimit = window.x - 2;
    const int ms = static_cast<int>(options.timeToShowTooltip);

    if (options.showTooltipImage && pTree->GetMyItemType(item) == CT_BITMAP) {
        const MCContentDataPtr clip = pDataProvider->GetMCContentDataFromDB(id, true);
        presenter.ShowImageTooltip(clip ? GetBitmapFromContent(clip) : wxBitmap(), x, y, xLimit,
                                   ms);
        // The preview is a window of its own: the keys stay with the list.
        pTree->SetFocus();
        return;
    }
    // A clip the database cannot give now (another program holds it) has
    // no tooltip rather than an empty one.
    const wxString text = pDataProvider->GetToolTipForItem(id, options.TooltipLayout());
    if (!text.empty())
        presenter.ShowTextTooltip(text, x, y, xLimit, ms);
}

void CHFrame::OnTreeSelChanged(wxTreeEvent& event)
{
    if (refreshing)
        return; // the tab changes the tree itself
    HideTooltips();
    if (options.showTooltipInMainWindow) {
        // Quick moves through the list restart the delay: only the item
        // where the selection rests gets its tooltip.
        tooltipItem = event.GetItem();
        tooltipDelayTimer.StartOnce(tooltipDelayMs);
    } else {
        // Switched off since the last change: what that change asked for
        // no longer shows.
        tooltipDelayTimer.Stop();
    }
}

void CHFrame::OnTreeItemDeleted(wxTreeEvent& event)
{
    // Deleted while its tooltip waited for the selection to rest (a delete
    // of the clip just selected, or the oldest item dropped by a capture):
    // the item would be gone by the time the delay ends.
    if (event.GetItem() == tooltipItem) {
        tooltipItem = wxTreeItemId();
        tooltipDelayTimer.Stop();
    }
    event.Skip();
}

void CHFrame::OnTooltipTimer(wxTimerEvent&)
{
    // A refill since the timer started has cleared the item.
    if (tooltipItem.IsOk())
        ShowTooltipForItem(tooltipItem);
}

wxString CHFrame::GetStatisticsText()
{
    // "In the list" counts the whole list, which also has its newest clip
    // focused then.
    FinishFilling();
    const wxTreeItemId focused = pTree->GetFocusedItem();
    const int id = pTree->GetMyItemId(focused);
    if (id == 0 || !IsDatabaseOpen())
        return wxString();
    wxArrayTreeItemIds selection;
    wxString text;
    text +=
        wxString::Format("Number of clips in the database -  %i\n",
                         pDataProvider->GetCountClipInDatabase(std::make_shared<FilterHelper>()));
    text += wxString::Format("For current filter -  %i\n",
                             pDataProvider->GetCountClipInDatabase(pFilter));
    text += wxString::Format("In the list -  %i\n", static_cast<int>(pTree->GetCount()));
    text +=
        wxString::Format("Selected -  %i\n\n", static_cast<int>(pTree->GetSelections(selection)));
    // A clip the database cannot give back shows as one without formats.
    const MCContentDataBasePtr clip = pDataProvider->GetClipboardContentDataBase(id);
    text += TraceMCContentDataBase(clip ? *clip : MCContentDataBase());
    return text;
}

void CHFrame::ShowStatistics()
{
    const wxString text = GetStatisticsText();
    if (text.empty())
        return;
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
}
