#pragma once

// How a clip snippet's editor shows the clip, and the description it offers
// for it: rich text as its plain text, else the Unicode text, else the list
// of copied files, else one line on the picture; empty for anything else.

#include "Core/MCContentDataBase.h"

#include <wx/string.h>

wxString MakeClipPreviewText(const MCContentDataBase& clip);
