#include "Core/MyPlaintTextFormatFilter.h"

#include "Core/ClipFormatNames.h"

bool MyPlaintTextFormatFilter::IsApplicationAllowed(const wxString&)
{
    return true;
}

bool MyPlaintTextFormatFilter::WantsApplicationInfo()
{
    return false;
}

void MyPlaintTextFormatFilter::Begin(MCContentDataBase*, MyClipboardBase*) {}

void MyPlaintTextFormatFilter::End() {}

bool MyPlaintTextFormatFilter::IsFormatAllowed(int format)
{
    if (format == CF_UNICODETEXT)
        return true;
    if (format == CF_TEXT || format == CF_OEMTEXT || format == CF_LOCALE)
        return saveTEXTOEMLOCALE;
    return false;
}
