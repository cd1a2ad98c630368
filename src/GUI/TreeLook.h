#pragma once

// The look the user may give a tree and the fields beside it: one font, a
// background and a text colour (texts of "#" and six hexadecimal digits), and
// a line height in tenths of the tree's initial row height (10 keeps it, 16
// makes rows 1.6 times as high).

#include <wx/string.h>

#include <initializer_list>

class FixedRowTreeCtrl;
class wxFont;
class wxWindow;

// initialItemHeight x lineHeight / 10, computed in floating point and
// truncated.
unsigned ScaledItemHeight(unsigned initialItemHeight, unsigned lineHeight);

// Gives `tree` the row height ScaledItemHeight(initialItemHeight,
// lineHeight), the font and the colours, then the same font and colours to
// each of `fields` in order (hidden ones too, so that they match when shown).
// A colour text that the toolkit cannot read gives a control its default
// colour.
void ApplyTreeLook(FixedRowTreeCtrl& tree, std::initializer_list<wxWindow*> fields,
                   const wxFont& font, const wxString& backgroundColour, const wxString& textColour,
                   unsigned lineHeight, unsigned initialItemHeight);
