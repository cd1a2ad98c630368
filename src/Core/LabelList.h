#pragma once

// The form in which the clip database keeps labels: a list is "," followed
// by every label and a "," ("," alone when empty), both the list of all
// labels and each starred clip's own. The label manager, the menus and the
// clip database read and write lists only through these functions.

#include <wx/arrstr.h>
#include <wx/string.h>

// The labels of a stored list (",a,b,"), in order, without empty ones.
wxArrayString SplitLabels(const wxString& stored);
// The stored list of labels: "," and every label followed by ",".
wxString JoinLabels(const wxArrayString& labels);
// A name as typed, made a label: no commas, no blanks at the ends.
wxString CleanLabel(const wxString& typed);
// How one label stands in a list, commas included: a list holds the label
// exactly when this is part of it.
wxString LabelEntry(const wxString& label);
