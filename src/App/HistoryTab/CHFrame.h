#pragma once

// The "Clipboard history" tab, the first page of the main window's notebook:
// the clip tree with its search rows, the password panel shown while the clip
// database is locked, the tab's menu bar and toolbar, the clip database with
// its duplicate list, the capture filters and the capture sound. One class
// with one event table; its members are defined by concern in CHFrame*.cpp
// (structure, menus, database, views, capture).

#include "App/MainWindow/MyTabFrameBase.h"
#include "Core/FilterHelper.h"
#include "Core/HistoryTrimmer.h"
#include "Core/MCContentDataBase.h"
#include "Core/PendingClips.h"
#include "GUI/MultiplePastingContolData.h"
#include "GUI/TreeFiller.h"
#include "Options/MainFrameOptions.h"
#include "Platform/SystemClipboard.h"

#include <wx/timer.h>
#include <wx/treebase.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CHTreeCtrl;
class DuplicateCheckList;
class ModalCount;
class MyDataProvider;
class MyPlaintTextFormatFilter;
class MyUserFormatFilter;
class PasswordFrame;
class PasteService;
class TabServices;
class WindowPresenter;
class wxBitmapButton;
class wxBoxSizer;
class wxComboBox;
class wxContextMenuEvent;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxTextCtrl;
class wxTreeEvent;

namespace platform {
class Sound;
}

class CHFrame : public MyTabFrameBase
{
public:
    // Ids of the tab's windows and timers.
    enum
    {
        ID_CH_TREE = 11002,
        ID_TIMER_ITEM_TOOLTIP = 11003,
        ID_TIMER_SEARCH = 11004,
        ID_TIMER_VACUUM = 11005,
        ID_TIMER_QUICK_COPY = 11006,
        ID_SEARCH_TEXT = 11014,
        ID_TITLE_URL_TEXT = 11015,
        ID_FORMAT_CHOICE = 11016,
        ID_APP_NAME_TEXT = 11017,
        ID_SEARCH_BUTTON = 11018,
        ID_RESET_FILTER_BUTTON = 11019,
        ID_RESET_KEEP_SELECTION_BUTTON = 11020,
    };

    // Command ids of the tab's menus and toolbar (the main window's own
    // commands that the menus offer are named by MainFrame).
    enum
    {
        ID_PASTE = 11007,
        ID_COPY = 11008,
        ID_PASTE_PLAIN = 11009,
        ID_COPY_PLAIN = 11010,
        ID_RENAME = 11011,
        ID_DELETE = 11012,
        ID_INCREMENTAL_SEARCH = 11013,
        ID_SAVE_TO_FILE = 11021,
        ID_MULTIPLE_PASTING = 11022,
        ID_OPEN_IN_BROWSER = 11023,
        ID_OPEN_URL = 11024,
        ID_VIEW_CLIP = 11025,
        ID_ADVANCED_SEARCH = 11026,
        ID_MOVE_UP = 11027,
        ID_MOVE_DOWN = 11028,
        ID_ADD_STAR = 11029,
        ID_REMOVE_STAR = 11030,
        ID_REMOVE_ALL_LABELS = 11031,
        ID_REMOVE_LABEL_FIRST = 11032,
        ID_REMOVE_LABEL_LAST = 11132,
        ID_MANAGE_LABELS = 11133,
        ID_ADD_LABEL_FIRST = 11134,
        ID_ADD_LABEL_LAST = 11234,
        ID_VIEW_ALL = 11235,
        ID_VIEW_STARRED = 11236,
        ID_VIEW_UNSTARRED = 11237,
        ID_VIEW_LABEL_FIRST = 11238,
        ID_VIEW_LABEL_LAST = 11338,
        ID_CREATE_SNIPPET = 11339,
        ID_CREATE_TEXT_SNIPPET = 11340,
        ID_LOCK_DATABASE = 11341,
        ID_DATABASE_OPTIONS = 11342,
        ID_SHOW_LESS = 11343,
        ID_SHOW_MORE = 11344,
        ID_SHOW_ALL = 11345,
    };

