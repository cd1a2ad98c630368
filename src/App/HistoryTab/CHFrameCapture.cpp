// Capture: one clipboard change becomes a stored clip and a new line in the
// history tree. Also the tab's side of Smart Capture and the marking of a
// clip that was pasted or copied, and the clips that wait while another
// program holds the database locked.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/TabServices.h"
#include "Core/ClipFormatNames.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/MyUserFormatFilter.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/TickCount.h"
#include "GUI/CHTreeCtrl.h"
#include "Platform/FloatingWindow.h"
#include "Platform/Sound.h"
#include "Platform/Windows.h"
#include "Utility/TestHooks.h"
#include "Utility/TooltipPlacement.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <utility>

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

    if (!pending && !options.monitorClipBoard)
        return;

    if (options.catchSleep > 0)
        wxMilliSleep(static_cast<unsigned long>(options.catchSleep));

    MCContentData clip;
    {
        MyClipboardBase clipboard(this, false, pUserFilter.get());
        clip.ReadFromClipboard(&clipboard);
        // The new owner's change comes with its own notice: it is taken at
        // once, not after a quiet window that this capture would start.
        if (clipboard.ownerChangedWhileReading)
            services.CaptureReadWasVoid();
        if (clipboard.givenUp.limit != platform::ClipboardContents::GivenUp::Limit::None)
            SayClipGivenUp(clip, clipboard.givenUp, clipboard.GetClipboardFormats());
        // The clipboard closes here, before any database work.
    }
    if (clip.formats.empty())
        return;

    if (pSound && !silentCapture)
        pSound->Play();

    const bool checkDuplicates = !ownCopyPending && !pending;
    const int id = StoreCapturedClip(clip, checkDuplicates);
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

namespace {

// What was left unread, as the user knows it, with the limit it went past:
// "a text of more than 256 MiB", "a picture that took longer than 5
// seconds". The internal names of formats mean nothing to a user.
wxString DescribeGivenUp(const platform::ClipboardContents::GivenUp& givenUp)
{
    const bool time = givenUp.limit == platform::ClipboardContents::GivenUp::Limit::Time;
    const int seconds = static_cast<int>(platform::clipboardReadTimeLimit.count());
    const int mib = static_cast<int>(platform::clipboardReadByteLimit >> 20);
    const int format = givenUp.format;
    const wxString name = GetFormatName(format);
    if (format == 0)
        return time ? wxString::Format(wxPLURAL("a list of formats that took longer than %d second",
                                                "a list of formats that took longer than %d "
                                                "seconds",
                                                seconds),
                                       seconds)
                    : wxString::Format(_("a list of formats of more than %d MiB"), mib);
    if (format == CF_UNICODETEXT || format == CF_TEXT || format == CF_OEMTEXT)
        return time ? wxString::Format(wxPLURAL("a text that took longer than %d second",
                                                "a text that took longer than %d seconds", seconds),
                                       seconds)
                    : wxString::Format(_("a text of more than %d MiB"), mib);
    if (format == GetFormatIdByName("HTML Format"))
        return time ? wxString::Format(wxPLURAL("a formatted text (HTML) that took longer than "
                                                "%d second",
                                                "a formatted text (HTML) that took longer than "
                                                "%d seconds",
                                                seconds),
                                       seconds)
                    : wxString::Format(_("a formatted text (HTML) of more than %d MiB"), mib);
    if (format == GetFormatIdByName("Rich Text Format"))
        return time ? wxString::Format(wxPLURAL("a formatted text (RTF) that took longer than "
                                                "%d second",
                                                "a formatted text (RTF) that took longer than "
                                                "%d seconds",
                                                seconds),
                                       seconds)
                    : wxString::Format(_("a formatted text (RTF) of more than %d MiB"), mib);
    if (format == CF_DIB || format == CF_DIBV5 || format == CF_BITMAP || name.StartsWith("image/"))
        return time ? wxString::Format(wxPLURAL("a picture that took longer than %d second",
                                                "a picture that took longer than %d seconds",
                                                seconds),
                                       seconds)
                    : wxString::Format(_("a picture of more than %d MiB"), mib);
    if (format == CF_HDROP)
        return time ? wxString::Format(wxPLURAL("a list of files that took longer than %d second",
                                                "a list of files that took longer than %d seconds",
                                                seconds),
                                       seconds)
                    : wxString::Format(_("a list of files of more than %d MiB"), mib);
    // TRANSLATORS: %s is the name a program gave its kind of data.
    return time
               ? wxString::Format(wxPLURAL("\"%s\" data that took longer than %d second",
                                           "\"%s\" data that took longer than %d seconds", seconds),
                                  name, seconds)
               // TRANSLATORS: %s is the name a program gave its kind of data.
               : wxString::Format(_("\"%s\" data of more than %d MiB"), name, mib);
}

} // namespace

