#pragma once

// The capture filter of a clipboard read: whether a change is taken at all
// (never from a problem application) and which formats go into the clip
// (never an excluded format; at most one picture format). The reader calls the
// virtual operations in a fixed order: WantsApplicationInfo (only when its
// caller asked for no application data), IsApplicationAllowed, Begin,
// IsFormatAllowed for every offered format, End; after a refusal neither
// Begin nor End is called.

#include <wx/string.h>

#include <vector>

class MCContentDataBase;
class MyClipboardBase;

class MyClipboardBaseFormatFilter
{
public:
    MyClipboardBaseFormatFilter();
    virtual ~MyClipboardBaseFormatFilter();
    MyClipboardBaseFormatFilter(const MyClipboardBaseFormatFilter&) = delete;
    MyClipboardBaseFormatFilter& operator=(const MyClipboardBaseFormatFilter&) = delete;

    virtual bool IsApplicationAllowed(const wxString& appname);
    virtual bool WantsApplicationInfo();
    // Remembers the clip being filled and the open clipboard for one read.
    virtual void Begin(MCContentDataBase* clipContent, MyClipboardBase* openClipboard);
    // Adds the one picture format that the read held back, if any.
    virtual void End();
    virtual bool IsFormatAllowed(int format);

    // Replaces both lists: `problemAppList` holds program names or paths each
    // ended by "*", `problemFormatList` format names each on a line of its own.
    void Init(const wxString& problemAppList, const wxString& problemFormatList);
    bool IsProblemApplication(const wxString& appname) const;
    // Appends the first picture format, from the candidates at `index` on,
    // that is not excluded and has data.
    void AddFallbackBitmap(int index);

    MCContentDataBase* content = nullptr;
    MyClipboardBase* clipboard = nullptr;
    std::vector<int> excludedFormats;
    wxString problemApps = "*"; // lower-case names without ".exe", each between "*"
    bool oneBitmapOnly = true;
    bool bitmapSkipped = false;

protected:
    bool IsExcluded(int format) const;
    // Holds a picture format back under the one-picture rule.
    bool SkipBitmap(int format);
};