    // `options`: the main window's live option values, which the tab reads
    // as they change; `presenter`: the window that shows the tab;
    // `services`: what the tab needs of the program around it. All three
    // outlive the tab. Pastes through `paste` (which must outlive the tab
    // too); null: the tab pastes nothing.
    CHFrame(wxWindow* parent, const MainFrameOptions& options, WindowPresenter& presenter,
            TabServices& services, PasteService* paste, wxWindowID id,
            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = wxTAB_TRAVERSAL);
    ~CHFrame() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // MyTabFrameBase operations.
    void ActivatePanel(bool active) override;
    void ShowTooltipForCurrentItem() override;
    void StartWork() override;
    void LoadDatabase(const wxString& password) override;
    void LockDatabase() override;
    void SetFocusToTree() override;
    wxString GetPathToDBFileFromOptions() override;
    MyDataProviderBase* GetDataProvider() override;
    FixedRowTreeCtrl* GetTree() override;
    // The look goes to the tree and to the search field, the title/URL
    // field, the program field and the format choice.
    void ApplyInterfaceSettings(const wxFont& font, const wxString& backgroundColour,
                                const wxString& textColour, unsigned lineHeight,
                                unsigned initialItemHeight) override;

    // Shows the tree and search rows while the database is open, else the
    // password panel.
    void UpdateControlsByDatabaseState();
    // The main window's title, for this tab in front: the program and the
    // view the list shows; the program alone while the history is locked.
    void ShowViewInTitle();
    void ShowAdvancedSearch(bool show);

    // Database handling.
    void LoadDatabaseOptions();
    void LoadFilters();
    void LoadSound();
    // Deletes the oldest unstarred clips beyond the stored-clips limit: the
    // first slice at once, the rest a slice per trimTimer step, so that a
    // large excess leaves the window responsive.
    void TrimHistory();
    // One more slice; once none is left, what follows trimming.
    void ContinueTrimming();
    // Starts the vacuum timer when enough rows were deleted since the last one.
    void StartVacuumTimerWhenDue();
    // After clips were deleted by others (the clean-up wizard): the
    // duplicate list is read again, so a deleted clip's contents are stored
    // when they come again.
    void ForgetDeletedClips();

    // Views and search.
    void ApplySearchFilter();
    // Refills the tree through the filter and display limit; only the newest
    // clip is selected afterwards. Every clip (no display limit) is listed a
    // slice at a time from the event loop (treeFiller); a refill, another
    // opening or a new view ends the listing before it starts again.
    void RefreshTree();
    // The next slice of the list; once it is complete, the newest clip is
    // selected unless the user chose one meanwhile.
    void ContinueFilling();
    // Lists every clip that is still to come at once, for a command that
    // needs the whole list (select all, the statistics, moving clips).
    void FinishFilling();
    // Ends the listing where it stands.
    void StopFilling();
    // What follows a complete list: the newest clip selected when no clip
    // is (or a new one is to be followed).
    void EndFilling();
    // RefreshTree, then the main window is shown again where it was: after
    // each operation of the clean-up wizard (through the main window).
    void RefreshTreeAndShowWindow();
    // The order of the list, newest clip first when true, and the list filled
    // again: when the options change it (through the main window).
    void SetNewestAtTop(bool newestAtTop);
    void BuildLabelMenus();
    void UpdateLessMenuLabel(bool apply);
    void UpdateMoreMenuLabel(bool apply);
    void OnViewStarredClick(wxCommandEvent& event);
    // The most labels the menus list: each of the id ranges of the label
    // items, label views and remove-label items holds this many.
    static constexpr int maxLabelItems = ID_ADD_LABEL_LAST - ID_ADD_LABEL_FIRST + 1;
    static constexpr int maxRemoveLabelItems = ID_REMOVE_LABEL_LAST - ID_REMOVE_LABEL_FIRST;

