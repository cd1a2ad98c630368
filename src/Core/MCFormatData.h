#pragma once

// One clipboard format of a clip: its id, its name and its bytes. Created on
// the heap, held by shared pointer, and never changed once it is read.

#include <wx/buffer.h>
#include <wx/string.h>

#include <memory>

class wxInputStream;

class MCFormatData
{
public:
    MCFormatData();
    explicit MCFormatData(wxInputStream& stream);
    MCFormatData(const MCFormatData&) = delete;
    MCFormatData& operator=(const MCFormatData&) = delete;

    // Sets the id and takes the name that belongs to it.
    void SetFormat(int format);

    // Reads one format record of a clip blob payload; the id is recomputed
    // from the stored name. Returns false when the record could not be read
    // whole (the stream is read directly, so a short read is always seen).
    bool Read(wxInputStream& stream);

    // The bytes read as Unicode text, the form of CF_UNICODETEXT: UTF-16LE
    // up to the first NUL unit.
    wxString UnicodeText() const;

    wxMemoryBuffer data;
    wxString name;
    int format = 0;
};

using MCFormatDataPtr = std::shared_ptr<MCFormatData>;
