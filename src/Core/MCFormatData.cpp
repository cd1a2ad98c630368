#include "Core/MCFormatData.h"

#include "Core/ClipFormatNames.h"

MCFormatData::MCFormatData() = default;

MCFormatData::MCFormatData(wxInputStream& stream)
{
    Read(stream);
}

void MCFormatData::SetFormat(int newFormat)
{
    format = newFormat;
    name = GetFormatName(newFormat);
}
