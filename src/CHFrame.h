#pragma once

// The "Clipboard history" tab, the first page of the main window's notebook:
// the clip tree with its search rows, the password panel shown while the clip
// database is locked, the tab's menu bar and toolbar, the clip database with
// its duplicate list, the capture filters and the capture sound. One class
// with one event table; its members are defined by concern in CHFrame*.cpp
// (structure, menus, database, views, capture).

#include "Core/FilterHelper.h"
#include "Core/MCContentDataBase.h"
#include "Core/PendingClips.h"
#include "GUI/MultiplePastingContolData.h"
#include "MyTabFrameBase.h"

#include <wx/timer.h>
#include <wx/treebase.h>

#include <cstdint>
#include <memory>

class CHTreeCtrl;
class DuplicateCheckList;
class MyDataProvider;
class MyPlaintTextFormatFilter;
class MyUserFormatFilter;
class PasswordFrame;
class wxBitmapButton;
class wxBoxSizer;
class wxComboBox;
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

    // Only for creation by name; builds no window.
    CHFrame();
    CHFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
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
                                const wxString& textColour, unsigned lineHeight) override;

    // Shows the tree and search rows while the database is open, else the
    // password panel.
    void UpdateControlsByDatabaseState();
    void ShowAdvancedSearch(bool show);

    // Database handling.
    void LoadDatabaseOptions();
    void LoadFilters();
    void LoadSound();
    // Deletes the oldest unstarred clips beyond the stored-clips limit.
    void TrimHistory();
    // After clips were deleted by others (the clean-up wizard): the
    // duplicate list is read again, so a deleted clip's contents are stored
    // when they come again.
    void ForgetDeletedClips();

    // Views and search.
    void ApplySearchFilter();
    void RefreshTree();
    void BuildLabelMenus();
    void UpdateLessMenuLabel(bool apply);
    void UpdateMoreMenuLabel(bool apply);
    void OnViewStarredClick(wxCommandEvent& event);

    // A menu label followed by its shortcut text ("\tCtrl+F4" or a hint such
    // as "\t Enter \\ Space"), in the form this toolkit can show.
    static wxString WithShortcutText(const wxString& label, const wxString& shortcut);

    // Capture: every clipboard change that the main window's gate lets
    // through, and the clipboard's contents right after opening.
    // How long a Smart Capture request or the program's own copy waits for
    // the change it causes.
    static constexpr int64_t requestLifetimeMs = 1000;
    void OnClipboardChange();
    void AddClipToTree(int id);

    // A clip that another program's lock on the database kept out waits in
    // pendingClips. While any waits, they are tried again this often, each
    // try waiting this long for the lock (short: it holds the window).
    static constexpr int pendingRetryMs = 1000;
    static constexpr int pendingWaitMs = 50;
    // How long closing the database waits for the lock before the clips
    // still waiting are given up: well within what a logout allows.
    static constexpr int closingWaitMs = 1000;
    // Stores the waiting clips oldest first (each shown in the tree when
    // `showInTree`), waiting for the lock until `deadline` (a GetTickCount
    // value); stops at the first clip that still finds the database locked.
    // Returns whether none is left.
    bool StorePendingClips(int64_t deadline, bool showInTree);
    // Before the database closes or the program ends: stores what waits,
    // waiting up to closingWaitMs for the lock, and reports what is left as lost.
    void StorePendingClipsBeforeClosing();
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
    // How long a paste waits at most for its target to fetch what was put
    // before the clipboard changes again (the next clip, or the restore).
    static constexpr int pasteFetchWaitMs = 1000;

    // Quick Copy and the plain-text paste (CHFrameQuickCopy.cpp).
    // One Quick Copy step: the next newer clip (`next`) or the next older
    // one, put on the clipboard and shown in a tooltip near the caret.
    void QuickCopyStep(bool next);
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
    wxBoxSizer* pSearchSizer = nullptr;
    wxBoxSizer* pAdvancedSearchSizer = nullptr;
    wxTextCtrl* pSearchText = nullptr;
    wxTextCtrl* pTitleUrlText = nullptr;
    wxTextCtrl* pAppNameText = nullptr;
    wxComboBox* pFormatChoice = nullptr;
    wxBitmapButton* pSearchButton = nullptr;
    wxBitmapButton* pResetButton = nullptr;
    wxBitmapButton* pResetKeepSelectionButton = nullptr;
    wxMenu* pLabelsMenu = nullptr;          // owned by the menu bar
    wxMenuItem* pRemoveLabelItem = nullptr; // owned by the Labels menu
    std::unique_ptr<wxMenu> pClipMenu;
    std::unique_ptr<wxMenu> pSmartCaptureMenu;
    std::unique_ptr<MyUserFormatFilter> pUserFilter;
    std::unique_ptr<MyPlaintTextFormatFilter> pPlainTextFilter;
    std::unique_ptr<MyDataProvider> pDataProvider;
    std::unique_ptr<DuplicateCheckList> pDuplicateCheck;
    FilterHelperPtr pFilter;
    std::unique_ptr<platform::Sound> pSound;
    std::shared_ptr<wxMenuBar> pMenuBar;
    PendingClips pendingClips;
    wxTimer pendingClipsTimer;
    bool silentCapture = false;
    bool plainPasteRunning = false;
    bool vetoNextSelectionChange = false;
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
    int smartCaptureClipId = 0;
    int viewMode = LM_ALL;
    wxString viewLabel;
    wxString viewCaption;
    wxString labelList;
    // When the Smart Capture request and the program's own copy were made,
    // in GetTickCount() milliseconds. Each counts for the capture of a change
    // only within requestLifetimeMs, so a later, unrelated change is never
    // taken as its result.
    int64_t smartCaptureTick = 0;
    int64_t ownCopyTick = 0;
    unsigned displayLimit = 0;

private:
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
    int StoreCapturedClip(MCContentData& clip, bool checkDuplicates);

    // Puts one clip on the clipboard and types the paste keystroke; false
    // (and no keystroke) when the clip did not reach the clipboard or
    // another program took it before the keystroke.
    bool PutClipAndSendPaste(MCContentDataBase& clip);
    // The clipboard as it is now, to be given back after a paste: every
    // format the base filter keeps, however large its text and whoever
    // owns it. Null when nothing was read.
    MCContentDataBasePtr SaveClipboardForRestore();
    // The multiple-pasting choices carried out on the tree's selection.
    bool PasteSelectionOneByOne(const MultiplePastingContolData& choices);
    void OnPasteClick(wxCommandEvent& event);
    void OnPastePlainClick(wxCommandEvent& event);
    void OnMultiplePastingClick(wxCommandEvent& event);
    void OnMultiplePastingUpdateUI(wxUpdateUIEvent& event);
    void OnTreeItemActivated(wxTreeEvent& event);
    void OnTreeSelChanging(wxTreeEvent& event);
    void OnQuickCopyTimer(wxTimerEvent& event);

    void OnKeyDown(wxKeyEvent& event);
    void OnVacuumTimer(wxTimerEvent& event);
    void OnLockDatabaseUpdateUI(wxUpdateUIEvent& event);
    void LockDatabase(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CHFrame);
    wxDECLARE_EVENT_TABLE();
};
