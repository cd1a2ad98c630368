#include "App/MainWindow/MainFrame.h"

#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MyImageToolTip.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "App/MyApp.h"
#include "App/SnippetsTab/SNFrame.h"
#include "App/Tray/CTrayIcon.h"
#include "Core/MyClipboardBaseFormatFilter.h"
#include "Core/MyDataProvider.h"
#include "Core/SNDataProvider.h"
#include "Core/TickCount.h"
#include "GUI/FixedRowTreeCtrl.h"
#include "GUI/TitledMessageBox.h"
#include "Platform/Activation.h"
#include "Platform/DialogTooltips.h"
#include "Platform/FocusHandOver.h"
#include "Platform/HotKeys.h"
#include "Platform/MessageBoxTitles.h"
#include "Platform/ModalActivation.h"
#include "Platform/MouseHook.h"
#include "Platform/NestedLoops.h"
#include "Platform/PressFocus.h"
#include "Platform/TrackingTooltip.h"
#include "Platform/Windows.h"
#include "Utility/AppFolders.h"
#include "Utility/CAddApplicationButton.h"
#include "Utility/Helpers.h"
#include "Utility/MyHotKeyControlWrapper.h"
#include "Utility/StringHelpers.h"
#include "Utility/TestHooks.h"
#include "Utility/UsageStats.h"
#include "Utility/WindowManagerHelper.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/taskbar.h>
#include <wx/tokenzr.h>
#include <wx/toolbar.h>
#include <wx/wizard.h>
#include <wx/wupdlock.h>

MainFrame* mainFrame = nullptr;

namespace {

// The hot key that shows and hides the main window.
constexpr int hotKeyMainWindow = 1;

} // namespace

