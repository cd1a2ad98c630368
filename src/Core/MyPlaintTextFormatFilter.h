#pragma once

// The filter of paste-as-plain-text: Unicode text only (and the 8-bit text
// formats when asked), from any program, with no application lookup.

#include "Core/MyClipboardBaseFormatFilter.h"

class MyPlaintTextFormatFilter : public MyClipboardBaseFormatFilter
{
public:
    bool IsApplicationAllowed(const wxString& appname) override;
    bool WantsApplicationInfo() override;
    void Begin(MCContentDataBase* clipContent, MyClipboardBase* openClipboard) override;
    void End() override;
    bool IsFormatAllowed(int format) override;

    bool saveTEXTOEMLOCALE = false;
};
