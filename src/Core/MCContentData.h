#pragma once

// A clip together with its record: where it came from and how it is shown.
// Mirrors one row of the clip table.

#include "Core/MCContentDataBase.h"

#include <wx/datetime.h>

#include <string>

class MCContentData : public MCContentDataBase
{
public:
    MCContentData();
    MCContentData(const wxMemoryBuffer& blob, bool compressed);
    explicit MCContentData(MyClipboardBase* clipboard);
    ~MCContentData() override;

    bool ReadFromClipboard(MyClipboardBase* clipboard) override;

    // Sets and returns `type` from the formats present.
    int DetermineType();
    // Sets `description` from `type` and the formats, then the title.
    void MakeDescription();
    // Sets `title`: the start of the description on one line.
    void MakeTitle();

    int id = 0;
    wxString title;
    wxString appname;
    wxString apptitle;
    wxString url;
    wxString description;
    // The description of a long text clip, as UTF-8, when it was made from
    // the text: it is made in one pass and stored as it is, where a string
    // of code points (four bytes each) would take twice the memory of the
    // whole clip. `description` is then empty and `title` made as usual.
    std::string descriptionUtf8;
    int type = 0;
    wxDateTime created;
    int datasize = 0;
    wxMemoryBuffer data; // the still compressed blob, when loaded unparsed
};

using MCContentDataPtr = std::shared_ptr<MCContentData>;