wxIMPLEMENT_ABSTRACT_CLASS(MainFrame, wxFrame);

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_HOTKEY(HOTKEY_MAIN, MainFrame::OnHotKeyMainWindow)
    EVT_HOTKEY(HOTKEY_PREV_CLIP, MainFrame::OnHotKeyPrevClip)
    EVT_HOTKEY(HOTKEY_NEXT_CLIP, MainFrame::OnHotKeyNextClip)
    EVT_HOTKEY(HOTKEY_PASTE_PLAIN, MainFrame::OnHotKeyPastePlain)
    EVT_HOTKEY(HOTKEY_SMART_CAPTURE, MainFrame::OnHotKeySmartCapture)
    EVT_BUTTON(ID_CLOSE_REQUEST, MainFrame::OnCloseRequest)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_ICONIZE(MainFrame::OnIconize)
    EVT_MOVE(MainFrame::OnMove)
    EVT_CHAR_HOOK(MainFrame::OnCharHook)
    EVT_KEY_DOWN(MainFrame::OnKeyDown)
    EVT_NOTEBOOK_PAGE_CHANGED(ID_NOTEBOOK, MainFrame::OnTabChanged)
    EVT_NAVIGATION_KEY(MainFrame::OnNavigationKey)
    EVT_UPDATE_UI(ID_SHOW_SMART_CAPTURE_MENU, MainFrame::OnUpdateShowSmartCaptureMenu)
    EVT_MENU(ID_SHOW_SMART_CAPTURE_MENU, MainFrame::OnShowSmartCaptureMenu)
    EVT_UPDATE_UI(ID_LOCK_ALL_DATABASES, MainFrame::OnUpdateLockAllDatabases)
    EVT_MENU(ID_LOCK_ALL_DATABASES, MainFrame::OnLockAllDatabases)
    EVT_UPDATE_UI(ID_ALWAYS_ON_TOP, MainFrame::OnUpdateAlwaysOnTop)
    EVT_MENU(ID_ALWAYS_ON_TOP, MainFrame::OnAlwaysOnTop)
    EVT_UPDATE_UI(ID_HIDE_AFTER_COPY_PASTE, MainFrame::OnUpdateHideAfter)
    EVT_MENU(ID_HIDE_AFTER_COPY_PASTE, MainFrame::OnHideAfter)
    EVT_MENU(ID_MINIMIZE_TO_TRAY, MainFrame::OnMinimizeToTray)
    EVT_MENU(wxID_EXIT, MainFrame::OnExit)
    EVT_MENU(wxID_PREFERENCES, MainFrame::OnOptionsClick)
    EVT_MENU(ID_RUN_TUTORIAL, MainFrame::OnRunTutorial)
    EVT_MENU(ID_SHARE, MainFrame::OnShare)
    EVT_SET_FOCUS(MainFrame::OnFocus)
    EVT_KILL_FOCUS(MainFrame::OnFocus)
    EVT_ACTIVATE(MainFrame::OnActivate)
    EVT_TIMER(ID_TIMER_HIDE_TOOLTIP, MainFrame::OnHideTooltipTimer)
    EVT_TIMER(ID_TIMER_CAPTURE_BURST, MainFrame::OnCaptureBurstTimer)
    EVT_MENU(wxID_HELP, MainFrame::OnHelp)
    EVT_MENU(wxID_ABOUT, MainFrame::OnAboutClick)
    EVT_MENU(ID_CHECK_FOR_UPDATES, MainFrame::OnCheckForUpdates)
    EVT_MENU(wxID_HOME, MainFrame::OnHomePage)
    EVT_MENU(ID_SEND_FEEDBACK, MainFrame::OnSendFeedback)
    EVT_TIMER(ID_TIMER_UPDATE_CHECK, MainFrame::OnUpdateCheckTimer)
    EVT_MENU(ID_CLEANUP_WIZARD, MainFrame::OnCleanupWizard)
    EVT_MENU(ID_SOCIAL_PAGE, MainFrame::OnSocialPage)
    EVT_MENU(ID_MONITOR_CLIPBOARD, MainFrame::OnMonitorClipboard)
    EVT_UPDATE_UI(ID_MONITOR_CLIPBOARD, MainFrame::OnUpdateMonitorClipboard)
    EVT_TIMER(ID_TIMER_MOUSE_HOLD, MainFrame::OnMouseHoldTimer)
    EVT_TIMER(ID_TIMER_HOT_CORNER, MainFrame::OnHotCornerTimer)
    // Whatever no entry above handled goes on to the current tab.
    EVT_MENU(wxID_ANY, MainFrame::OnForwardToTab)
    EVT_UPDATE_UI(wxID_ANY, MainFrame::OnForwardToTab)
wxEND_EVENT_TABLE()

MainFrame::MainFrame()
    : captureGate(
          catchBufferDelayCompensator,
          [this] { return captureClock ? captureClock() : GetTickCount(); },
          [this](int delayMs) { captureBurstTimer.StartOnce(delayMs); }),
      activation(std::make_unique<platform::WindowActivation>()),
      focusHandOverGuard(std::make_unique<platform::FocusHandOverGuard>()),
      dialogActivationWatch(WatchDialogActivation())
{
    // Many of the program's boxes carry the toolkit's default caption.
    platform::TitleUntitledMessageBoxes();
    // Its dialogs come up with the keyboard also over a window left behind
    // another program.
    platform::ActivateModalWindows();
    showAchievementBalloon = [this] {
        return ShowAchievementBalloon();
    };
    MakePasteService();
    // A tooltip of its controls does not stay over its dialogs.
    platform::HideTooltipsWhenDialogsOpen();
    Bind(platform::EVT_HOTKEY_PRESSED, &MainFrame::OnHotKeyDuringPaste, this);
}

