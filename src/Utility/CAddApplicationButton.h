#pragma once

// Naming the program behind a window. (The add-application button of the
// options dialog's filter pages will live here too.)

#include <wx/string.h>

// The program that owns `window`: the file name of its executable, with a
// final ".exe" (in any case) removed and its letter case kept. When `title`
// is given it receives the window's title, or, when that is empty, the
// title of the active window if the same process made it. A window that does
// not exist, or whose program cannot be told, gives an empty name and title.
void GetAppNameFromWindow(unsigned long window, wxString& name, wxString* title);