void CHFrame::SayClipGivenUp(const MCContentData& clip,
                             const platform::ClipboardContents::GivenUp& givenUp,
                             const std::vector<int>& offered)
{
    wxString source = clip.appname;
    if (source.empty())
        // TRANSLATORS: stands for a program's name in "a clip copied in %s".
        source = _("an unknown program");
    else if (!clip.apptitle.empty())
        source << " (\"" << clip.apptitle << "\")";
    // One short message, what became of the clip first: a box of several
    // messages shows only the start of its main one.
    const wxString text =
        clip.formats.empty()
            ? wxString::Format(_("A clip copied in %s is not stored: it holds %s."), source,
                               DescribeGivenUp(givenUp))
            : wxString::Format(_("A clip copied in %s is stored in part, without %s."), source,
                               DescribeGivenUp(givenUp));

    // A program that keeps offering such a clip (each copy, or a tool that
    // puts it back) would raise a box for every offer: the box comes once
    // per program and limit for a while, and the later ones are only
    // counted in the program's log, its standard error.
    const int64_t now = GetTickCount();
    const auto key = std::make_pair(clip.appname, static_cast<int>(givenUp.limit));
    const auto said = givenUpSaid.find(key);
    if (said != givenUpSaid.end() && now - said->second.shownAt < givenUpQuietMs) {
        const unsigned long since = ++said->second.since;
        std::fprintf(stderr, "Kestrilog: %s (%lu more %s since it was shown.)\n",
                     text.utf8_string().c_str(), since, since == 1 ? "time" : "times");
        return;
    }
    givenUpSaid[key] = {now, 0};
    wxString names;
    for (int format : offered)
        names << (names.empty() ? " Formats offered: " : ", ") << GetFormatName(format);
    if (!names.empty())
        names << ".";
    std::fprintf(stderr, "Kestrilog: %s%s\n", text.utf8_string().c_str(),
                 names.utf8_string().c_str());
    wxLogError("%s", text);
}

int CHFrame::StoreCapturedClip(MCContentData& clip, bool checkDuplicates)
{
    // The time it was copied, which it keeps should it be stored late.
    const wxDateTime copied = wxDateTime::Now();
    clip.data = MakeClipBlob(clip);
    // A blob that could not be made (it said why) would store a clip that
    // pastes nothing.
    if (clip.data.IsEmpty())
        return -1;
    // From here on the blob holds the formats: for a large clip, their
    // bytes are let go before the database needs its own memory.
    clip.formats.clear();

    // Clips that wait go in first: the history keeps the order of copying.
    if (!pendingClips.IsEmpty()) {
        clip.created = copied;
        QueueClip({std::move(clip), checkDuplicates});
        StorePendingClips(GetTickCount() + pendingWaitMs, true);
        return -1;
    }

    int id = -1;
    wxString reason;
    const MyDataProvider::StoreResult result =
        pDataProvider->StoreClip(clip, pDuplicateCheck.get(), checkDuplicates,
                                 SqlDatabase::defaultBusyTimeoutMs, id, &reason);
    if (result == MyDataProvider::StoreResult::Stored)
        writeRefusalSaid = false;
    if (result != MyDataProvider::StoreResult::Busy &&
        result != MyDataProvider::StoreResult::CannotWrite &&
        result != MyDataProvider::StoreResult::Damaged)
        return id;
    clip.created = copied;
    if (result == MyDataProvider::StoreResult::Busy)
        wxLogInfo(_("The clip history is locked by another program; the new clip is kept and "
                    "stored once the history is free."));
    NoteStoreTrouble(result, reason);
    QueueClip({std::move(clip), checkDuplicates});
    pendingClipsTimer.Start(pendingRetryMs);
    return -1;
}