MainFrame::~MainFrame()
{
    // The menu bar shown belongs to a tab.
    SetMenuBar(nullptr);

    // Nothing may start new work in a window that is going: close the gate,
    // stop the timers and release the hot keys (dropping presses that still
    // wait) before pending events get their turn.
    StopEventSources();
    wxTheApp->Yield(true);

    // Clips that wait for another program's lock on the history go in before
    // the history may be emptied below.
    if (auto* history = dynamic_cast<CHFrame*>(pHistoryTab))
        history->StorePendingClipsBeforeClosing();

    // After the end of the session the store is closed and nothing is saved.
    if (wxConfigBase::Get(false)) {
        if (pLayoutHelper)
            pLayoutHelper->SaveWindowLayout();
        SaveOptions();
    }

    // The wizards clear their pointers when they go; they must go first.
    delete pTutorialWizard;
    pTutorialWizard = nullptr;
    delete pCleanupWizard;
    pCleanupWizard = nullptr;

    // Not from its own handler here: deleted at once, with its balloon.
    delete pTrayIcon;
    pTrayIcon = nullptr;
    // A preview that is no child of the window may stay up after it.
    if (pImageToolTip) {
        pImageToolTip->Unbind(wxEVT_CLOSE_WINDOW, &MainFrame::OnImageToolTipClose, this);
        pImageToolTip = nullptr;
    }

    if (layoutHelperPushed) {
        PopEventHandler();
        layoutHelperPushed = false;
    }
    if (mainFrame == this)
        mainFrame = nullptr;
}

void MainFrame::StopEventSources()
{
    captureGate.Close();
    StopClipboardListener();
    destroyTimer.Stop();
    tooltipTimer.Stop();
    pUpdateCheckTimer.reset();
    // A request still under way is abandoned, not waited for.
    updateCheck.reset();
    activation->Cancel();
    mouseHook.reset();
    mouseHoldTimer.Stop();
    hotCornerTimer.Stop();
    hotKeysHeldBack.clear();
    // A preview without a parent would outlive the window.
    CloseImageToolTip();
    platform::UnregisterAllHotKeys(this);
}

bool MainFrame::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style)
{
    frameTitle = caption;

    const wxSize minSize(400, 450);
    pLayoutHelper = std::make_unique<WindowManagerHelper>(this, "SelDlg");
    wxPoint position = pos;
    wxSize layoutSize = size;
    pLayoutHelper->LoadWindowLayout(position, layoutSize, minSize);

    // Started hidden only by choice, never after a restart nor before the
    // first-run wizard has been shown once.
    wxConfigBase* config = wxConfigBase::Get(false);
    const bool minimizeOnRun = ReadStoredBool(config, "/Options/MinimizeOnRun");
    const long wizardShown = config ? config->ReadLong("/Stat/Wizard", 0) : 0;
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    const bool startHidden = minimizeOnRun && !(app && app->restartMode) && wizardShown != 0;

    if (!wxFrame::Create(parent, id, frameTitle, position, layoutSize, style, "frame"))
        return false;
    PushEventHandler(pLayoutHelper.get());
    layoutHelperPushed = true;
    SetMinSize(wxSize(Scaled(this, minSize.x), Scaled(this, minSize.y)));

    InitDialog();
    LoadOptions();
    CreateControls();
    controlsCreated = true;
    taskbarWindow = platform::FindTaskbarWindow();

    if (pHistoryTab->IsDatabaseOpen()) {
        // A hidden window never took the focus, so the program in front
        // keeps it. Without a way back the user would have a program that
        // runs and cannot be reached: it shows its window instead.
        if (!startHidden || !CanComeBackWhenHidden()) {
            Show();
            if (auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetCurrentPage()))
                tab->SetFocusToTree();
        }
    } else {
        // A locked history (or none yet) shows its tab so that the user can
        // unlock it.
        pNotebook->SetSelection(0);
        pHistoryTab->ActivatePanel(true);
        Show();
        Raise();
    }

    // The first start: the wizard comes up over the window, once.
    if (config && wizardShown == 0) {
        RunTutorialWizard();
        config->Write("/Stat/Wizard", 1L);
    }
    return true;
}

