// Clipboard access arrives with the X11 clipboard layer; until then a clip
// reads and writes nothing.
#include "Core/MCContentData.h"

bool MCContentDataBase::ReadFromClipboard(MyClipboardBase*)
{
    return false;
}

bool MCContentDataBase::PutToClipboard(MyClipboardBase*, bool)
{
    return false;
}

bool MCContentData::ReadFromClipboard(MyClipboardBase*)
{
    return false;
}
