// The main window: hot keys 2 to 5, the commands of the whole program that
// both tabs' menus offer (the Smart Capture menu flag, hiding
// after a paste, locking every database, the share prompt, the first-run
// wizard), the capture gate's holds, and bringing a paste's target to the
// front.
#include "App/MainWindow/MainFrame.h"

#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "Core/SynthesizedInput.h"
#include "Core/TickCount.h"
#include "Platform/Activation.h"
#include "Platform/HotKeys.h"
#include "Platform/Windows.h"
#include "Utility/TestHooks.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/utils.h>

#include <chrono>
#include <exception>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// How long a paste waits at most for the window manager: for the focus to
// leave the hidden main window, and for the paste target to become active.
constexpr std::chrono::milliseconds focusWait(1000);
constexpr unsigned long focusPollMs = 10;

// Polls `condition`, asleep between polls, until it holds or `limit` passes.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        wxMilliSleep(focusPollMs);
    }
    return true;
}

// Runs a hot key's work; nothing it throws leaves the event handler.
void Guarded(const wxString& action, const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        wxLogError(_("%s failed.\n %s"), action, wxString::FromUTF8(e.what()));
    } catch (...) {
        wxLogError(_("%s failed."), action);
    }
}

} // namespace

void MainFrame::OnHotKeyDuringPaste(wxKeyEvent& event)
{
    const bool pasting = paste && paste->IsRunning();
    if (&event == hotKeyLetThrough || (!pasting && hotKeysHeldBack.empty())) {
        event.Skip();
        return;
    }
    // Carried out now, the hot key would land in the middle of the paste:
    // hot key 1 would bring up the window that the paste then hides again
    // (the user's next keys going to the program pasted into), the other
    // hot keys would be refused. A press that comes while earlier ones still
    // wait goes after them.
    const bool first = hotKeysHeldBack.empty();
    hotKeysHeldBack.push_back(event);
    if (first)
        paste->WhenOver([this] { RunHotKeysHeldBack(); });
}

void MainFrame::RunHotKeysHeldBack()
{
    while (!hotKeysHeldBack.empty()) {
        // A hot key carried out here may have started another paste.
        if (paste->IsRunning()) {
            paste->WhenOver([this] { RunHotKeysHeldBack(); });
            return;
        }
        wxKeyEvent press(hotKeysHeldBack.front());
        hotKeysHeldBack.erase(hotKeysHeldBack.begin());
        const wxKeyEvent* const outer = hotKeyLetThrough;
        hotKeyLetThrough = &press;
        GetEventHandler()->SafelyProcessEvent(press);
        hotKeyLetThrough = outer;
    }
}

CHFrame* MainFrame::HistoryTab()
{
    return dynamic_cast<CHFrame*>(pHistoryTab);
}

void MainFrame::OnHotKeyPrevClip(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (CHFrame* history = HistoryTab())
        Guarded(_("Quick Copy"), [history, key] { history->QuickCopyStep(false, key); });
}

void MainFrame::OnHotKeyNextClip(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (CHFrame* history = HistoryTab())
        Guarded(_("Quick Copy"), [history, key] { history->QuickCopyStep(true, key); });
}

void MainFrame::OnHotKeyPastePlain(wxKeyEvent& event)
{
    CHFrame* history = HistoryTab();
    if (!history || IsHotKeyDisabledForForegroundApp())
        return;
    // The hot key's own Ctrl or Alt, still held, would turn the paste
    // keystroke into another one; its own key, still down, keeps the
    // keyboard ours, and the paste would never reach the program in front.
    if (!WaitForModifierKeysReleased(platform::HOTKEY_MOD_CONTROL | platform::HOTKEY_MOD_ALT,
                                     _("pasting the clipboard as plain text"), event.GetKeyCode()))
        return;
    Guarded(_("Pasting the clipboard as plain text"),
            [history] { history->PasteClipboardAsPlainText(); });
}

void MainFrame::OnHotKeySmartCapture(wxKeyEvent& event)
{
    CHFrame* history = HistoryTab();
    if (!history || !history->IsDatabaseOpen() || IsHotKeyDisabledForForegroundApp())
        return;
    // The hot key's own key too: until it is let go (a quick chord or a macro
    // tool may let go of the modifiers first) the keyboard is still ours, and
    // the copy would never reach the program in front.
    if (!WaitForModifierKeysReleased(platform::HOTKEY_MOD_ALT | platform::HOTKEY_MOD_SHIFT |
                                         platform::HOTKEY_MOD_CONTROL,
                                     _("Smart Capture"), event.GetKeyCode()))
        return;
    history->smartCapturePending = true;
    history->smartCaptureTick = GetTickCount();
    SendKeyDown(VK_CONTROL);
    SendKeyPress(copyWithCtrlC ? VK_C : VK_INSERT);
    SendKeyUp(VK_CONTROL);
}