void MainFrame::InitDialog()
{
    // The toolkit's own InitDialog (validators of dialogs) has nothing to do
    // in the main window.
    wxIconBundle icons;
    for (const char* entry : {"icons/main.png", "icons/main_32.png"}) {
        const wxImage image = LoadImageFromResourceZip(resourceZipUrl, entry, wxBITMAP_TYPE_PNG);
        if (image.IsOk()) {
            wxIcon icon;
            icon.CopyFromBitmap(wxBitmap(image));
            icons.AddIcon(icon);
        }
    }
    if (!icons.IsEmpty())
        SetIcons(icons);

    captureGate.Open();
    captureBurstTimer.SetOwner(this, ID_TIMER_CAPTURE_BURST);
    destroyTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { DestroyOutsideNestedLoops(); });
    StartClipboardListener();
    tooltipTimer.SetOwner(this, ID_TIMER_HIDE_TOOLTIP);
    mouseHoldTimer.SetOwner(this, ID_TIMER_MOUSE_HOLD);
    hotCornerTimer.SetOwner(this, ID_TIMER_HOT_CORNER);
}

void MainFrame::CreateControls()
{
    wxWindowUpdateLocker frozen(this);

    if (wxConfigBase* config = wxConfigBase::Get(false))
        ReadMainFrameOption(*FindMainFrameOption("/Options/ToolbarSettings"), *this, *config);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    pNotebook =
        new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, wxBK_TOP, "notebook");
    // A press on a tab leaves the keyboard with the page in front, as the
    // page chooses (its list, or its password field while it is locked).
    platform::HandOnFocusAfterPress(*pNotebook, [this] {
        if (pCurrentTab)
            pCurrentTab->SetFocusToTree();
    });
    sizer->Add(pNotebook, 1, wxEXPAND, 0);

    pHistoryTab = new CHFrame(pNotebook, *this, *this, *this, paste.get(), ID_HISTORY_TAB,
                              wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    pNotebook->AddPage(pHistoryTab, "  " + _("Clipboard history") + "  ", true);
    if (!pCurrentTab) {
        // The first page selected is a page change from no page to page 0,
        // which activates the tab; this toolkit does not report it itself.
        wxBookCtrlEvent changed(wxEVT_NOTEBOOK_PAGE_CHANGED, pNotebook->GetId(), 0, wxNOT_FOUND);
        changed.SetEventObject(pNotebook);
        pNotebook->GetEventHandler()->ProcessEvent(changed);
    }
    pSnippetsTab = new SNFrame(pNotebook, *this, *this, *this, paste.get(), ID_SNIPPETS_TAB,
                               wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    pNotebook->AddPage(pSnippetsTab, "  " + _("Snippets") + "  ", false);

    // The look that switching the user's look off gives back.
    if (FixedRowTreeCtrl* tree = pHistoryTab->GetTree()) {
        defaultTreeBgColour = tree->GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX);
        defaultTreeFgColour = tree->GetForegroundColour().GetAsString(wxC2S_HTML_SYNTAX);
        defaultTreeFont = tree->GetFont();
        treeItemHeight = tree->GetItemHeight();
    }

    CreateTrackingTooltip();
    ApplyInterfaceSettings();

    pHistoryTab->StartWork();
    pSnippetsTab->StartWork();

    const long tabNumber = wxConfigBase::Get(false)
                               ? wxConfigBase::Get()->ReadLong("/Options/CurrentTabNumber", 0)
                               : 0;
    if (tabNumber >= 1 && tabNumber < static_cast<long>(pNotebook->GetPageCount()))
        pNotebook->SetSelection(static_cast<size_t>(tabNumber));
}

void MainFrame::Quit(bool force)
{
    if (modalDialogs.AnyOpen() && !force)
        return;
    if (!force && TitledMessageBox(_("Quit program?"), wxTheApp->GetAppDisplayName(),
                                   wxOK | wxCANCEL | wxICON_INFORMATION, this) != wxOK)
        return;
    if (!modalDialogs.AnyOpen()) {
        Show(false);
        Iconize(true);
    }
    DestroyOutsideNestedLoops();
}

