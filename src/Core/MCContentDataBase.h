#pragma once

// A clip as the ordered list of its clipboard formats, in the order the
// clipboard offered them. Saved to and loaded from the clip blob.

#include "Core/MCFormatData.h"

#include <memory>
#include <vector>

class MyClipboardBase;
class wxOutputStream;

class MCContentDataBase
{
public:
    MCContentDataBase() = default;
    explicit MCContentDataBase(MyClipboardBase* clipboard);
    virtual ~MCContentDataBase();

    // Fills the formats from the clipboard, without the source application;
    // true when at least one format was read.
    virtual bool ReadFromClipboard(MyClipboardBase* clipboard);
    // Puts every format on the open clipboard, optionally with the marker
    // that asks clipboard tools to ignore the change.
    virtual bool PutToClipboard(MyClipboardBase* clipboard, bool addViewerIgnore);

    // The first format with this id, or null.
    MCFormatDataPtr GetFormat(int format) const;
    void AddFormat(MCFormatDataPtr format);

    // The clip blob: every format's id, name and bytes, gzip-compressed when
    // asked. The same clip always gives the same bytes.
    void Save(wxOutputStream& stream, bool compress) const;
    // Replaces the formats with those of a blob; a damaged blob gives the
    // formats read before the damage.
    void Load(const wxMemoryBuffer& blob, bool compress);

    std::vector<MCFormatDataPtr> formats;
};

using MCContentDataBasePtr = std::shared_ptr<MCContentDataBase>;

// The clip's blob in memory: what `Save` writes, as one buffer. Empty only
// when memory ran out while compressing, which it reports.
wxMemoryBuffer MakeClipBlob(const MCContentDataBase& clip, bool compress = true);