    // Clip commands.
    // Puts the clip with this id on the clipboard, or with id -1 the joined
    // text of the selected clips; true when the clipboard was written.
    bool CopyItemToClipboard(int id, bool plainText);
    // Stars or unstars the selected clips (or the clip of a Smart Capture),
    // adding the label when one is given.
    void SetStarredForSelection(bool starred, const wxString& label);
    // The address that searches the web for `text`: `searchAddress` with its
    // first "{SelectedText}" replaced by the text, cut to at most
    // maxSearchQueryLength characters once percent-encoded as a query value.
    static wxString MakeWebSearchAddress(const wxString& searchAddress, const wxString& text);
    static constexpr size_t maxSearchQueryLength = 2000;
    // The first word of the text that is a link the browser may open (http,
    // https or ftp), rebuilt; empty when there is none.
    static wxString FindWebLink(const wxString& text);
    // Whether an address may be handed to the browser: http, https or ftp.
    static bool IsWebAddress(const wxString& address);

    // Item tooltips and statistics.
    void ShowTooltipForItem(wxTreeItemId item);
    void ShowStatistics();
    // What the statistics box says about the focused clip; empty without one.
    wxString GetStatisticsText();

    // A menu label followed by its shortcut text ("\tCtrl+F4" or a hint such
    // as "\t Enter \\ Space"), in the form this toolkit can show.
    static wxString WithShortcutText(const wxString& label, const wxString& shortcut);

    // Capture: every clipboard change that the main window's gate lets
    // through, and the clipboard's contents right after opening.
    void OnClipboardChange();
    void AddClipToTree(int id);

    // Stores the waiting clips oldest first (each shown in the tree when
    // `showInTree`), waiting for the lock until `deadline` (a GetTickCount
    // value); stops at the first clip that still finds the database locked,
    // that cannot be written or that finds it damaged. Returns whether none
    // is left.
    bool StorePendingClips(int64_t deadline, bool showInTree);
    // Before the database closes or the program ends: stores what waits,
    // waiting up to closingWaitMs for the lock, and reports what is left as lost.
    void StorePendingClipsBeforeClosing();
    // Puts a clip in pendingClips, saying so the first time the bound costs
    // older clips.
    void QueueClip(PendingClips::Clip clip);
    // A clip that the database could not take now (Busy, CannotWrite or
    // Damaged, with its reason): notes why the clips wait, and says once
    // that the history cannot be written (its damage is said as the engine
    // finds it, by SayDamage).
    void NoteStoreTrouble(MyDataProvider::StoreResult result, const wxString& reason);
    // Says once, with the file, that the engine found the history damaged.
    void SayDamage(const wxString& reason);
    // Says which clip the capture gave up reading (its program, window
    // title and the formats `offered`), why, and what is stored of it.
    void SayClipGivenUp(const MCContentData& clip,
                        const platform::ClipboardContents::GivenUp& givenUp,
                        const std::vector<int>& offered);
    void ShowSmartCaptureMenu();
    void HighlightPastedItem(wxTreeItemId item);

    // Paste engine (CHFramePaste.cpp). Puts the clip (or, with `choices`, the
    // selected clips one by one, as the multiple-pasting dialog chose) on the
    // clipboard and types the paste keystroke into the program in front;
    // saves the clipboard before and gives it back afterwards with
    // "/Options/RestoreClipboard". Unless `keepWindow`, the main window hides
    // for the paste and comes back unless "/Options/HideWindowAfter". True
    // when a keystroke went out for what was put; false when nothing was
    // pasted (another paste runs, nothing to paste, the keys stayed held,
    // or the clipboard could not be written or was taken back at once).
    bool PasteClip(MCContentDataBasePtr clip, bool keepWindow,
                   MultiplePastingContolDataPtr choices);
    // Pastes the focused clip, or the selected clips joined as one text;
    // false when nothing was pasted.
    bool PasteSelectedClips(bool plainText);

    // Quick Copy and the plain-text paste (CHFrameQuickCopy.cpp).
    // One Quick Copy step: the next newer clip (`next`) or the next older
    // one, put on the clipboard and shown in a tooltip near the caret.
    // `hotKeyKey` is the key of the hot key that asked for it (0 if none):
    // the paste that ends the run waits for it to be let go too.
    void QuickCopyStep(bool next, int hotKeyKey = 0);
    // Pastes the clipboard's text alone; false when nothing was pasted.
    bool PasteClipboardAsPlainText();