void MainFrame::DestroyOutsideNestedLoops()
{
    if (!IsInsideNestedLoop()) {
        Destroy();
        // The toolkit deletes the window when it next goes idle, and it
        // goes idle only after events of its windows: a window that was
        // hidden already gets none, and would wait for ever.
        wxWakeUpIdle();
        return;
    }
    // A forced quit under a running dialog (ours or a native message box),
    // a popup menu or a yield: the code that started that loop carries on
    // when it returns, so the window must still be there. End the dialogs
    // and menus, and destroy the window once that code has got control back.
    EndModalLoops();
    Show(false);
    destroyTimer.StartOnce(20);
}

bool MainFrame::IsInsideNestedLoop() const
{
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return (active && active != wxTheApp->GetMainLoop()) || platform::IsInsideNestedDispatch();
}

void MainFrame::OnExit(wxCommandEvent&)
{
    Quit(false);
}

void MainFrame::OnTabChanged(wxBookCtrlEvent& event)
{
    wxWindowUpdateLocker frozen(this);
    const int oldPage = event.GetOldSelection();
    const int newPage = event.GetSelection();
    wxLogDebug(" --- OnTabChanged %i -> %i", oldPage, newPage);

    MyTabFrameBase* oldTab = nullptr;
    if (oldPage != wxNOT_FOUND) {
        oldTab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(static_cast<size_t>(oldPage)));
        if (oldTab)
            oldTab->ActivatePanel(false);
    }
    if (newPage != wxNOT_FOUND) {
        pCurrentTab =
            dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(static_cast<size_t>(newPage)));
        if (pCurrentTab)
            pCurrentTab->ActivatePanel(true);
    }
    if (const wxMenuBar* menuBar = GetMenuBar())
        ReportMenuBarForTests(*menuBar);
    if (oldTab && oldTab->pToolBar)
        oldTab->pToolBar->Hide();
    Layout();
}

void MainFrame::OnForwardToTab(wxCommandEvent& event)
{
    ForwardToTab(event);
}

void MainFrame::OnForwardToTab(wxUpdateUIEvent& event)
{
    ForwardToTab(event);
}

void MainFrame::ForwardToTab(wxEvent& event)
{
    // The tab must not hand the event back up to this window.
    event.StopPropagation();
    if (pCurrentTab)
        pCurrentTab->GetEventHandler()->ProcessEvent(event);
}

void MainFrame::LoadOptions()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    // The program's version, recorded at every start.
    config->Write("/updates/version", programVersion);

    ReadMainFrameOptions(*this, *config);
    RegisterHotKeys();
    InstallMouseHook();

    // The always-on-top toggle turns the style on once the event loop runs.
    if (config->ReadBool("/Options/AlwaysOnTop", false)) {
        wxCommandEvent alwaysOnTop(wxEVT_MENU, ID_ALWAYS_ON_TOP);
        alwaysOnTop.SetEventObject(this);
        GetEventHandler()->AddPendingEvent(alwaysOnTop);
    }

    if (IsUpdateCheckDue(true, 30)) {
        pUpdateCheckTimer = std::make_unique<wxTimer>(this, ID_TIMER_UPDATE_CHECK);
        pUpdateCheckTimer->StartOnce(5000);
    }

    ApplyFilters();
    ShowTrayIcon(true, true);
}

void MainFrame::RegisterHotKeys()
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    mainHotKeyWorks = false;
    for (const HotKeyOption& hotKey : GetHotKeyOptions()) {
        const HotKeyValue value = ReadHotKeyOption(hotKey, *config);
        RegisterGlobalHotKey(hotKey.id, static_cast<wxUint16>(value.modifiers),
                             static_cast<wxUint16>(value.keyCode), GetHotKeyFailureMessage(hotKey));
    }
}

bool MainFrame::CanComeBackWhenHidden() const
{
    // A tray holds our icon when it exists: the toolkit puts the icon into
    // any tray there is, also one that starts later.
    return (pTrayIcon && wxTaskBarIcon::IsAvailable()) || mainHotKeyWorks;
}

