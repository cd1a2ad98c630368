#pragma once

// The options pages' lists of one column: the column fills the list's width.

class wxListCtrl;

// From now on, whenever `list` changes size its first column takes the
// list's width but a vertical scroll bar's.
void KeepColumnFillingList(wxListCtrl* list);
