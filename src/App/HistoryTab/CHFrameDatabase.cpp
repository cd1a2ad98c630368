// The history tab's side of the clip database: where the file lies, opening
// and locking it, what follows an opening (trimming, vacuum, labels, the first
// view, the duplicate list, the capture of the clipboard), and the per-tab
// options that go with it: display count, capture filters and sound.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/TabServices.h"
#include "App/MyApp.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MyDataProvider.h"
#include "Core/MyPlaintTextFormatFilter.h"
#include "Core/MyUserFormatFilter.h"
#include "GUI/CHTreeCtrl.h"
#include "Options/MainFrameOptions.h"
#include "Platform/Sound.h"
#include "Utility/AppFolders.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/menu.h>

namespace {

constexpr int vacuumAfterDeletedRows = 500;
constexpr int vacuumDelayMs = 180000;

// Every option of the tab is read through the global store; before it
// exists (and after it closed) the defaults apply.
long ReadLong(const char* key, long defaultValue)
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    return config ? config->ReadLong(key, defaultValue) : defaultValue;
}

bool ReadBool(const char* key, bool defaultValue)
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    return config ? config->ReadBool(key, defaultValue) : defaultValue;
}

} // namespace

wxString CHFrame::GetPathToDBFileFromOptions()
{
    return GetDatabasePathFromOptions(IsPortableMode(), "/Options/PortableDBPath",
                                      "/Options/DBPath", "kestri.db");
}

void CHFrame::LoadDatabaseOptions()
{
    if (ReadBool("/Options/InMemoryDB", false)) {
        SetPathToDBFile(":memory:");
    } else {
        SetPathToDBFile(GetPathToDBFileFromOptions());
        CreateFolderOf(pathToDBFile);
    }

    if (ReadLong("/Options/countClipsToShowMode", 1) == 1) {
        displayLimit = static_cast<unsigned>(ReadNumberOption("/Options/countLastClipsToShowLess"));
        pMenuBar->Check(ID_SHOW_LESS, true);
    } else {
        displayLimit = static_cast<unsigned>(ReadNumberOption("/Options/countLastClipsToShowMore"));
        pMenuBar->Check(ID_SHOW_MORE, true);
    }

    pTree->newestAtTop = ReadStoredBool(wxConfigBase::Get(false), "/Options/NewestClipsAtTheTop");
}

void CHFrame::LoadFilters()
{
    if (!pUserFilter)
        pUserFilter = std::make_unique<MyUserFormatFilter>();
    if (!pPlainTextFilter) {
        pPlainTextFilter = std::make_unique<MyPlaintTextFormatFilter>();
        pPlainTextFilter->saveTEXTOEMLOCALE = false;
    }
    const wxConfigBase* config = wxConfigBase::Get(false);
    pUserFilter->Init(ReadStoredText(config, "/Options/Filters/ProblemApps"),
                      ReadStoredText(config, "/Options/Filters/ProblemFormats"));
    pUserFilter->dontCatchDataWithCVIF = ReadStoredBool(config, "/Options/DontCatchDataWithCVIF");
    const bool saveTEXTOEMLOCALE = ReadBool("/Options/optSaveTEXTOEMLOCALE", false);
    pUserFilter->saveTEXTOEMLOCALE = saveTEXTOEMLOCALE;
    pPlainTextFilter->saveTEXTOEMLOCALE = saveTEXTOEMLOCALE;
}

void CHFrame::LoadSound()
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    if (!ReadStoredBool(config, "/Options/PlaySound")) {
        pSound.reset();
        return;
    }
    const wxString name = ReadStoredText(config, "/Options/PlaySoundFile");
    const wxString path = FindProgramFile(programDir, "sounds" + wxString(wxFILE_SEP_PATH) + name);
    pSound = std::make_unique<platform::Sound>(path.utf8_string());
    // A sound that cannot be played leaves the capture silent, without a word.
    if (!pSound->IsOk())
        pSound.reset();
}