void MainFrame::ApplyFilters()
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    hotKeyAppsPattern = "*";
    const wxString apps = ReadStoredText(config, "/Options/HotKeyAppsFilter");
    wxStringTokenizer tokens(apps, "*");
    while (tokens.HasMoreTokens()) {
        const wxString token = tokens.GetNextToken();
        if (!token.empty())
            hotKeyAppsPattern << wxFileName(token).GetFullName() << "*";
    }
    MakeLowerWin(hotKeyAppsPattern);
    hotKeyAppsPattern.Replace(".exe*", "*");

    if (!pBaseFormatFilter)
        pBaseFormatFilter = std::make_unique<MyClipboardBaseFormatFilter>();
    pBaseFormatFilter->Init(ReadStoredText(config, "/Options/Filters/ProblemApps"),
                            ReadStoredText(config, "/Options/Filters/ProblemFormats"));
}

bool MainFrame::IsHotKeyDisabledForForegroundApp()
{
    wxString name;
    GetAppNameFromWindow(platform::GetActiveWindow(), name, nullptr);
    MakeLowerWin(name);
    // An empty name looks for "**", which never occurs.
    return hotKeyAppsPattern.Find("*" + name + "*") != wxNOT_FOUND;
}

void MainFrame::SaveOptions()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    config->Write("/Options/AlwaysOnTop", HasFlag(wxSTAY_ON_TOP));
    for (const char* key :
         {"/Options/IncrementalSearch", "/Options/HideWindowAfter",
          "/Options/CollapseTreeAfterPasting", "/Stat/CountCopy", "/Stat/CountPaste"})
        WriteMainFrameOption(*FindMainFrameOption(key), *this, *config);

    // Without an open history database the stored count of deletions is kept
    // as it is: a locked database never read it, and writing the count we do
    // not have would lose it.
    MyDataProvider* history = GetHistoryDataProvider();
    if (history && !history->IsOpen())
        history = nullptr;
    if (history)
        config->Write("/Options/CountDeletedItems", static_cast<long>(history->deletedCount));
    if (pNotebook)
        config->Write("/Options/CurrentTabNumber", static_cast<long>(pNotebook->GetSelection()));
    config->Flush();

    // Keeping no history: the unstarred clips go when the program ends.
    if (countStoredItems == 0 && history) {
        history->EmptyLog(nullptr);
        config->Write("/Options/CountDeletedItems", static_cast<long>(history->deletedCount));
        config->Flush();
    }
}

MyDataProvider* MainFrame::GetHistoryDataProvider()
{
    return pHistoryTab ? dynamic_cast<MyDataProvider*>(pHistoryTab->GetDataProvider()) : nullptr;
}

void MainFrame::CleanupWizardClosed(wxWindow* wizard)
{
    if (pCleanupWizard == wizard)
        pCleanupWizard = nullptr;
    // A main window on its way out has no list to give back.
    if (pHistoryTab && !IsBeingDeleted()) {
        wxCommandEvent viewAll(wxEVT_MENU, CHFrame::ID_VIEW_ALL);
        pHistoryTab->GetEventHandler()->ProcessEvent(viewAll);
    }
}

void MainFrame::SaveState()
{
    if (!wxConfigBase::Get(false))
        return;
    captureGate.Close();
    StopClipboardListener();
    if (auto* history = dynamic_cast<CHFrame*>(pHistoryTab))
        history->StorePendingClipsBeforeClosing();
    if (pLayoutHelper)
        pLayoutHelper->SaveWindowLayout();
    SaveOptions();
}

void MainFrame::SaveWhatWaits()
{
    if (auto* history = dynamic_cast<CHFrame*>(pHistoryTab))
        history->StorePendingClips(GetTickCount(), true);
    if (SNDataProvider* snippets = pSnippetsTab ? pSnippetsTab->GetSnippetsProvider() : nullptr)
        snippets->SaveDatabase();
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Flush();
}
