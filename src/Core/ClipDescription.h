#pragma once

// How a clip is shown: the longest title, and its picture for tooltips and
// the viewer. The type, description and title themselves are made by
// MCContentData (DetermineType, MakeDescription, MakeTitle).

#include "Core/MCContentDataBase.h"

#include <wx/bitmap.h>

// The longest title in UTF-16 units before "..." is added; the main window
// sets it from the options ("/Options/TitleLength"). Until then it holds the
// option's default, so that a clip gets the same title whenever it is made.
constexpr int defaultTitleLength = 70;
extern int titleLength;

// The clip's picture (CF_DIBV5, else CF_DIB); an invalid bitmap when the clip
// has none or its bytes cannot be read.
wxBitmap GetBitmapFromContent(std::shared_ptr<MCContentDataBase> clip);
