#pragma once

// Translation between clipboard format ids and names. Predefined formats have
// fixed ids and "CF_" names; other formats are known by the name they were
// registered with, and their ids are valid only while the process runs, so
// stored clips always carry names.

#include "Base/ClipboardFormats.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class MCContentDataBase;

struct StandardFormat
{
    int id;
    const char* name;
};

// The 22 predefined formats, ending in an entry of id 0 and an empty name.
extern const StandardFormat standardFormatTable[];

int GetFormatIdByName(const wxString& name);
wxString FindStandardFormatName(int format);
wxString GetFormatName(int format);
wxArrayString GetStandardFormatNames();
wxString TraceMCContentDataBase(const MCContentDataBase& clip);
