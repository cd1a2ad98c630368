#pragma once

// The main window: the hub of the program. It holds the notebook of the two
// tabs, owns the global hot keys and the live option values, and is reached
// by the tabs and the tray icon through what it hands them when it makes
// them (WindowPresenter, TabServices, TrayServices), by the layers below as
// their HistoryHost and OptionsHost, and by the application through the
// global `mainFrame`.

#include "App/MainWindow/MainWindowCommands.h"
#include "App/MainWindow/PasteService.h"
#include "App/MainWindow/TabServices.h"
#include "App/MainWindow/TrayServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "Core/CaptureGate.h"
#include "Core/HistoryHost.h"
#include "Core/ModalScope.h"
#include "Options/MainFrameOptions.h"
#include "Options/OptionsHost.h"
#include "Platform/SystemClipboard.h"
#include "Platform/XConnection.h"
#include "Utility/UpdateChecker.h"

#include <wx/bitmap.h>
#include <wx/datetime.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CHFrame;
class CTrayIcon;
class MCContentDataBase;
class MyClipboardBaseFormatFilter;
class MyImageToolTip;
class MyTabFrameBase;
class SNFrame;
class WindowManagerHelper;
class wxBookCtrlEvent;
class wxEventFilter;
class wxNotebook;
class wxWizard;

namespace platform {
class DesktopNotification;
class FocusHandOverGuard;
class MouseHook;
struct MouseHookEvent;
class TrackingTooltip;
class WindowActivation;
} // namespace platform