void CHFrame::LoadDatabase(const wxString& password)
{
    // Clips still waiting for the database being closed go into it first.
    StorePendingClipsBeforeClosing();

    // Trimming the database being closed ends here; what it had left is
    // trimmed when that database opens again.
    trimTimer.Stop();
    historyTrimmer.Stop();
    StopFilling();

    refreshing = true;
    pTree->DeleteAllItems();
    refreshing = false;

    // The count of deletions since the last compaction goes with the
    // database being closed; the new provider reads it back once open.
    if (pDataProvider && pDataProvider->IsOpen())
        pDataProvider->SaveDeletedCount();
    pDataProvider = std::make_unique<MyDataProvider>();
    pDataProvider->onDamage = [this](const wxString& reason) {
        SayDamage(reason);
    };
    // The old file is closed now; a file that another instance stores its
    // clips in would get every clip twice.
    if (TakeDatabaseFile(_("This Kestrilog keeps no clip history meanwhile: choose another file "
                           "in the history's database options, or end the other Kestrilog and "
                           "start this one again.")))
        pDataProvider->Open(pathToDBFile, password);
    UpdateControlsByDatabaseState();
    if (!pDataProvider->IsOpen()) {
        // Locked: the password panel is shown.
        if (IsActiveTab())
            ShowViewInTitle();
        return;
    }

    if (IsActiveTab()) {
        // The password the user gave here opens the other locked tab too
        // when it is that file's password; a tab opened that way passes
        // nothing on, not being the current page.
        if (!password.empty())
            services.UnlockOtherTabs(password);
        pTree->SetFocus();
    }

    pDataProvider->LoadDeletedCount();
    TrimHistory();
    // With trimming still going on, the vacuum waits for its end.
    if (!historyTrimmer.IsRunning())
        StartVacuumTimerWhenDue();

    BuildLabelMenus();
    pMenuBar->Check(ID_VIEW_ALL, true);
    wxCommandEvent viewAll(wxEVT_MENU, ID_VIEW_ALL);
    OnViewStarredClick(viewAll);

    const wxTreeItemId newest = pTree->GetNewestItem();
    if (newest.IsOk()) {
        quickCopyId = pTree->GetMyItemId(newest);
        quickCopyPosition = 1;
    }

    pDuplicateCheck = std::make_unique<DuplicateCheckList>(DuplicateCheckList::CapacityFromConfig(),
                                                           pDataProvider.get());

    // What the clipboard holds now is captured like any change, but silently.
    silentCapture = true;
    OnClipboardChange();
    silentCapture = false;
}

void CHFrame::LockDatabase()
{
    if (!IsDatabaseEncrypted() || !IsDatabaseOpen())
        return;
    // What the tooltips show of a clip is locked away with the rest.
    HideTooltips();
    LoadDatabase(wxString());
}

void CHFrame::LockDatabase(wxCommandEvent&)
{
    LockDatabase();
}

void CHFrame::OnLockDatabaseUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(IsDatabaseEncrypted() && IsDatabaseOpen());
}

void CHFrame::OnVacuumTimer(wxTimerEvent&)
{
    if (pDataProvider && pDataProvider->IsOpen() &&
        pDataProvider->deletedCount > vacuumAfterDeletedRows)
        pDataProvider->VacuumDB();
    // The toolkit no longer touches a one-shot timer once its handler runs.
    pVacuumTimer.reset();
}

void CHFrame::ForgetDeletedClips()
{
    if (pDuplicateCheck && pDataProvider && pDataProvider->IsOpen())
        pDuplicateCheck->SetCapacity(pDuplicateCheck->GetCapacity(), pDataProvider.get());
}

void CHFrame::StartVacuumTimerWhenDue()
{
    if (pDataProvider->deletedCount > vacuumAfterDeletedRows) {
        pVacuumTimer = std::make_unique<wxTimer>(this, ID_TIMER_VACUUM);
        pVacuumTimer->StartOnce(vacuumDelayMs);
    }
}

void CHFrame::TrimHistory()
{
    // A limit below 0 is no limit, as 0 is: it must never delete the whole
    // history.
    const long limit = options.countStoredItems;
    if (!historyTrimmer.Start(pDataProvider.get(), limit))
        return;
    // An excess that fits in one slice (the usual few clips since the last
    // start) goes at once, before the list is filled; the duplicate list is
    // built anew from this database after. A larger one goes a slice at a
    // time from the event loop, which shows the window first.
    if (!historyTrimmer.IsLastSlice()) {
        trimTimer.StartOnce(trimPauseMs);
        return;
    }
    historyTrimmer.Step(nullptr);
    pDataProvider->SaveDeletedCount();
}

void CHFrame::ContinueTrimming()
{
    if (!pDataProvider || !pDataProvider->IsOpen() || !historyTrimmer.IsRunning())
        return;
    if (historyTrimmer.Step(pDuplicateCheck.get())) {
        trimTimer.StartOnce(trimPauseMs);
        return;
    }
    pDataProvider->SaveDeletedCount();
    StartVacuumTimerWhenDue();
    // The list was filled while trimming went on: when it reaches down to
    // the trimmed clips, it is filled again without them.
    const wxTreeItemId oldest = pTree->GetOldestItem();
    if (historyTrimmer.GetRemoved() > 0 && oldest.IsOk() &&
        pTree->GetMyItemId(oldest) < historyTrimmer.GetLimitId())
        RefreshTree();
}
