#include "Core/MCContentData.h"

MCContentData::MCContentData() = default;

MCContentData::MCContentData(const wxMemoryBuffer& blob, bool compressed)
{
    Load(blob, compressed);
}

MCContentData::MCContentData(MyClipboardBase* clipboard)
{
    ReadFromClipboard(clipboard);
}

MCContentData::~MCContentData() = default;