void MainFrame::OnShowSmartCaptureMenu(wxCommandEvent&)
{
    autoShowSmartCaptureMenu = !autoShowSmartCaptureMenu;
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        WriteMainFrameOption(*FindMainFrameOption("/Options/AutoShowSmartCaptureMenu"), *this,
                             *config);
        config->Flush();
    }
}

void MainFrame::OnUpdateShowSmartCaptureMenu(wxUpdateUIEvent& event)
{
    event.Check(autoShowSmartCaptureMenu);
}

void MainFrame::OnHideAfter(wxCommandEvent&)
{
    // Stored with the other options when the program ends.
    hideWindowAfter = !hideWindowAfter;
}

void MainFrame::OnUpdateHideAfter(wxUpdateUIEvent& event)
{
    event.Check(hideWindowAfter);
}

void MainFrame::OnLockAllDatabases(wxCommandEvent&)
{
    if (!pNotebook)
        return;
    // The selected tab goes last: locking it shows its password panel.
    const int selected = pNotebook->GetSelection();
    for (size_t i = 0; i < pNotebook->GetPageCount(); ++i) {
        auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(i));
        if (tab && static_cast<int>(i) != selected)
            tab->LockDatabase();
    }
    if (selected != wxNOT_FOUND) {
        if (auto* tab =
                dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(static_cast<size_t>(selected))))
            tab->LockDatabase();
    }
}

void MainFrame::OnUpdateLockAllDatabases(wxUpdateUIEvent& event)
{
    bool any = false;
    for (size_t i = 0; pNotebook && i < pNotebook->GetPageCount() && !any; ++i) {
        auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(i));
        any = tab && tab->IsDatabaseOpen() && tab->IsDatabaseEncrypted();
    }
    event.Enable(any);
}

void MainFrame::UnlockOtherTabs(const wxString& password)
{
    for (size_t i = 0; pNotebook && i < pNotebook->GetPageCount(); ++i) {
        auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(i));
        if (tab && !tab->IsDatabaseOpen())
            tab->LoadDatabase(password);
    }
}

MyClipboardBaseFormatFilter* MainFrame::BaseFormatFilter()
{
    return pBaseFormatFilter.get();
}

HistoryHost& MainFrame::History()
{
    return *this;
}

SNFrame* MainFrame::SnippetsTab()
{
    return pSnippetsTab;
}

void MainFrame::ShowSnippetsTab()
{
    if (pNotebook)
        pNotebook->SetSelection(1);
}

void MainFrame::FlipOption(bool MainFrameOptions::*option)
{
    this->*option = !(this->*option);
}

void MainFrame::OnShare(wxCommandEvent&)
{
    ShowSharePrompt(true);
}

void MainFrame::OnCharHook(wxKeyEvent& event)
{
    // The toolkit's tabs take these keys only in their own row: in a list
    // they would move a page and select a row, in a search field do
    // nothing. Seen here first, they go to the tab before or after from
    // every control, and nothing else sees them.
    const int key = event.GetKeyCode();
    const bool pageKey = key == WXK_PAGEUP || key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEUP ||
                         key == WXK_NUMPAD_PAGEDOWN;
    if (pNotebook && pageKey && event.GetModifiers() == wxMOD_CONTROL) {
        pNotebook->AdvanceSelection(key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN);
        return;
    }
    event.Skip();
}

void MainFrame::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

void MainFrame::OnNavigationKey(wxNavigationKeyEvent& event)
{
    event.Skip();
}

void MainFrame::OnFocus(wxFocusEvent& event)
{
    event.Skip();
}

void MainFrame::BringPasteTargetToFront(bool windowHidden)
{
    const platform::XWindowId ours = platform::GetNativeWindow(this);
    // The window manager moves the focus on from a window that went away in
    // its own time: a keystroke sent before would be lost.
    if (windowHidden && ours != 0)
        PollUntil([ours] { return platform::GetActiveWindow() != ours; },
                  WaitForOtherPrograms(focusWait));
    const platform::XWindowId active = platform::GetActiveWindow();
    const bool panelInFront =
        (ours != 0 && active == ours) || (taskbarWindow != 0 && active == taskbarWindow);
    if (!panelInFront || pasteTargetWindow == 0 || pasteTargetWindow == active ||
        !platform::IsWindowViewable(pasteTargetWindow))
        return;
    platform::ActivateWindow(pasteTargetWindow, 0);
    const platform::XWindowId target = pasteTargetWindow;
    if (!PollUntil([target] { return platform::GetActiveWindow() == target; },
                   WaitForOtherPrograms(focusWait)))
        wxLogDebug("The paste target did not come to the front.");
}