class MainFrame : public wxFrame,
                  public MainFrameOptions,
                  public HistoryHost,
                  public OptionsHost,
                  public WindowPresenter,
                  public TabServices,
                  public TrayServices,
                  public MainWindowCommands
{
public:
    // The five global hot keys (HOTKEY_MAIN to HOTKEY_SMART_CAPTURE) are
    // declared with the options.

    // Ids of the window, its parts and timers, and of its own commands;
    // those that the tabs' and the tray icon's menus offer are its
    // MainWindowCommands.
    enum
    {
        ID_MAIN_FRAME = 10000,
        ID_NOTEBOOK = 10001,
        ID_HISTORY_TAB = 10002,
        ID_SNIPPETS_TAB = 10003,
        ID_TIMER_HIDE_TOOLTIP = 10004,
        ID_TIMER_UPDATE_CHECK = 10005,
        ID_TIMER_MOUSE_HOLD = 10007,
        ID_TIMER_HOT_CORNER = 10008,
        ID_CLOSE_REQUEST = 10010,
        ID_TIMER_CAPTURE_BURST = 10016,
        ID_CLEANUP_WIZARD = 10025,
    };

    MainFrame();
    ~MainFrame() override;

    bool Create(wxWindow* parent, wxWindowID id = ID_MAIN_FRAME,
                const wxString& caption = "Kestrilog", const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(450, 730),
                long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX |
                             wxRESIZE_BORDER | wxCLIP_CHILDREN | wxWANTS_CHARS);
    void CreateControls();
    void InitDialog() override;

    // The way out of the program: asks first unless forced; never destroys
    // the window under a running modal dialog.
    void Quit(bool force) override;

    // Reads every option into its field, registers the hot keys whose
    // commands are built and builds the filters. Called once by Create.
    void LoadOptions();
    // Rebuilds the hot-key program filter and the base capture filter from
    // the configuration.
    void ApplyFilters();
    // Whether the program in front is one in which hot keys and mouse
    // triggers do nothing ("/Options/HotKeyAppsFilter").
    bool IsHotKeyDisabledForForegroundApp() override;
    // Whether the user has a way back to a hidden window: our icon in a
    // tray, or the hot key that shows the window. Without one the window
    // must not hide.
    bool CanComeBackWhenHidden() const;
    // Removes the mouse hook when one is installed and installs it again
    // when the mouse mode or a corner asks for it, from the live options:
    // at start, and whenever the mouse options change.
    void InstallMouseHook();
    // Every event of the mouse hook: starts and stops the waits of the mouse
    // hold and the hot corner.
    void OnLowLevelMouse(const platform::MouseHookEvent& record);
    // For a tree about to show its context menu: true, once, when the menu
    // is one that a right-button hold asked for in passing, and is not shown.
    bool ConsumeContextMenuSuppression() override;
    // show false: deletes the tray icon. show true: makes a new tray icon in
    // place of the one there is, unless `checkOption` and the user turned
    // the icon off ("/Options/ShowIconInSystray").
    void ShowTrayIcon(bool show, bool checkOption);
    // The pointer came over the tray icon: notes the window in front then,
    // which a click on the icon may no longer show.
    void NoteWindowInFrontAtTrayIcon() override;
    // Writes back the values that change while the program runs.
    void SaveOptions();
    // Saves what must survive the end of the session, while the
    // configuration store is still open.
    void SaveState();
    // After a fault the program survived: stores at once what otherwise
    // waits for a timer (the clips queued for the history, in one try that
    // does not wait for another program's lock; the snippets' unsaved
    // changes; the settings), so that a later fault loses none of it.
    void SaveWhatWaits();

    // Asks the window to close without asking the user, at the next turn of
    // the event loop (ID_CLOSE_REQUEST); how another instance ends this one.
    void PostCloseRequest();
    // Told by the capture running now that it read nothing because the
    // clipboard changed hands while it read: the new owner's change is then
    // captured as soon as its notice comes, without the quiet window.
    void CaptureReadWasVoid() override;

    // Brings the window up, at the mouse pointer or where it was (centred on
    // the caret's monitor with "/Options/ShowAtActiveMonitor"), active, with
    // the focus in the current tab's tree, or in the program's modal dialog
    // when one runs. Remembers the window that was in front.
    void ShowWindow(bool atMouse) override;
    // Hot key 1: hides the window when it is in front, else brings it up.
    void ToggleMainWindow() override;
    // Before a paste keystroke: makes sure that the program the keystroke is
    // meant for is in front. When this window was just hidden, waits
    // (bounded) until the focus has left it; when the desktop's panel or
    // this window is in front then, activates the remembered paste target
    // and waits (bounded) until the window manager says it is active.
    void BringPasteTargetToFront(bool windowHidden) override;
    // Opens the databases of the other tabs that are locked with the
    // password that has just opened one tab.
    void UnlockOtherTabs(const wxString& password) override;
    // Hides the window to the tray (nothing while a modal dialog runs), and
    // gives the focus back to the window that was in front before it. Without
    // a way back (CanComeBackWhenHidden) the window is only minimized, so
    // that the window manager still lists it.
    void MinimizeToTray() override;
    // Where the window goes when it opens at the mouse pointer.
    wxPoint GetMousePopupPosition();

    // The paste road that every paste of the tabs takes.
    PasteService& Paste() { return *paste; }
    // Counts a copy (true) or a paste made for the user; from the share
    // threshold on, each shows the achievement balloon.
    void IncreaseUseCounter(bool copy) override;
    // The balloon went without a click: the threshold moves on by 100 when it
    // went within 7 s, else by 10.
    void OnAchievementBalloonTimeout() override;
    // Runs the share prompt; from the balloon (fromMenu false) the threshold
    // moves on to the next band.
    void ShowSharePrompt(bool fromMenu) override;
    // The threshold after the share prompt was opened from the balloon at the
    // count `count`: `current` below 100, then 500, 1000, 1500, 2000, and from
    // 1900 on the thousand after next.
    static long NextShareThreshold(long count, long current);

    // Makes the text tooltip; once, after the options are loaded.
    void CreateTrackingTooltip();
    // Shows the text with its top-left corner at the screen point (x, y),
    // kept inside the monitor's work area; when it does not fit to the right
    // it ends at xLimit instead (0: at the work area's edge). Hidden after
    // `ms` milliseconds, or when something hides it (0).
    void ShowTextTooltip(const wxString& text, int x, int y, int xLimit, int ms) override;
    // The same for a picture. With an xLimit the preview goes beside the main
    // window (right of x, else left of xLimit, else scaled to the wider
    // side); pictures above 8000 pixels either way are not shown.
    void ShowImageTooltip(wxBitmap bitmap, int x, int y, int xLimit, int ms) override;
    // Hides the text tooltip and closes the picture preview.
    void HideTooltip() override;
    // Closes the picture preview when one is shown.
    void CloseImageToolTip();

    // WindowPresenter operations (besides those above).
    wxWindow& Window() override;
    bool IsWindowActive() override;
    wxRect WindowScreenRect() override;
    void InstallMenuBar(wxMenuBar* menuBar) override;
    void ShowTitle(const wxString& detail) override;
    void KeepTooltip() override;
    void ShowTabTooltipOnceActive() override;
    bool PracticeOpen() override;

    // TabServices operations (besides those above).
    HistoryHost& History() override;
    MyClipboardBaseFormatFilter* BaseFormatFilter() override;
    SNFrame* SnippetsTab() override;
    void ShowSnippetsTab() override;
    void FlipOption(bool MainFrameOptions::*option) override;

    // OptionsHost operations: what the options dialog's pages change at once.
    MainFrameOptions& GetLiveOptions() override;
    bool HasHotKeyCommand(int id) const override;
    void UnregisterGlobalHotKey(int id) override;
    bool RegisterGlobalHotKey(int id, wxUint16 modifiers, wxUint16 keyCode,
                              const wxString& message) override;
    void SetTrayIconShown(bool show) override;
    void ReloadCaptureSound() override;
    void ReinstallMouseWatcher() override;
    void ApplyInterfaceLook() override;
    void RestoreInterfaceLook() override;
    void SetHistoryNewestAtTop(bool newestAtTop) override;
    void UpdateHistoryLessLabel() override;
    void UpdateHistoryMoreLabel() override;
    void SetDuplicateCheckCapacity(long capacity) override;
    bool IsPortable() const override;
    void TutorialWizardClosed(wxWindow* wizard) override;

    // The first-run wizard, modeless: brings the open one to the front, or
    // opens one.
    void RunTutorialWizard();

    // HistoryHost operations (besides HideTooltip).
    MyDataProvider* GetHistoryDataProvider() override;
    DatabaseTab* GetHistoryTab() override;
    FilterHelperPtr GetHistoryFilter() override;
    void RefreshHistoryAndShowWindow() override;
    void HistoryClipsDeleted() override;
    void OpenCleanupWizard() override;
    void CleanupWizardClosed(wxWindow* wizard) override;
    // Gives both tabs' trees and search fields, and the text tooltip, the
    // look the options ask for: the user's font, colours and line height
    // when "/Options/UseCustomInterfaceSettings" is on, else only the
    // default line height.
    void ApplyInterfaceSettings();
    // Gives both tabs the look the history tree had when the window was built.
    void RestoreDefaultInterfaceSettings();

    // The About page from its template: the placeholders filled (the range
    // of years ending with the year of `now`) and the labels translated.
    static wxString FillAboutPage(wxString page, const wxDateTime& now);
    long GetCountStoredItems() const override;
    void SetCountStoredItems(long count) override;
    wxString GetSnippetsDatabasePath() override;
    bool InPortableMode() const override;
    wxString MakePortablePath(const wxString& path) const override;

    // Opens the clean-up wizard without a modal loop (command
    // ID_CLEANUP_WIZARD); nothing while one is open.
    void OnCleanupWizard(wxCommandEvent& event);
    // Opens the maker's page on the social network (command ID_SOCIAL_PAGE),
    // as the share prompt's button does.
    void OnSocialPage(wxCommandEvent& event);

    SNFrame* pSnippetsTab = nullptr;
    // Set only by the notebook's page change; menu and update-UI events that
    // the window does not handle go to it.
    MyTabFrameBase* pCurrentTab = nullptr;
    // The open modeless wizards; each clears its pointer when it goes.
    wxWizard* pTutorialWizard = nullptr;
    wxWizard* pCleanupWizard = nullptr;
    // While false, minimizing does not hide the window to the tray.
    bool controlsCreated = false;
    // The program's modal dialogs that run now: each is shown inside a
    // ModalScope of this count.
    ModalCount& ModalDialogs() override { return modalDialogs; }
    // The capture gate: clipboard changes are taken only while it is open.
    // Code that writes the clipboard itself holds it closed while it writes
    // (CaptureGate::Hold).
    CaptureGate& Gate() override { return captureGate; }
    // When set, runs in place of the history tab's capture
    // (CHFrame::OnClipboardChange) for each capture the gate decides on (a
    // change it lets through, or the capture at the end of a quick burst);
    // for code that watches the listener itself. Runs with the gate closed.
    std::function<void()> captureClipboardChange;
    // The clock of the quiet window after a capture (GetTickCount): a test
    // stops it while another program's quick burst of changes comes in,
    // which a loaded machine may spread over longer than any window.
    std::function<int64_t()> captureClock;
    // The text tooltip, a child of this window; null until it is made.
    platform::TrackingTooltip* tooltipWindow = nullptr;
    // The picture preview now shown, or null.
    MyImageToolTip* pImageToolTip = nullptr;
    // Hides both tooltips when it fires (ID_TIMER_HIDE_TOOLTIP); the tabs stop it to keep
    // a tooltip up.
    wxTimer tooltipTimer;
    // "*", then the lower-case file names of the programs in which hot keys
    // do nothing, each followed by "*".
    wxString hotKeyAppsPattern;
    // The capture filter the tabs use when they save the clipboard.
    std::unique_ptr<MyClipboardBaseFormatFilter> pBaseFormatFilter;
    // The history tree's look as it was built, before any option changed it:
    // colours as "#RRGGBB", the row height in pixels.
    wxFont defaultTreeFont;
    wxString defaultTreeBgColour;
    wxString defaultTreeFgColour;
    int treeItemHeight = 0;
    // The automatic update check, 5 s after a start on which one is due
    // (ID_TIMER_UPDATE_CHECK); null when none waits.
    std::unique_ptr<wxTimer> pUpdateCheckTimer;
    // The window in front at the last move of the pointer over the tray icon.
    platform::XWindowId trayTouchForegroundWindow = 0;
    // The window that was in front, neither the taskbar nor ours, when the
    // window last came up (or the pointer last went over the tray icon): the
    // program a paste goes to.
    platform::XWindowId pasteTargetWindow = 0;
    // When the achievement balloon was last shown; invalid before the first.
    wxDateTime achievementShownTime;
    // The clock of the usage counters (local time, with milliseconds).
    std::function<wxDateTime()> clock = [] {
        return wxDateTime::UNow();
    };
    // Shows the achievement balloon on the tray icon (made for it when
    // there is none) unless replaced. Returns whether it is shown.
    std::function<bool()> showAchievementBalloon;
    // The tray icon; null while there is none.
    CTrayIcon* pTrayIcon = nullptr;
    // The mouse hold and the hot corner (ID_TIMER_MOUSE_HOLD,
    // ID_TIMER_HOT_CORNER), both one-shot.
    wxTimer mouseHoldTimer;
    wxTimer hotCornerTimer;

private:
    // The notebook that holds both tabs, and the history tab, its first page.
    wxNotebook* pNotebook = nullptr;
    MyTabFrameBase* pHistoryTab = nullptr;

    void OnExit(wxCommandEvent& event);
    // The options command: runs the options dialog; after OK the capture
    // filters are built again from what its pages stored.
    void OnOptionsClick(wxCommandEvent& event);
    void OnRunTutorial(wxCommandEvent& event);
    void OnTabChanged(wxBookCtrlEvent& event);
    void OnForwardToTab(wxCommandEvent& event);
    void OnForwardToTab(wxUpdateUIEvent& event);
    void ForwardToTab(wxEvent& event);

    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

    void OnCloseRequest(wxCommandEvent& event);
    // Every global hot key comes here first: while a paste runs (or earlier
    // presses still wait), it is held back and carried out, in order, once
    // the paste is over.
    void OnHotKeyDuringPaste(wxKeyEvent& event);
    void RunHotKeysHeldBack();
    void OnHotKeyMainWindow(wxKeyEvent& event);
    // Hot keys 2 to 5 and the commands of the whole program (MainFrameCommands.cpp).
    void OnHotKeyPrevClip(wxKeyEvent& event);
    void OnHotKeyNextClip(wxKeyEvent& event);
    void OnHotKeyPastePlain(wxKeyEvent& event);
    void OnHotKeySmartCapture(wxKeyEvent& event);
    void OnShowSmartCaptureMenu(wxCommandEvent& event);
    void OnUpdateShowSmartCaptureMenu(wxUpdateUIEvent& event);
    void OnHideAfter(wxCommandEvent& event);
    void OnUpdateHideAfter(wxUpdateUIEvent& event);
    void OnLockAllDatabases(wxCommandEvent& event);
    void OnUpdateLockAllDatabases(wxUpdateUIEvent& event);
    void OnShare(wxCommandEvent& event);
    // Ctrl+Page Up and Ctrl+Page Down switch tabs from every control of the
    // window.
    void OnCharHook(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnNavigationKey(wxNavigationKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    // The history tab, or null.
    CHFrame* HistoryTab();
    void OnIconize(wxIconizeEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnAlwaysOnTop(wxCommandEvent& event);
    void OnUpdateAlwaysOnTop(wxUpdateUIEvent& event);
    void OnMinimizeToTray(wxCommandEvent& event);
    // Whether this window is the active one, as the window manager says (as
    // the toolkit says where no window manager tells).
    bool IsInFront();
    // Notes the window in front before this one comes up.
    void RememberWindowInFront();
    bool ShowAchievementBalloon();
    void WriteShareThreshold();
    // The tray icon was shown for a balloon only: it goes with the balloon.
    void RemoveTrayIconUnlessWanted();
    // Command 10011, from the tabs' menus and the tray icon's: flips the
    // clipboard monitoring and writes it at once.
    void OnMonitorClipboard(wxCommandEvent& event);
    void OnUpdateMonitorClipboard(wxUpdateUIEvent& event);
    void OnMouseHoldTimer(wxTimerEvent& event);
    void OnHotCornerTimer(wxTimerEvent& event);
    void OnHideTooltipTimer(wxTimerEvent& event);
    // As ShowTabTooltipOnceActive; a window that was hidden waits for the
    // activation that follows its mapping whatever the toolkit says now: it
    // may not have heard yet that the window lost the keyboard as it went.
    void RequestTabTooltip(bool wasHidden);
    // The tab's tooltip asked for, after the current event (the request
    // still the newest then); the request is no longer waiting.
    void QueueTabTooltip();
    // No tooltip asked for before comes any more: the window is going.
    void DropTabTooltip();
    // The picture preview closes: it is no longer the one shown.
    void OnImageToolTipClose(wxCloseEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnActivate(wxActivateEvent& event);
    // Watches the program's events for a dialog or wizard of ours taking the
    // keyboard, which hides the tooltips.
    std::unique_ptr<wxEventFilter> WatchDialogActivation();

    void StartClipboardListener();
    void StopClipboardListener();
    void OnClipboardChangeNotice(const platform::ClipboardChange& change);
    void OnCaptureBurstTimer(wxTimerEvent& event);
    // The capture of one change, for the gate to run.
    void RunCapture();

    void RegisterHotKeys();
    void StopEventSources();

    // The About box, the maker's pages and the update check.
    void OnAboutClick(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnHomePage(wxCommandEvent& event);
    void OnSendFeedback(wxCommandEvent& event);
    void OnCheckForUpdates(wxCommandEvent& event);
    void OnUpdateCheckTimer(wxTimerEvent& event);
    // Starts a check whose addresses end in the source tag `tag`; while one
    // runs, it answers this request too (and shows its outcome when this
    // one is not silent).
    void StartUpdateCheck(const wxString& tag, bool silent);
    void OnUpdateCheckDone(const UpdateChecker::Download& download);
    // Destroys the window at once, or, inside a nested loop, ends the modal
    // dialogs and destroys it once every nested loop has returned.
    void DestroyOutsideNestedLoops();
    bool IsInsideNestedLoop() const;

    // Where the window stood on the screen at the last move event.
    wxPoint lastOrigin = wxDefaultPosition;
    wxString frameTitle;
    // The desktop's panel (what stands in for the taskbar), found at start;
    // 0 when there is none.
    platform::XWindowId taskbarWindow = 0;
    // Where the pointer was when the button of the mouse hold went down.
    wxPoint mouseDownPosition;
    // Set when the window opens for a hold of the right button, until that
    // button is up again: the trees' context-menu handlers clear it and show
    // no menu, so that the held button opens none in the new window. Its
    // release ends it too: the next right click is the user's own.
    bool suppressNextContextMenu = false;
    CaptureGate captureGate;
    ModalCount modalDialogs;
    platform::ClipboardWatch clipboardListener;
    platform::ClipboardWatch offerListener;
    // Captures once more when a quick burst of changes is over
    // (ID_TIMER_CAPTURE_BURST).
    wxTimer captureBurstTimer;
    std::unique_ptr<WindowManagerHelper> pLayoutHelper;
    bool layoutHelperPushed = false;
    wxTimer destroyTimer;
    // Hot key 1 is grabbed and its command works.
    bool mainHotKeyWorks = false;
    // The update check that runs on its worker thread, with the outcome's
    // audience: silent or not, and the site offered for a new version.
    std::unique_ptr<BackgroundUpdateCheck> updateCheck;
    bool updateCheckSilent = true;
    wxString updateCheckWebSite;
    // The window in front before this one came up; it gets the focus back
    // when this one hides.
    platform::XWindowId windowBeforeShow = 0;
    // The window's outer size as the display had it when it was last hidden
    // to the tray (empty before): hidden, the window manager takes its frame
    // away, and the toolkit's size is that of the inside alone.
    wxSize sizeWhenHidden;
    // A tab's tooltip waits for the window to become active; every request
    // and every hiding counts one up, so that a request queued meanwhile
    // finds itself superseded.
    bool tabTooltipWaitsForActivation = false;
    unsigned tabTooltipRequest = 0;
    // The X server time of the user action that brings the window up now
    // (the hot key's press); 0 when none.
    unsigned long userActionTime = 0;
    std::unique_ptr<platform::WindowActivation> activation;
    // Keeps a window manager's hand-over of the focus to one of our windows,
    // read late (after a dialog closed, say), from taking the focus back from
    // the program activated meanwhile.
    std::unique_ptr<platform::FocusHandOverGuard> focusHandOverGuard;
    // The tooltips stand above every window: one of a list that a dialog or
    // wizard of ours now covers would hide what the user works in.
    std::unique_ptr<wxEventFilter> dialogActivationWatch;
    // Installed while a mouse trigger is on.
    std::unique_ptr<platform::MouseHook> mouseHook;
    // The paste road of the tabs and Quick Copy.
    std::unique_ptr<PasteService> paste;
    // The global hot keys pressed while a paste runs, in order; the one
    // being carried out now, once the paste is over.
    std::vector<wxKeyEvent> hotKeysHeldBack;
    const wxKeyEvent* hotKeyLetThrough = nullptr;
    void MakePasteService();

    wxDECLARE_ABSTRACT_CLASS(MainFrame);
    wxDECLARE_EVENT_TABLE();
};

// The one main window; null until it exists and after it is gone.
extern MainFrame* mainFrame;
