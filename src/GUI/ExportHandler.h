#pragma once

// Writes clips selected in the history tree to files. For now it saves one
// clip into one file (the history tab's save command): a picture as a picture
// file, a file list as its list of files, anything else as its text.

#include "Core/MCContentDataBase.h"

#include <wx/string.h>
#include <wx/treebase.h>

class CHTreeCtrl;

class ExportHandler
{
public:
    // Takes the tree's selection as it is now, top to bottom.
    explicit ExportHandler(CHTreeCtrl* tree);

    // Writes the item's clip to `path`, by its type whatever the kind flags
    // say; reports nothing.
    void SaveClip(const wxTreeItemId& item, const wxString& path);
    // Writes the clip's picture (CF_DIBV5, else CF_DIB) in the format of the
    // path's extension (PNG for an unknown one); nothing without a picture.
    static void SaveImageToFile(const MCContentDataBasePtr& clip, const wxString& path);

    CHTreeCtrl* pTree;
    wxArrayTreeItemIds selection;
    int selCount = 0;
    int selCurrent = 0;
    bool isTexts = true;
    bool isImages = false;
    bool isFiles = false;
    bool isSingleFile = true;
    wxString text;
    wxString imageExtension; // with its dot, e.g. ".png"
    int exportedCount = 0;
};