void CHFrame::NoteStoreTrouble(MyDataProvider::StoreResult result, const wxString& reason)
{
    pendingFor = result;
    if (result != MyDataProvider::StoreResult::CannotWrite)
        return;
    // Said once, not for every clip copied meanwhile: again only once a clip
    // has been stored since.
    if (writeRefusalSaid)
        return;
    writeRefusalSaid = true;
    wxLogError(_("The clip history can't be written in the folder %s: %s.\nNew clips are kept "
                 "in memory and stored as soon as the folder can be written again."),
               wxFileName(GetPathToDBFile()).GetPath(), reason);
}

void CHFrame::SayDamage(const wxString& reason)
{
    SayDamageOnce(wxString::Format(
        _("The clip history %s is damaged (%s).\nKestrilog does not repair or replace it and goes "
          "on using it: some clips in it may not show or open, and new clips that can't be stored "
          "in it wait in memory until it is closed."),
        GetPathToDBFile(), reason));
}

void CHFrame::QueueClip(PendingClips::Clip clip)
{
    const size_t dropped = pendingClips.Add(std::move(clip));
    // The first loss is said; later ones, while the history still cannot
    // take them, would only repeat it for every clip copied.
    if (dropped == 0 || dropSaid)
        return;
    dropSaid = true;
    if (pendingFor == MyDataProvider::StoreResult::CannotWrite)
        wxLogError(wxPLURAL("The clip history could not be written for too long: %lu clip "
                            "waiting for it, the oldest, was dropped.",
                            "The clip history could not be written for too long: the %lu oldest "
                            "clips waiting for it were dropped.",
                            dropped),
                   static_cast<unsigned long>(dropped));
    else if (pendingFor == MyDataProvider::StoreResult::Damaged)
        wxLogError(wxPLURAL("The clip history is damaged: %lu clip waiting for it, the oldest, "
                            "was dropped.",
                            "The clip history is damaged: the %lu oldest clips waiting for it "
                            "were dropped.",
                            dropped),
                   static_cast<unsigned long>(dropped));
    else
        wxLogError(wxPLURAL("The clip history has been locked by another program for too long: "
                            "%lu clip waiting for it, the oldest, was dropped.",
                            "The clip history has been locked by another program for too long: "
                            "the %lu oldest clips waiting for it were dropped.",
                            dropped),
                   static_cast<unsigned long>(dropped));
}

bool CHFrame::StorePendingClips(int64_t deadline, bool showInTree)
{
    if (!pendingClips.IsEmpty() && IsDatabaseOpen() && pDuplicateCheck) {
        wxString reason;
        const MyDataProvider::StoreResult result = pendingClips.StoreInto(
            *pDataProvider, *pDuplicateCheck, deadline,
            [this, showInTree](int id) {
                writeRefusalSaid = false;
                quickCopyId = id;
                quickCopyPosition = 1;
                if (showInTree)
                    AddClipToTree(id);
            },
            &reason);
        if (result != MyDataProvider::StoreResult::Stored)
            NoteStoreTrouble(result, reason);
    }
    if (pendingClips.IsEmpty()) {
        pendingClipsTimer.Stop();
        dropSaid = false;
    } else if (!pendingClipsTimer.IsRunning()) {
        pendingClipsTimer.Start(pendingRetryMs);
    }
    return pendingClips.IsEmpty();
}

