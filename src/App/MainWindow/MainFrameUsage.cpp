// The main window: the usage counters with their achievement balloon, and
// the share prompt.
#include "App/MainWindow/MainFrame.h"

#include "App/Tray/CTrayIcon.h"
#include "GUI/ShareDlg.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/intl.h>

#include <cstdint>

namespace {

// A balloon that went within this time was closed unread: the next comes later.
constexpr long quickBalloonMs = 7000;

// Counters are kept as 32-bit numbers; they stop at the top.
constexpr long counterTop = 2147483647;

} // namespace

void MainFrame::IncreaseUseCounter(bool copy)
{
    long& counter = copy ? countCopy : countPaste;
    if (counter < counterTop)
        ++counter;
    if (shareThreshold == 0)
        return;
    if (static_cast<uint32_t>(countCopy + countPaste) < static_cast<uint32_t>(shareThreshold))
        return;
    const bool shown = showAchievementBalloon && showAchievementBalloon();
    achievementShownTime = clock();
    // A balloon that no notification server would show cannot be clicked
    // or time out: it counts as one closed at once, so the program does not
    // try again at every copy and paste.
    if (!shown)
        OnAchievementBalloonTimeout();
}

bool MainFrame::ShowAchievementBalloon()
{
    // Made for the balloon also when the user keeps no icon in the tray; it
    // goes again with the balloon.
    if (!pTrayIcon)
        ShowTrayIcon(true, false);
    return pTrayIcon && pTrayIcon->ShowBalloon(_("Kestrilog Achievement"),
                                               _("You have new achievement, click to view it!"), 0);
}

void MainFrame::OnAchievementBalloonTimeout()
{
    const long count = countCopy + countPaste;
    const bool quick = achievementShownTime.IsValid() &&
                       (clock() - achievementShownTime).GetMilliseconds() < quickBalloonMs;
    shareThreshold = count + (quick ? 100 : 10);
    WriteShareThreshold();
    RemoveTrayIconUnlessWanted();
}

long MainFrame::NextShareThreshold(long count, long current)
{
    if (count < 100)
        return current;
    if (count < 300)
        return 500;
    if (count < 800)
        return 1000;
    if (count < 1300)
        return 1500;
    if (count < 1900)
        return 2000;
    return (count / 1000 + 2) * 1000;
}

void MainFrame::ShowSharePrompt(bool fromMenu)
{
    ShowWindow(false);
    const ModalScope modal(&modalDialogs);
    const long count = countCopy + countPaste;
    {
        ShareDlg dialog(this, static_cast<int>(count), ShareDlg::ID_DIALOG,
                        _("Share information about Kestrilog"), wxDefaultPosition, wxSize(400, 300),
                        wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
        dialog.ShowModal();
        if (!fromMenu && shareThreshold != 0) {
            const long next = NextShareThreshold(count, shareThreshold);
            if (next != shareThreshold) {
                shareThreshold = next;
                WriteShareThreshold();
            }
        }
        if (dialog.pDontAskAgain && dialog.pDontAskAgain->IsChecked()) {
            shareThreshold = 0;
            WriteShareThreshold();
        }
        RemoveTrayIconUnlessWanted();
    }
}

void MainFrame::WriteShareThreshold()
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        WriteMainFrameOption(*FindMainFrameOption("/Stat/showShareMesageAfteXCount"), *this,
                             *config);
}
