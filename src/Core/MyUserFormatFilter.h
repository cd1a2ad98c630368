#pragma once

// The history capture's filter: the base rules, plus refusing changes marked
// "Clipboard Viewer Ignore" (when asked), never keeping empty text, and keeping
// the 8-bit text formats only when asked.

#include "Core/MyClipboardBaseFormatFilter.h"

class MyUserFormatFilter : public MyClipboardBaseFormatFilter
{
public:
    bool IsApplicationAllowed(const wxString& appname) override;
    bool IsFormatAllowed(int format) override;

    bool dontCatchDataWithCVIF = false;
    bool saveTEXTOEMLOCALE = false;
};