    // Members, in the order the tab declares them. The controls, sizers and
    // the password panel are children of the tab, owned by the toolkit.
    std::unique_ptr<wxTimer> pVacuumTimer;
    std::unique_ptr<wxTimer> pQuickCopyTimer;
    wxTimer searchTimer;
    wxTimer tooltipDelayTimer;
    wxTreeItemId tooltipItem;
    CHTreeCtrl* pTree = nullptr;
    PasswordFrame* pPasswordPanel = nullptr;
    wxTextCtrl* pSearchText = nullptr;
    wxBitmapButton* pResetButton = nullptr;
    wxMenu* pLabelsMenu = nullptr;          // owned by the menu bar
    wxMenuItem* pRemoveLabelItem = nullptr; // owned by the Labels menu
    std::unique_ptr<wxMenu> pClipMenu;
    std::unique_ptr<wxMenu> pSmartCaptureMenu;
    std::unique_ptr<MyDataProvider> pDataProvider;
    std::unique_ptr<DuplicateCheckList> pDuplicateCheck;
    FilterHelperPtr pFilter;
    std::unique_ptr<platform::Sound> pSound;
    PendingClips pendingClips;
    wxTimer pendingClipsTimer;
    // How long closing the database waits for the lock before the clips
    // still waiting are given up: well within what a logout allows. A test
    // whose other program lets go only once the system gets round to it
    // gives the end longer.
    int closingWaitMs = 1000;
    // Why the clips in pendingClips wait: another program locks the history
    // (Busy), it could not be written (CannotWrite), or it is damaged where
    // they would go (Damaged). That it could not be written is said once,
    // and again only after a clip was stored since; that the bound cost
    // clips is said once while clips wait.
    MyDataProvider::StoreResult pendingFor = MyDataProvider::StoreResult::Busy;
    bool writeRefusalSaid = false;
    bool dropSaid = false;
    // The clips given up while read, shown in a box once per program and
    // limit (by `GivenUp::Limit`) for givenUpQuietMs: when it was shown, and
    // how many were given up since, only logged.
    struct GivenUpSaid
    {
        int64_t shownAt = 0;
        unsigned long since = 0;
    };
    std::map<std::pair<wxString, int>, GivenUpSaid> givenUpSaid;
    int64_t givenUpQuietMs = 30 * 60 * 1000;
    HistoryTrimmer historyTrimmer;
    TreeFiller treeFiller;
    wxTimer fillTimer;
    bool plainPasteRunning = false;
    bool refreshing = false;
    // Set with smartCaptureTick by the Smart Capture hot key: the next change
    // is captured without the duplicate check, even with monitoring off.
    bool smartCapturePending = false;
    // Set with ownCopyTick by the copy command when the program's own copies
    // are to be captured again: the next change skips the duplicate check.
    bool ownCopyPending = false;
    // Where Quick Copy stands; 0 (no clip) until an opening or a capture
    // finds one, so Quick Copy never starts from an unset place.
    int quickCopyId = 0;
    int quickCopyPosition = 0;
    // The key of the hot key of the current Quick Copy step.
    int quickCopyKey = 0;
    int smartCaptureClipId = 0;
    int viewMode = LM_ALL;
    wxString viewLabel;
    // When the Smart Capture request and the program's own copy were made,
    // in GetTickCount() milliseconds. Each counts for the capture of a change
    // only within requestLifetimeMs, so a later, unrelated change is never
    // taken as its result.
    int64_t smartCaptureTick = 0;
    int64_t ownCopyTick = 0;
    unsigned displayLimit = 0;

private:
    const MainFrameOptions& options;
    WindowPresenter& presenter;
    TabServices& services;
    // The search row's sizer and its fields and button besides the text
    // field; the tab's menu bar; the capture filters of the tab's own copies;
    // the timer of the trimming slices. None is of use outside the tab.
    wxBoxSizer* pSearchSizer = nullptr;
    wxTextCtrl* pTitleUrlText = nullptr;
    wxTextCtrl* pAppNameText = nullptr;
    wxComboBox* pFormatChoice = nullptr;
    wxBitmapButton* pSearchButton = nullptr;
    std::unique_ptr<MyUserFormatFilter> pUserFilter;
    std::unique_ptr<MyPlaintTextFormatFilter> pPlainTextFilter;
    std::shared_ptr<wxMenuBar> pMenuBar;
    wxTimer trimTimer;
    // How long a Smart Capture request or the program's own copy waits for
    // the change it causes.
    static constexpr int64_t requestLifetimeMs = 1000;
    // A clip that another program's lock on the database kept out waits in
    // pendingClips. While any waits, they are tried again this often, each
    // try waiting this long for the lock (short: it holds the window).
    static constexpr int pendingRetryMs = 1000;
    static constexpr int pendingWaitMs = 50;
    // Between two slices of trimming the window handles what waits.
    static constexpr int trimPauseMs = 10;
    // Between two slices of the list the window handles what waits.
    static constexpr int fillPauseMs = 5;
    wxBoxSizer* pAdvancedSearchSizer = nullptr;
    wxBitmapButton* pResetKeepSelectionButton = nullptr;
    // A clip stored while the list grows from its oldest clip is selected
    // once it is listed when the user's option says that the selection
    // always follows a new clip.
    bool followWhenFilled = false;
    bool silentCapture = false;
    bool vetoNextSelectionChange = false;
    wxString viewCaption;
    wxString labelList;

