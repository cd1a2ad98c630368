// Capture: one clipboard change becomes a stored clip and a new line in the
// history tree. Also the tab's side of Smart Capture and the marking of a
// clip that was pasted or copied.
#include "CHFrame.h"

#include "Core/CHTreeCtrl.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/MyUserFormatFilter.h"
#include "MainFrame.h"
#include "Platform/Sound.h"
#include "Utility/TestHooks.h"
#include "Utility/TickCount.h"

#include <wx/menu.h>
#include <wx/utils.h>

void CHFrame::OnClipboardChange()
{
    if (!IsDatabaseOpen())
        return; // a Smart Capture request waits for the database

    // A request counts for the change it causes, and only for a short while:
    // a later, unrelated change must not be taken as its result.
    const int64_t now = GetTickCount();
    const bool pending = smartCapturePending && now - smartCaptureTick <= requestLifetimeMs;
    smartCapturePending = false;
    smartCaptureTick = 0;
    if (ownCopyPending && now - ownCopyTick > requestLifetimeMs) {
        ownCopyPending = false;
        ownCopyTick = 0;
    }

    if (!pending && !(mainFrame && mainFrame->monitorClipBoard))
        return;

    if (mainFrame && mainFrame->catchSleep > 0)
        wxMilliSleep(static_cast<unsigned long>(mainFrame->catchSleep));

    MCContentData clip;
    {
        currentFormatFilter = pUserFilter.get();
        MyClipboardBase clipboard(this, false);
        clip.ReadFromClipboard(&clipboard);
        // The clipboard closes here, before any database work.
    }
    if (clip.formats.empty())
        return;

    if (pSound && !silentCapture)
        pSound->Play();

    const bool checkDuplicates = !ownCopyPending && !pending;
    const int id = pDataProvider->AddNewLogEntry(clip, pDuplicateCheck.get(), checkDuplicates);
    ownCopyPending = false;
    ownCopyTick = 0;
    if (id == -1)
        return;

    quickCopyId = id;
    quickCopyPosition = 1;
    AddClipToTree(id);

    if (pending) {
        smartCaptureClipId = id;
        ShowSmartCaptureMenu();
        smartCaptureClipId = 0;
    }
}

void CHFrame::AddClipToTree(int id)
{
    if (!pTree->GetRootItem().IsOk())
        return; // the tree has not been filled from this database

    const bool follow = (mainFrame && mainFrame->alwaysMoveFocusToNewCatchedClip) ||
                        pTree->GetFocusedItem() == pTree->GetNewestItem();

    // The fill puts rows where the oldest belongs; with the order turned
    // round for the call, the one new row lands at the newest end.
    pTree->newestAtTop = !pTree->newestAtTop;
    pDataProvider->FillTreeWithFewItem(pTree, pFilter, id - 1, true, 1);
    pTree->newestAtTop = !pTree->newestAtTop;

    if (displayLimit != 0 && pTree->GetCount() > displayLimit) {
        const wxTreeItemId oldest = pTree->GetOldestItem();
        if (oldest.IsOk())
            pTree->Delete(oldest);
    }

    if (follow) {
        const wxTreeItemId newest = pTree->GetNewestItem();
        if (newest.IsOk())
            pTree->SelectAndShowItem(newest, true);
    }
    ReportTreeForTests(*pTree);
}

void CHFrame::ShowSmartCaptureMenu()
{
    // Popping the menu up at the caret of the program in front, and giving
    // the focus back to it afterwards, comes with Smart Capture itself.
}

void CHFrame::HighlightPastedItem(wxTreeItemId item)
{
    if (!mainFrame || !mainFrame->highlightPastedItems)
        return;
    if (!item.IsOk())
        item = pTree->GetFocusedItem();
    if (!item.IsOk())
        return;
    if (mainFrame->highlightMakeBold)
        pTree->SetItemBold(item, true);
    if (mainFrame->highlightChangeBackgroundColor)
        pTree->SetItemBackgroundColour(item, mainFrame->highlightBackgroundColor);
    if (mainFrame->highlightChangeTextColor)
        pTree->SetItemTextColour(item, mainFrame->highlightTextColor);
}