void CHFrame::StorePendingClipsBeforeClosing()
{
    if (pendingClips.IsEmpty())
        return;
    StorePendingClips(GetTickCount() + closingWaitMs, false);
    pendingClipsTimer.Stop();
    const size_t lost = pendingClips.GetCount();
    if (lost == 0)
        return;
    pendingClips.Clear();
    dropSaid = false;
    if (pendingFor == MyDataProvider::StoreResult::CannotWrite)
        wxLogError(wxPLURAL("%lu clip could not be stored: the clip history could not be written.",
                            "%lu clips could not be stored: the clip history could not be written.",
                            lost),
                   static_cast<unsigned long>(lost));
    else if (pendingFor == MyDataProvider::StoreResult::Damaged)
        wxLogError(wxPLURAL("%lu clip could not be stored: the clip history is damaged.",
                            "%lu clips could not be stored: the clip history is damaged.", lost),
                   static_cast<unsigned long>(lost));
    else
        wxLogError(wxPLURAL("%lu clip could not be stored: the clip history stayed locked by "
                            "another program.",
                            "%lu clips could not be stored: the clip history stayed locked by "
                            "another program.",
                            lost),
                   static_cast<unsigned long>(lost));
}

void CHFrame::AddClipToTree(int id)
{
    if (!pTree->GetRootItem().IsOk())
        return; // the tree has not been filled from this database
    if (treeFiller.IsRunning() && !treeFiller.IsNewestFirst()) {
        // The list grows from its oldest clip and reaches its newest end
        // last: the new clip is listed there in its turn.
        treeFiller.Include(id);
        followWhenFilled = followWhenFilled || options.alwaysMoveFocusToNewCatchedClip;
        return;
    }

    const bool follow = options.alwaysMoveFocusToNewCatchedClip ||
                        pTree->GetFocusedItem() == pTree->GetNewestItem();

    // The fill puts rows where the oldest belongs; with the order turned
    // round for the call, the one new row lands at the newest end.
    pTree->newestAtTop = !pTree->newestAtTop;
    pTree->ListClipsNear(*pDataProvider, pFilter, id - 1, true, 1);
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
    if (!options.autoShowSmartCaptureMenu || !pSmartCaptureMenu)
        return;
    const wxPoint point = GetCaretScreenPosition(true);
    const platform::XWindowId previous = platform::GetActiveWindow();

    // A pop-up menu opens from a window on screen, and ours is usually
    // hidden: a one-pixel borderless window at the point stands in for it and
    // hands the menu's events on to the tab, whose commands act on the clip.
    // It stands where it is put at once, with no window manager to place it
    // first: the menu is placed from it as soon as it is shown.
    wxFrame* anchor =
        new wxFrame(nullptr, wxID_ANY, wxString(), point, wxSize(1, 1),
                    wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP | wxBORDER_NONE);
    platform::DetachFromWindowManager(anchor);
    const auto forward = [this](wxEvent& event) {
        ProcessWindowEvent(event);
    };
    anchor->Bind(wxEVT_MENU, forward);
    anchor->Bind(wxEVT_UPDATE_UI, forward);
    anchor->Bind(wxEVT_MENU_OPEN, forward);
    anchor->Bind(wxEVT_MENU_CLOSE, forward);
    anchor->Show();
    anchor->Raise();
    anchor->PopupMenu(pSmartCaptureMenu.get(), 0, 0); // returns once the menu is closed
    anchor->Destroy();

    if (previous != 0 && platform::IsWindow(previous))
        platform::ActivateWindow(previous, 0);
}

void CHFrame::HighlightPastedItem(wxTreeItemId item)
{
    if (!options.highlightPastedItems)
        return;
    if (!item.IsOk())
        item = pTree->GetFocusedItem();
    if (!item.IsOk())
        return;
    if (options.highlightMakeBold)
        pTree->SetItemBold(item, true);
    if (options.highlightChangeBackgroundColor)
        pTree->SetItemBackgroundColour(item, options.highlightBackgroundColor);
    if (options.highlightChangeTextColor)
        pTree->SetItemTextColour(item, options.highlightTextColor);
}
