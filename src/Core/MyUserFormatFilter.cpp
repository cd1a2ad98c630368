#include "Core/MyUserFormatFilter.h"

#include "Core/ClipFormatNames.h"
#include "Core/MyClipboardBase.h"

namespace {

// Two bytes are only the terminating NUL of an empty text.
constexpr size_t minTextBytes = 3;

} // namespace

bool MyUserFormatFilter::IsApplicationAllowed(const wxString& appname)
{
    if (dontCatchDataWithCVIF &&
        IsClipboardFormatAvailable(GetFormatIdByName("Clipboard Viewer Ignore")))
        return false;
    return MyClipboardBaseFormatFilter::IsApplicationAllowed(appname);
}

bool MyUserFormatFilter::IsFormatAllowed(int format)
{
    if (IsExcluded(format))
        return false;
    if (format == CF_UNICODETEXT) {
        const MCFormatDataPtr text =
            clipboard ? clipboard->GetClipboardFormatData(CF_UNICODETEXT) : nullptr;
        if (!text || text->data.GetDataLen() < minTextBytes)
            return false;
    }
    if (format == CF_TEXT || format == CF_OEMTEXT || format == CF_LOCALE)
        return saveTEXTOEMLOCALE;
    return !SkipBitmap(format);
}
