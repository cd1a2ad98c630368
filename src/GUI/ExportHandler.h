#pragma once

// Writes the clips selected in the history tree to files: all text clips and
// file lists into one text file under a header, or every clip into a file of
// its own (text files for texts and file lists, picture files for pictures)
// in a new folder; or one clip into one file (the history tab's save
// command). Made on the stack for one export; it takes the tree's selection
// when it is made. Counts only what reached the disk and names what did not,
// with the reason; a file that fails leaves no part of itself behind.

#include "Core/MCContentDataBase.h"

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/treebase.h>

class CHTreeCtrl;
class MyDataProvider;

class ExportHandler
{
public:
    // Takes the tree's selection as it is now, top to bottom.
    explicit ExportHandler(CHTreeCtrl* tree);

    // The text clips and file lists of the chosen kinds into the text file
    // `path` (replaced), under a header. False when the file was not written.
    bool ExportToSingleFile(const wxString& path);
    // Every clip of the chosen kinds into a file of its own in the folder
    // `path` (made when missing). False when the folder could not be made or
    // any file was not written.
    bool ExportToSetOfFiles(const wxString& path);
    // The one-file text of the selection: every text and file list of the
    // chosen kinds followed by an empty line. Pictures never take part.
    wxString CollectText();
    // Handles the item at selCurrent; `prefix` is the folder (with its
    // separator) of a one-file-per-clip export, empty for the one-file text.
    void ProcessClip(const wxString& prefix);

    // Writes the item's clip to `path`, by its type whatever the kind flags
    // say. False when nothing was written (no such clip, no picture, or the
    // file could not be written), with the reason in `error` when given.
    bool SaveClip(const wxTreeItemId& item, const wxString& path, wxString* error = nullptr);
    // Writes the clip's picture (CF_DIBV5, else CF_DIB) in the format of the
    // path's extension (PNG for an unknown one). False without a picture or
    // when the file could not be written, with the reason in `error`.
    static bool SaveImageToFile(const MCContentDataBasePtr& clip, const wxString& path,
                                wxString* error = nullptr);

    // The header of the one-file export, with the time formatted as the C
    // runtime's long date and time.
    static wxString Header(const wxDateTime& when);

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
    // The clips that the last run wrote (one-file mode: that passed the
    // kinds, once the file is written).
    int exportedCount = 0;
    // What the last run failed to write, each as "<file or folder>: <reason>".
    wxArrayString failures;

private:
    MyDataProvider* Provider() const;
    // Notes that `path` could not be written, and why.
    void AddFailure(const wxString& path, const wxString& reason);
    // The clip's Unicode text; false when it has none.
    bool ClipText(int id, wxString& clipText) const;
};