    // Sets `refreshing` for a scope (the tab changes its tree itself), and
    // puts back what it was on every way out.
    class RefreshingScope
    {
    public:
        explicit RefreshingScope(bool& flag) : flag(flag), before(flag) { flag = true; }
        ~RefreshingScope() { flag = before; }
        RefreshingScope(const RefreshingScope&) = delete;
        RefreshingScope& operator=(const RefreshingScope&) = delete;

    private:
        bool& flag;
        bool before;
    };

    void Init();
    void CreateControls();
    void CreateMenuAndToolBar();
    void CreateToolBar();
    // The label of a display-count item from its count option; with `apply`,
    // the count takes effect at once when its mode is the chosen one.
    void UpdateCountMenuLabel(int id, const char* key, const char* format, long mode, bool apply);
    // The text of the menu bar's item, without mnemonic and shortcut; empty
    // when there is no such item.
    wxString MenuItemText(int id) const;

    // Stores a clip just read; its id, or -1 when it was refused, failed, or
    // waits for the database (then any clip stored meanwhile is in the tree).
    // The clip is used up: its formats are dropped once its blob is made,
    // and a clip that waits is moved into the queue.
    int StoreCapturedClip(MCContentData& clip, bool checkDuplicates);

    // The multiple-pasting choices carried out on the tree's selection, from
    // inside a paste.
    bool PasteSelectionOneByOne(const MultiplePastingContolData& choices);
    void OnPasteClick(wxCommandEvent& event);
    void OnPastePlainClick(wxCommandEvent& event);
    void OnMultiplePastingClick(wxCommandEvent& event);
    void OnMultiplePastingUpdateUI(wxUpdateUIEvent& event);
    void OnTreeItemActivated(wxTreeEvent& event);
    void OnTreeSelChanging(wxTreeEvent& event);
    void OnQuickCopyTimer(wxTimerEvent& event);
    // Whether the tree lists at least one clip.
    bool HasClips() const;
    // The clip ids of the selected items, top to bottom.
    std::vector<int> SelectedIds() const;
    // Hides the text tooltip and the picture preview.
    void HideTooltips();
    // Gives the Labels menu `menu` (the menu bar's, or the context menu's
    // copy) the check marks and enabled states of its label items.
    void UpdateLabelItems(wxMenu* menu, size_t selected, const wxString& tags);
    // Fills the "Remove label" submenu with the labels of the selected clips.
    void BuildRemoveLabelMenu(wxMenu* menu, const wxString& tags);
    // A copy of the Labels menu for the context menu, with the same items.
    wxMenu* CopyLabelsMenu();
    // Deletes the clips, or gives up quietly when none is left to delete.
    void DeleteItems(const std::vector<wxTreeItemId>& items);
    // Moves the selected clips one place up (-1) or down (1) on screen.
    void MoveSelection(int direction);
    // Hands a snippet made of the focused clip to the snippets tab.
    void CreateSnippetFromFocusedClip(bool textOnly);
    void SendCommand(int id);
    void PressButton(wxBitmapButton* button);

