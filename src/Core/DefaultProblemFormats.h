#pragma once

// The default of "/Options/Filters/ProblemFormats": the clipboard formats that
// are never stored unless the user changes the list. Declared once here for
// every reader of the key (the main window's base filter, the history tab's
// filter and the format filter page).

#include <wx/string.h>

// One string that begins with a line break and has a line break after every
// format name.
wxString GetDefaultProblemFormats();
