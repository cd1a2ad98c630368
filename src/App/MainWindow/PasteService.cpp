// The paste road: the user's clipboard saved and given back, each clip put
// on the clipboard and pasted into the program in front with the paste
// keystroke, and Quick Copy's put and release.
#include "App/MainWindow/PasteService.h"

#include "App/MainWindow/TabServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "Core/MCContentDataBase.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyClipboardBaseFormatFilter.h"
#include "Core/SynthesizedInput.h"
#include "Options/MainFrameOptions.h"
#include "Platform/Activation.h"
#include "Platform/ClipboardReader.h"
#include "Platform/FocusKeeper.h"
#include "Platform/HotKeys.h"
#include "Platform/Windows.h"
#include "Utility/TestHooks.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <utility>

namespace {

// How long PRIMARY offers the pasted clip at most when the program in front
// does not fetch it from there (it pasted the clipboard instead).
constexpr std::chrono::milliseconds primaryLoanTimeout(2000);

// Reads the clipboard to give it back after a paste: the formats the base
// filter keeps, whatever program owns the clipboard (the user's clipboard
// must come back also when its owner is one whose changes are not captured).
class SavedClipboardFilter : public MyClipboardBaseFormatFilter
{
public:
    explicit SavedClipboardFilter(const MyClipboardBaseFormatFilter* base)
    {
        if (base) {
            excludedFormats = base->excludedFormats;
            oneBitmapOnly = base->oneBitmapOnly;
        }
    }
    bool IsApplicationAllowed(const wxString&) override { return true; }
    bool WantsApplicationInfo() override { return false; }
};

void Sleep(long ms)
{
    if (ms > 0)
        wxMilliSleep(static_cast<unsigned long>(ms));
}

// Handles what came meanwhile, once; never from inside another yield.
void YieldOnce()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

// Whether the window in front is one of ours (a practice field of the
// tutorial): it reads the keystroke and fetches the clip only while our own
// events are handled.
bool IsOurWindowInFront()
{
    const platform::XWindowId active = platform::GetActiveWindow();
    if (active == 0)
        return false;
    return std::any_of(
        wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
        [active](const wxWindow* window) { return platform::GetNativeWindow(window) == active; });
}

// Waits, for at most `limit`, until the program in front has fetched the clip
// offered under `serial` since the count `before`.
bool WaitForPasteFetch(uint64_t serial, uint64_t before, std::chrono::milliseconds limit)
{
    if (!IsOurWindowInFront())
        return WaitForClipboardFetch(serial, before, limit);
    // Blocked here, our window would fetch nothing before the wait ends: the
    // wait handles our events meanwhile, in short steps.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    constexpr std::chrono::milliseconds step(10);
    do {
        YieldOnce();
        if (WaitForClipboardFetch(serial, before, step))
            return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

} // namespace

PasteService::PasteService(const MainFrameOptions& options, WindowPresenter& window,
                           TabServices& services)
    : options(options), window(window), services(services)
{}

bool PasteService::Run(bool keepWindow, const std::function<bool()>& deliver,
                       const std::function<void()>& afterRestore)
{
    if (running) {
        wxLogInfo(_("A paste is still under way: the new one was not started."));
        return false;
    }
    const Turn turn(*this);
    bool pasted = false;
    pastedOffer = 0;
    {
        CaptureGate::Hold hold(services.Gate());
        services.IncreaseUseCounter(false);
        if (!keepWindow)
            window.MinimizeToTray();

        MCContentDataBasePtr saved;
        if (options.restoreClipboard)
            saved = SaveClipboard();

        window.BringPasteTargetToFront(!keepWindow);

        // A keystroke sent while the user still holds Ctrl or Shift reaches
        // the program as another combination: the paste waits for them, for
        // a while, and is given up after that.
        if (WaitForModifierKeysReleased(platform::HOTKEY_MOD_CONTROL | platform::HOTKEY_MOD_SHIFT,
                                        _("the paste"))) {
            try {
                pasted = deliver();
            } catch (const std::exception& e) {
                wxLogError(_("The paste failed.\n %s"), wxString::FromUTF8(e.what()));
            }
        }

        // Given back only over the paste's own take, sealed or not: a
        // program that copied meanwhile (a clipboard tool, a program that
        // copies what is pasted into it) keeps what it put there, and the
        // capture gate takes it once the paste is over. Nothing taken,
        // nothing to give back.
        if (saved && pastedOffer != 0)
            RestoreClipboard(*saved, hold);
        pastedOffer = 0;
        // The notices of our own writes come while the gate is still closed.
        YieldOnce();
    }
    if (afterRestore)
        afterRestore();
    if (!keepWindow && !options.hideWindowAfter)
        window.ShowWindow(false);
    else if (!keepWindow && window.Window().IsShown())
        // A map notice of the window, on its way when it was hidden, marks it
        // shown again in the toolkit: it goes once more, so that the toolkit
        // and the screen agree (and hot key 1 brings it up, not down).
        window.MinimizeToTray();
    return pasted;
}

void PasteService::WhenOver(std::function<void()> work)
{
    if (!running) {
        work();
        return;
    }
    waiting.push_back(std::move(work));
}

PasteService::Turn::Turn(PasteService& service) : service(service)
{
    service.running = true;
}

PasteService::Turn::~Turn()
{
    service.running = false;
    service.HandOverWaiting();
}

void PasteService::HandOverWaiting()
{
    if (waiting.empty())
        return;
    // From the event loop: the code that started the paste carries on first.
    window.Window().CallAfter([work = std::move(waiting)] {
        for (const std::function<void()>& step : work)
            step();
    });
    waiting.clear();
}

MCContentDataBasePtr PasteService::SaveClipboard()
{
    SavedClipboardFilter filter(services.BaseFormatFilter());
    auto saved = std::make_shared<MCContentDataBase>();
    MyClipboardBase clipboard(&window.Window(), false, &filter);
    clipboard.limitTextSize = false;
    if (!clipboard.GetClipboardContent(saved.get(), nullptr, nullptr, nullptr))
        return nullptr;
    return saved;
}

void PasteService::RestoreClipboard(MCContentDataBase& saved, CaptureGate::Hold& hold)
{
    wxLogNull quiet;
    hold.NoteOwnWrite();
    MyClipboardBase clipboard(&window.Window(), true);
    clipboard.replaceOnlyOffer = pastedOffer;
    if (clipboard.opened) {
        saved.PutToClipboard(&clipboard, options.addCVIFormatWhenRestoring);
        clipboard.Close();
    }
}

bool PasteService::PutClipAndSendPaste(MCContentDataBase& clip)
{
    uint64_t serial = 0;
    {
        MyClipboardBase clipboard(&window.Window(), true);
        if (!clipboard.opened)
            return false;
        // A clip after the first replaces only the one before it: what a
        // program copied meanwhile is the user's newest clipboard.
        clipboard.replaceOnlyOffer = pastedOffer;
        const bool put = clip.PutToClipboard(&clipboard, options.addCVIFormatWhenPasting);
        const bool closed = clipboard.Close();
        if (!put || !closed) {
            // Our take may hold the clipboard without the clip (its formats
            // could not be handed over): the user's clipboard is given back
            // over it as over a clip.
            if (OwnsClipboard(clipboard.takenSerial))
                pastedOffer = clipboard.takenSerial;
            if (pastedOffer != 0 && !OwnsClipboard(pastedOffer))
                wxLogError(_("Another program changed the clipboard during the paste: its "
                             "contents were kept, and the rest was not pasted."));
            else
                wxLogError(_("The clip could not be put on the clipboard: nothing was pasted."));
            return false;
        }
        serial = clipboard.writtenSerial;
        pastedOffer = serial;
    }
    Sleep(options.pasteSleep);
    YieldOnce();
    // Another program that took the clipboard since would have its contents
    // pasted, which may be anything (a password).
    if (!OwnsClipboard(serial)) {
        wxLogError(_("Another program took the clipboard before the paste: nothing was pasted."));
        return false;
    }
    const uint64_t fetchedBefore = ClipboardFetchCount(serial);
    SendPasteKeystroke();
    // The target fetches the clip in its own time; the clipboard must not
    // change under it before then.
    if (!WaitForPasteFetch(serial, fetchedBefore, WaitForOtherPrograms(fetchWait)))
        wxLogDebug("The program in front did not fetch the pasted clip in time.");
    YieldOnce();
    if (window.PracticeOpen())
        YieldOnce();
    Sleep(options.pasteSleep);
    return true;
}

bool PasteService::PutForQuickCopy(MCContentDataBase& clip)
{
    if (running)
        return false;
    const Turn turn(*this);
    bool put = false;
    CaptureGate::Hold hold(services.Gate());
    hold.NoteOwnWrite();
    {
        MyClipboardBase clipboard(&window.Window(), true);
        if (clipboard.opened) {
            put = clip.PutToClipboard(&clipboard, options.addCVIFormatWhenCopying);
            put = clipboard.Close() && put;
        }
    }
    // The notice of this write comes while the gate is closed.
    platform::SafeYield(true);
    return put;
}

void PasteService::FinishQuickCopy()
{
    if (options.automaticalyPasteClipAtQuickCopy) {
        SendPasteKeystroke();
        services.IncreaseUseCounter(false);
    } else {
        services.IncreaseUseCounter(true);
    }
}

void PasteService::SendPasteKeystroke()
{
    if (options.pasteWithCtrlV) {
        SendKeyDown(VK_CONTROL);
        SendKeyPress(VK_V);
        SendKeyUp(VK_CONTROL);
        return;
    }
    // Terminals paste PRIMARY on Shift+Insert, other programs the clipboard:
    // both offer what the clipboard holds now until it has been fetched.
    platform::LendClipboardToPrimary(WaitForOtherPrograms(primaryLoanTimeout));
    SendKeyDown(VK_SHIFT);
    SendKeyPress(VK_INSERT);
    SendKeyUp(VK_SHIFT);
}