    void OnKeyDown(wxKeyEvent& event);
    void OnTreeChar(wxKeyEvent& event);
    void OnVacuumTimer(wxTimerEvent& event);
    void OnLockDatabaseUpdateUI(wxUpdateUIEvent& event);
    void LockDatabase(wxCommandEvent& event);

    // Search and views.
    void OnSearchClick(wxCommandEvent& event);
    void OnSearchTimer(wxTimerEvent& event);
    void OnSearchTimer(wxCommandEvent& event);
    void OnSearchTextEnter(wxCommandEvent& event);
    void OnSearchTextChanged(wxCommandEvent& event);
    void OnResetFilterClick(wxCommandEvent& event);
    void OnResetFilterKeepSelectionClick(wxCommandEvent& event);
    void OnAdvancedSearchClick(wxCommandEvent& event);
    void OnAdvancedSearchUpdateUI(wxUpdateUIEvent& event);
    void OnIncrementalSearchClick(wxCommandEvent& event);
    void OnIncrementalSearchUpdateUI(wxUpdateUIEvent& event);
    void OnDisplayCountClick(wxCommandEvent& event);
    // Starts the search now: the search timer's work.
    void SearchNow();
    // Empties the search fields, chooses "Any format" and rebuilds the filter.
    void ClearSearchFields();

    // What the commands need of the main window and the desktop.
    // Brings the main window up again where it was.
    void ShowMainWindow();
    // Hides the main window to the tray (the "hide after copying" option).
    void HideMainWindow();
    // Counts a copy (true) or a paste made for the user.
    void CountUse(bool copy);
    // Lets go of a Shift key the user holds, in the program in front too.
    void ReleaseShiftKey();
    // Opens a web address in the user's browser, in a new window.
    void OpenInBrowser(const wxString& address);
    // Runs the history database's options dialog; its result.
    int RunDatabaseOptionsDialog();
    // The main window's count of running modal dialogs.
    ModalCount* ModalDialogs();
    // Copy of the focused clip, or of the joined selected clips.
    void CopySelection(bool plainText);

    // Clip commands and their update-UI rules.
    void OnCopyClick(wxCommandEvent& event);
    void OnCopyPlainClick(wxCommandEvent& event);
    void OnRenameClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnHasClipsUpdateUI(wxUpdateUIEvent& event);
    void OnOneSelectedUpdateUI(wxUpdateUIEvent& event);
    void OnOpenUrlUpdateUI(wxUpdateUIEvent& event);
    void OnSaveToFileClick(wxCommandEvent& event);
    void OnOpenInBrowserClick(wxCommandEvent& event);
    void OnOpenUrlClick(wxCommandEvent& event);
    void OnViewClipClick(wxCommandEvent& event);
    void OnViewClipUpdateUI(wxUpdateUIEvent& event);
    void OnAddStarClick(wxCommandEvent& event);
    void OnAddStarUpdateUI(wxUpdateUIEvent& event);
    void OnRemoveStarClick(wxCommandEvent& event);
    void OnRemoveStarUpdateUI(wxUpdateUIEvent& event);
    void OnRemoveLabelClick(wxCommandEvent& event);
    void OnManageLabelsClick(wxCommandEvent& event);
    void OnAddLabelClick(wxCommandEvent& event);
    void OnMoveUpClick(wxCommandEvent& event);
    void OnMoveDownClick(wxCommandEvent& event);
    void OnCreateSnippetClick(wxCommandEvent& event);
    void OnCreateTextSnippetClick(wxCommandEvent& event);
    void OnDatabaseOptionsClick(wxCommandEvent& event);

    // Keys, the context menu and the item tooltip.
    void OnTreeItemMenu(wxTreeEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnTreeItemDeleted(wxTreeEvent& event);
    void OnTooltipTimer(wxTimerEvent& event);

    // The copy of the Labels menu while the context menu is shown, else null.
    wxMenu* pContextLabelsMenu = nullptr;
    wxMenuItem* pContextRemoveLabelItem = nullptr;
    // The paste road; null when the tab pastes nothing.
    PasteService* paste = nullptr;

    wxDECLARE_ABSTRACT_CLASS(CHFrame);
    wxDECLARE_EVENT_TABLE();
};
