#pragma once

// Joins the texts of the clips selected in the history tree, each followed by
// a separator: text clips give their Unicode text, file lists their list of
// files, pictures what text they carry. Made on the stack by its user, who
// sets the separator and the flags between construction and Build. Reads the
// clips through the history tab's data provider and changes nothing.

#include <wx/string.h>
#include <wx/treebase.h>

class CHTreeCtrl;

class MultiplePastingTextBuilder
{
public:
    // Takes the tree's selection as it is now, top to bottom.
    explicit MultiplePastingTextBuilder(CHTreeCtrl* tree);

    // The joined text; empty for an empty selection. Each call starts again
    // from the first item.
    wxString Build();

    CHTreeCtrl* pTree;
    wxArrayTreeItemIds selection;
    int selCount = 0;
    int selCurrent = 0; // step of the joining loop

    wxString separator;    // put after every clip that contributes, the last one too
    bool isTexts = true;   // CT_TEXT, CT_RTF, CT_HTML
    bool isImages = false; // CT_BITMAP
    bool isFiles = false;  // CT_FILE
    bool isReverse = false;
};
