#include "Core/LabelList.h"

wxArrayString SplitLabels(const wxString& stored)
{
    // Every comma separates: a label ending in a backslash must not swallow
    // the one after it.
    wxArrayString labels;
    for (const wxString& piece : wxSplit(stored, ',', '\0'))
        if (!piece.empty())
            labels.Add(piece);
    return labels;
}

wxString JoinLabels(const wxArrayString& labels)
{
    wxString stored = ",";
    for (const wxString& label : labels)
        stored += label + ",";
    return stored;
}

wxString CleanLabel(const wxString& typed)
{
    wxString name = typed;
    name.Replace(",", wxString());
    return name.Trim(true).Trim(false);
}

wxString LabelEntry(const wxString& label)
{
    return "," + label + ",";
}
