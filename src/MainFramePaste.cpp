// The steps of a paste that the history and snippets tabs share: the
// clipboard saved to be given back afterwards, and a clip put on the
// clipboard and pasted into the program in front with the paste keystroke.
#include "MainFrame.h"

#include "Core/MCContentDataBase.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyClipboardBaseFormatFilter.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdint>

namespace {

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

// Sets the reader's filter for a scope, and puts back the one before.
class FilterScope
{
public:
    explicit FilterScope(MyClipboardBaseFormatFilter* filter) : before(currentFormatFilter)
    {
        currentFormatFilter = filter;
    }
    ~FilterScope() { currentFormatFilter = before; }
    FilterScope(const FilterScope&) = delete;
    FilterScope& operator=(const FilterScope&) = delete;

private:
    MyClipboardBaseFormatFilter* before;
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

} // namespace

MCContentDataBasePtr MainFrame::SaveClipboardForRestore()
{
    SavedClipboardFilter filter(pBaseFormatFilter.get());
    FilterScope scope(&filter);
    auto saved = std::make_shared<MCContentDataBase>();
    MyClipboardBase clipboard(this, false);
    clipboard.limitTextSize = false;
    if (!clipboard.GetClipboardContent(saved.get(), nullptr, nullptr, nullptr))
        return nullptr;
    return saved;
}

bool MainFrame::PutClipAndSendPaste(MCContentDataBase& clip)
{
    uint64_t serial = 0;
    {
        MyClipboardBase clipboard(this, true);
        if (!clipboard.opened)
            return false;
        const bool put = clip.PutToClipboard(&clipboard, addCVIFormatWhenPasting);
        const bool closed = clipboard.Close();
        if (!put || !closed) {
            wxLogError(_("The clip could not be put on the clipboard: nothing was pasted."));
            return false;
        }
        serial = clipboard.writtenSerial;
    }
    Sleep(pasteSleep);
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
    if (!WaitForClipboardFetch(serial, fetchedBefore, std::chrono::milliseconds(pasteFetchWaitMs)))
        wxLogDebug("The program in front did not fetch the pasted clip in time.");
    YieldOnce();
    if (pTutorialWizard)
        YieldOnce();
    Sleep(pasteSleep);
    return true;
}
