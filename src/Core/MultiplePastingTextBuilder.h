#pragma once

// Joins the texts of clips chosen in the history list, each followed by a
// separator: text clips give their Unicode text, file lists their list of
// files, pictures what text they carry. Made on the stack by its user, who
// sets the separator and the flags between construction and Build. Reads the
// clips through the history's data provider and changes nothing.

#include <wx/string.h>

#include <vector>

class MyDataProvider;

class MultiplePastingTextBuilder
{
public:
    // A clip to join: its id and ClipType.
    struct Clip
    {
        int id = 0;
        int type = 0;
    };

    // Takes the clips in the order the list shows them, top to bottom.
    // Without a provider a file list reads as an empty description and any
    // other clip as missing, exactly as when the database fails to return
    // them.
    MultiplePastingTextBuilder(MyDataProvider* provider, std::vector<Clip> selection);

    // The joined text; empty for an empty selection. Each call starts again
    // from the first clip.
    wxString Build();

    MyDataProvider* provider;
    std::vector<Clip> selection;

    wxString separator;    // put after every clip that contributes, the last one too
    bool isTexts = true;   // CT_TEXT, CT_RTF, CT_HTML
    bool isImages = false; // CT_BITMAP
    bool isFiles = false;  // CT_FILE
    bool isReverse = false;
};
