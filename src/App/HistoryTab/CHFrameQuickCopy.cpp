// Quick Copy: hot keys 2 and 3 step through the whole history one clip at a
// time, put that clip on the clipboard and show it near the caret; when the
// user lets go of every modifier key the tooltip goes and, by choice, the
// clip is pasted. And hot key 4: the clipboard pasted as plain text.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/FlagScope.h"
#include "App/MainWindow/PasteService.h"
#include "App/MainWindow/TabServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "Core/ClipDescription.h"
#include "Core/ClipTooltipText.h"
#include "Core/ClipType.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/MyPlaintTextFormatFilter.h"
#include "Platform/HotKeys.h"
#include "Platform/Input.h"
#include "Utility/TooltipPlacement.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>

namespace {

// Where the tooltips of one Quick Copy run stand: taken at its first step.
wxPoint quickCopyTooltipPoint;

// The key-release poll of a Quick Copy run.
constexpr int quickCopyPollMs = 100;

} // namespace

void CHFrame::QuickCopyStep(bool next, int hotKeyKey)
{
    if (!paste || !IsDatabaseOpen() || services.IsHotKeyDisabledForForegroundApp())
        return;
    // Inside a paste (from one of its yields) the clipboard is the paste's.
    if (paste->IsRunning()) {
        wxLogInfo(_("A paste is still under way: Quick Copy was not carried out."));
        return;
    }
    presenter.HideTooltip();

    // The place moves only with a clip that reached the clipboard, so that
    // an empty or shrinking history does not leave it beyond its end.
    int position = quickCopyPosition + (next ? -1 : 1);
    MCContentDataPtr clip = pDataProvider->GetClipboardContentDataForQuickPaste(quickCopyId, next);
    if (!clip) {
        // At an end of the history: the clip where Quick Copy stands, again.
        clip = next ? pDataProvider->GetClipboardContentDataForQuickPaste(quickCopyId - 1, true)
                    : pDataProvider->GetClipboardContentDataForQuickPaste(quickCopyId + 1, false);
        position = next ? 1 : quickCopyPosition;
        if (!clip)
            return;
    }

    if (!paste->PutForQuickCopy(*clip)) {
        wxLogError(_("The clip could not be put on the clipboard."));
        return;
    }
    quickCopyId = clip->id;
    quickCopyPosition = position;
    quickCopyKey = hotKeyKey;

    if (!pQuickCopyTimer->IsRunning())
        quickCopyTooltipPoint = GetCaretScreenPosition(true) + wxPoint(20, 20);
    const int x = quickCopyTooltipPoint.x;
    const int y = quickCopyTooltipPoint.y;
    const int ms = static_cast<int>(options.timeToShowQuickCopyTooltip);
    if (options.showTooltipImage && clip->type == CT_BITMAP) {
        presenter.ShowImageTooltip(GetBitmapFromContent(clip), x, y, 0, ms);
    } else {
        wxString text = options.titleForQuickCopy;
        text.Replace("%Position%", wxString::Format("%d", quickCopyPosition));
        text += FormatTooltipText(clip->description, options.useOwnWordWrapForTooltips);
        presenter.ShowTextTooltip(text, x, y, 0, ms);
    }
    pQuickCopyTimer->Start(quickCopyPollMs, wxTIMER_CONTINUOUS);
}

void CHFrame::OnQuickCopyTimer(wxTimerEvent&)
{
    // The hot key's own key too: while it is down (a macro tool may let go
    // of the modifiers first) the keyboard is still ours, and the paste
    // keystroke would never reach the program in front.
    if (!platform::WaitForModifiersReleased(
            platform::HOTKEY_MOD_CONTROL | platform::HOTKEY_MOD_ALT | platform::HOTKEY_MOD_SHIFT |
                platform::HOTKEY_MOD_WIN,
            std::chrono::milliseconds(0), quickCopyKey))
        return;
    // A paste that runs now owns the keyboard: the next tick comes soon.
    if (!paste || paste->IsRunning())
        return;
    presenter.HideTooltip();
    paste->FinishQuickCopy();
    pQuickCopyTimer->Stop();
}

bool CHFrame::PasteClipboardAsPlainText()
{
    if (plainPasteRunning)
        return false;
    FlagScope running(plainPasteRunning);
    auto clip = std::make_shared<MCContentDataBase>();
    {
        MyClipboardBase clipboard(this, false, pPlainTextFilter.get());
        const bool read = clipboard.GetClipboardContent(clip.get(), nullptr, nullptr, nullptr);
        if (!read)
            return false;
    }
    return PasteClip(clip, true, nullptr);
}
